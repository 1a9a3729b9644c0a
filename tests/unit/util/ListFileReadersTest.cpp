// Saves of a list file while another program reads it: the reader here is a thread of the test
// that reads the file as every program of ours does (ReadWholeFile), over and over.
#include "util/AtomicFile.h"
#include "util/LineListFile.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using Lines = std::vector<std::wstring>;
using orbtest::ItemsOf;

// Reads the file in a loop while Reading is set (Paused tells when it has stopped), until Stop;
// pauseMs between two readings (0: none). Every reading that it got is counted, and whether one
// was not a whole list.
class Reader {
public:
    Reader(std::wstring path, int pauseMs) : FPath(std::move(path)), FPause(pauseMs), FThread([this] { Loop(); }) {}
    ~Reader()
    {
        Stop = true;
        FThread.join();
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    std::atomic<bool> Reading{true}, Paused{false}, Stop{false}, SawHalfAList{false};
    std::atomic<int> Readings{0};

private:
    void Loop()
    {
        std::string bytes;
        while (!Stop) {
            Paused = !Reading;
            if (Paused) {
                Sleep(1);
                continue;
            }
            if (ReadWholeFile(FPath, MaxLineListFileSize, bytes) == WholeFileResult::Ok) {
                ++Readings;
                if (!bytes.empty() && bytes.compare(bytes.size() - 2, 2, "\r\n") != 0) SawHalfAList = true;
            }
            if (FPause) Sleep(static_cast<DWORD>(FPause));
        }
    }

    std::wstring FPath;
    int FPause;
    std::thread FThread;
};

TEST(ListFileReaders, SavesWhileAnotherProgramReadsTheFileAgainAndAgainAllGoThrough)
{
    orbtest::ScratchFolder scratch;
    const std::wstring path = scratch.File(L"links.dat");
    orbtest::WriteFileBytes(path, "Erst\tC:\\erst.exe\r\n");
    TStringList list;
    LineListFileState state;
    ASSERT_EQ(LoadLineListFile(path, list, state), LineListResult::Ok);
    Lines expected = ItemsOf(list);
    int failed = 0;
    {
        // A program that reads, works a moment and reads again: the file is open much of the
        // time, and a move over it is refused while it is (under Wine, whatever it shares).
        Reader reader(path, 1);
        const int saves = 40;
        for (int i = 0; i < saves; ++i) {
            const std::wstring entry = L"Neu " + std::to_wstring(i) + L"\tC:\\neu" + std::to_wstring(i) + L".exe";
            list.Add(entry);
            expected.push_back(entry);
            // Each save comes while the reader is at it.
            const int before = reader.Readings;
            for (int wait = 0; wait < 5000 && reader.Readings == before; ++wait) Sleep(1);
            ASSERT_GT(reader.Readings, before) << "the reader does not read";
            if (SaveLineListFile(path, list, state) != LineListResult::Ok) ++failed;
        }
        reader.Stop = true;
        EXPECT_FALSE(reader.SawHalfAList);
    }
    EXPECT_EQ(failed, 0);
    TStringList back;
    TextEncoding encoding;
    ASSERT_EQ(ReadLineListFile(path, back, encoding), LineListResult::Ok);
    EXPECT_EQ(ItemsOf(back), expected);
}

TEST(ListFileReaders, ADamagedFileThatAnotherProgramReadsIsSetAsideAllTheSame)
{
    orbtest::ScratchFolder scratch;
    const std::wstring path = scratch.File(L"links.dat");
    const std::string damaged = std::string("Alt\tC:\\alt.exe\r\n\0Rest\r\n", 23);
    TStringList list;
    list.Add(L"Neu\tC:\\neu.exe");
    int failed = 0;
    {
        // Reading without a pause: the file is open nearly all the time. Its name can go to
        // the set-aside copy only because every reader of ours allows that.
        Reader reader(path, 0);
        for (int i = 0; i < 20; ++i) {
            reader.Reading = false;
            for (int wait = 0; wait < 5000 && !reader.Paused; ++wait) Sleep(1);
            ASSERT_TRUE(reader.Paused);
            orbtest::WriteFileBytes(path, damaged);
            reader.Reading = true;
            // The reader has the damaged file by now.
            const int before = reader.Readings;
            for (int wait = 0; wait < 5000 && reader.Readings < before + 2; ++wait) Sleep(1);
            ASSERT_GE(reader.Readings, before + 2) << "the reader does not read";
            LineListFileState state;
            state.Read = LineListResult::Cut;
            if (SaveLineListFile(path, list, state) != LineListResult::Ok) ++failed;
        }
    }
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(orbtest::ReadFileBytes(path), "Neu\tC:\\neu.exe\r\n");
}

TEST(ListFileReaders, ASaveThatAReaderKeepsOutLeavesTheFileAndTheRunsListForTheNextSave)
{
    orbtest::ScratchFolder scratch;
    const std::wstring path = scratch.File(L"runfiles.dat");
    orbtest::WriteFileBytes(path, "a\r\n");
    TStringList list;
    LineListFileState state;
    ASSERT_EQ(LoadLineListFile(path, list, state), LineListResult::Ok);
    list.Add(L"b");
    {
        // A program that holds the file open and does not allow it to be replaced, on Windows
        // as on Wine, for longer than the save tries.
        HANDLE holder = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        EXPECT_EQ(SaveLineListFile(path, list, state), LineListResult::WriteFailed);
        CloseHandle(holder);
    }
    EXPECT_EQ(orbtest::ReadFileBytes(path), "a\r\n");
    EXPECT_EQ(ItemsOf(list), (Lines{L"a", L"b"}));
    EXPECT_EQ(BaseLines(state), Lines{L"a"});
    // Another program adds meanwhile; the next save has the run's change still.
    orbtest::WriteFileBytes(path, "a\r\nc\r\n");
    EXPECT_EQ(SaveLineListFile(path, list, state), LineListResult::Ok);
    EXPECT_EQ(orbtest::ReadFileBytes(path), "a\r\nc\r\nb\r\n");
}

}  // namespace
