// What the search learnt and its file, suchverlauf.dat: read when first needed and again as long
// as another program keeps it from being read, written at the save in UTF-8, and nothing of a
// run lost to a file that could not be read or replaced for a while.
#include "launcher/SearchLearning.h"

#include "support/TestSupport.h"
#include "win/Handles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orbtest;

namespace {

struct SearchLearningFile : ::testing::Test {
    ScratchFolder Scratch;
    std::wstring File = Scratch.File(L"suchverlauf.dat");
    // Entries that exist: the save drops the records of paths that are gone.
    std::wstring Eins = Scratch.File(L"Eins.lnk"), Zwei = Scratch.File(L"Zwei.lnk");

    void SetUp() override
    {
        WriteFileBytes(Eins, "x");
        WriteFileBytes(Zwei, "x");
    }
    // The file as another launcher wrote it: one choice of Eins for "ei", seen 3 times.
    void WriteOthersHistory() const
    {
        WriteFileBytes(File, "\xEF\xBB\xBF" + Ansi(L"choice\tei\t3\t20250101000000\t" + Eins + L"\r\n"));
    }
    TSearchHistory OnDisk() const { return SearchHistoryIn(File); }
    // Another program that has the file open for itself: it can be neither read nor replaced.
    UniqueFile Hold() const
    {
        UniqueFile holder(CreateFileW(File.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        EXPECT_TRUE(holder);
        return holder;
    }
};

unsigned ChoiceCount(const TSearchHistory& history, const std::wstring& text, const std::wstring& path)
{
    for (const TSearchHistory::TChoice& c : history.Choices())
        if (c.Text == text && c.Path == path) return c.Count;
    return 0;
}

TEST_F(SearchLearningFile, AFirstFileIsWrittenInUtf8WithItsMarkWhateverItHolds)
{
    struct Case {
        const char* What;
        bool HeldAtFirstNeed;  // the first reading failed, and the file was gone by the save
    };
    for (const Case& c : {Case{"no file", false}, Case{"not readable at first, gone at the save", true}}) {
        SCOPED_TRACE(c.What);
        DeleteFileW(File.c_str());
        TSearchLearning learning(File);
        if (c.HeldAtFirstNeed) {
            WriteOthersHistory();
            UniqueFile holder = Hold();
            EXPECT_TRUE(learning.History().Empty());
            holder.reset();
            DeleteFileW(File.c_str());
        }
        // Texts and paths of plain ASCII, which the ANSI code page would take as well.
        learning.RecordChoice(L"ei", Eins);
        ASSERT_EQ(learning.Save(), LineListResult::Ok);
        const std::string bytes = ReadFileBytes(File);
        EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF") << bytes;
        EXPECT_EQ(ChoiceCount(OnDisk(), L"ei", Eins), 1u);
    }
}

TEST_F(SearchLearningFile, AFileThatCouldNotBeReadIsReadAtTheNextNeedOrAtTheSave)
{
    struct Case {
        const char* What;
        bool NeededAgain;  // asked for again before the save
    };
    for (const Case& c : {Case{"read again when next needed", true}, Case{"read at the save", false}}) {
        SCOPED_TRACE(c.What);
        WriteOthersHistory();
        TSearchLearning learning(File);
        {
            UniqueFile holder = Hold();
            EXPECT_TRUE(learning.History().Empty());
            // What the run learns while the file is held is kept.
            learning.RecordChoice(L"ei", Eins);
            learning.RecordStart(Zwei);
        }
        if (c.NeededAgain) {
            EXPECT_EQ(ChoiceCount(learning.History(), L"ei", Eins), 4u) << "the file's choice and the run's";
            EXPECT_EQ(learning.History().Starts().size(), 1u);
        }
        ASSERT_EQ(learning.Save(), LineListResult::Ok);
        const TSearchHistory written = OnDisk();
        EXPECT_EQ(ChoiceCount(written, L"ei", Eins), 4u);
        ASSERT_EQ(written.Starts().size(), 1u);
        EXPECT_EQ(written.Starts()[0].Path, Zwei);
    }
}

TEST_F(SearchLearningFile, ASaveThatCannotReadOrReplaceTheFileLeavesItAndWritesAllAtTheNextSave)
{
    struct Case {
        const char* What;
        bool ReadFirst;  // the file was read before the other program took it
    };
    for (const Case& c : {Case{"never read", false}, Case{"read, then held at the save", true}}) {
        SCOPED_TRACE(c.What);
        WriteOthersHistory();
        const std::string before = ReadFileBytes(File);
        TSearchLearning learning(File);
        if (c.ReadFirst) {
            EXPECT_EQ(ChoiceCount(learning.History(), L"ei", Eins), 3u);
        }
        {
            UniqueFile holder = Hold();
            learning.RecordChoice(L"ei", Eins);
            EXPECT_EQ(learning.Save(), LineListResult::WriteFailed);
        }
        EXPECT_EQ(ReadFileBytes(File), before);
        learning.RecordChoice(L"zw", Zwei);
        ASSERT_EQ(learning.Save(), LineListResult::Ok);
        const TSearchHistory written = OnDisk();
        EXPECT_EQ(ChoiceCount(written, L"ei", Eins), 4u);
        EXPECT_EQ(ChoiceCount(written, L"zw", Zwei), 1u);
        // Saved, nothing is written again.
        WriteFileBytes(File, "");
        EXPECT_EQ(learning.Save(), LineListResult::Ok);
        EXPECT_EQ(ReadFileBytes(File), "");
    }
}

TEST_F(SearchLearningFile, WhatIsForgottenBeforeTheFileCouldBeReadIsGoneFromTheFileAtTheSave)
{
    WriteOthersHistory();
    TSearchLearning learning(File);
    {
        UniqueFile holder = Hold();
        learning.Forget();
        EXPECT_EQ(learning.Save(), LineListResult::WriteFailed) << "the file cannot be written now";
    }
    EXPECT_EQ(ChoiceCount(OnDisk(), L"ei", Eins), 3u);
    // Learnt after forgetting: kept.
    learning.RecordStart(Zwei);
    ASSERT_EQ(learning.Save(), LineListResult::Ok);
    const TSearchHistory written = OnDisk();
    EXPECT_TRUE(written.Choices().empty());
    ASSERT_EQ(written.Starts().size(), 1u);
    EXPECT_EQ(written.Starts()[0].Path, Zwei);
    EXPECT_EQ(learning.History().Choices().size(), 0u);
}

}  // namespace
