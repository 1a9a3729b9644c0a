// links.dat across runs: read into LinkList at start, written back at the end in the encoding
// it was found in, and never replaced by a list that did not come from it.
#include "launcher/Globals.h"
#include "launcher/QuickLinks.h"
#include "support/TestSupport.h"
#include "util/LineListFile.h"
#include "win/StringList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace orbtest;

namespace {

struct LinkFile : ::testing::Test {
    ScratchFolder Scratch;
    std::wstring Path = Scratch.File(L"links.dat");

    void SetUp() override
    {
        ResetProgramState();
        DataFolder = Scratch.Path();
    }
    void TearDown() override
    {
        FreeLinkList();
        ResetProgramState();
    }
    std::vector<std::wstring> Links() const
    {
        std::vector<std::wstring> out;
        for (int i = 0; i < LinkList->Count(); ++i) out.push_back((*LinkList)[i]);
        return out;
    }
    // One run of the program as far as the links go: load, let the run change the list, save.
    void Run(const std::function<void()>& duringRun = [] {})
    {
        LoadLinkList();
        ASSERT_NE(LinkList, nullptr);
        duringRun();
        SaveLinkList();
        FreeLinkList();
    }
};

std::string Utf16LE(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>((c >> 8) & 0xFF);
    }
    return out;
}

std::string Utf16BE(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text) {
        out += static_cast<char>((c >> 8) & 0xFF);
        out += static_cast<char>(c & 0xFF);
    }
    return out;
}

TEST_F(LinkFile, KeepsItsEncodingAndMarkAcrossRunsAndEndsEveryLineWithCrLf)
{
    // Each file holds an entry with a TAB in its path, a separator entry and an entry without a
    // TAB, with mixed line breaks and no break after the last entry.
    const std::wstring entries[] = {L"Gr\u00F6\u00DFe\tC:\\\u00C4rger\\a\tb.exe", L"-", L"Ohne Tab"};
    const std::wstring added = L"Neu\tC:\\Neu\\neu.exe";
    const std::wstring fileText = entries[0] + L"\r\n" + entries[1] + L"\n" + entries[2];
    const std::wstring written = entries[0] + L"\r\n" + entries[1] + L"\r\n" + entries[2] + L"\r\n" + added + L"\r\n";
    struct Case {
        const char* Name;
        std::string Before, After;
        std::vector<std::wstring> Loaded;
    };
    const std::vector<std::wstring> all(std::begin(entries), std::end(entries));
    const Case cases[] = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF" "Gr\xC3\xB6\xC3\x9F" "e\tC:\\\xC3\x84rger\\a\tb.exe\r\n-\nOhne Tab",
         "\xEF\xBB\xBF" "Gr\xC3\xB6\xC3\x9F" "e\tC:\\\xC3\x84rger\\a\tb.exe\r\n-\r\nOhne Tab\r\nNeu\tC:\\Neu\\neu.exe\r\n",
         all},
        {"UTF-16 little-endian with its mark", "\xFF\xFE" + Utf16LE(fileText), "\xFF\xFE" + Utf16LE(written), all},
        {"UTF-16 big-endian with its mark", "\xFE\xFF" + Utf16BE(fileText), "\xFE\xFF" + Utf16BE(written), all},
        {"ANSI, lone CRs", "Editor\tC:\\Tools\\editor.exe\r-\rOhne Tab",
         "Editor\tC:\\Tools\\editor.exe\r\n-\r\nOhne Tab\r\nNeu\tC:\\Neu\\neu.exe\r\n",
         {L"Editor\tC:\\Tools\\editor.exe", L"-", L"Ohne Tab"}},
        {"ANSI, final line break", "a\r\n\r\nb\r\n", "a\r\n\r\nb\r\nNeu\tC:\\Neu\\neu.exe\r\n", {L"a", L"", L"b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteFileBytes(Path, c.Before);
        Run([&] {
            EXPECT_EQ(Links(), c.Loaded);
            LinkList->Add(added);
        });
        EXPECT_EQ(ReadFileBytes(Path), c.After);
        // The next run reads the same entries from the rewritten file.
        Run([&] {
            std::vector<std::wstring> expected = c.Loaded;
            expected.push_back(added);
            EXPECT_EQ(Links(), expected);
        });
        EXPECT_EQ(ReadFileBytes(Path), c.After);
    }
}

TEST_F(LinkFile, WithoutAFileAtStartTheListIsEmptyAndAnAnsiFileIsWritten)
{
    Run([&] { EXPECT_TRUE(Links().empty()); });
    EXPECT_NE(GetFileAttributesW(Path.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(ReadFileBytes(Path), "");

    DeleteFileW(Path.c_str());
    Run([&] { LinkList->Add(L"Editor\tC:\\Tools\\editor.exe"); });
    EXPECT_EQ(ReadFileBytes(Path), "Editor\tC:\\Tools\\editor.exe\r\n");
}

// The last bytes of a file and its size.
std::string FileTail(const std::wstring& path, size_t count, uint64_t& size)
{
    size = 0;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::string();
    LARGE_INTEGER length{}, at{};
    GetFileSizeEx(file, &length);
    size = static_cast<uint64_t>(length.QuadPart);
    at.QuadPart = length.QuadPart > static_cast<LONGLONG>(count) ? length.QuadPart - static_cast<LONGLONG>(count) : 0;
    SetFilePointerEx(file, at, nullptr, FILE_BEGIN);
    std::string bytes(count, '\0');
    DWORD got = 0;
    ReadFile(file, &bytes[0], static_cast<DWORD>(count), &got, nullptr);
    CloseHandle(file);
    bytes.resize(got);
    return bytes;
}

// A sparse file just above the size limit that ends in a line of its own.
void WriteTooLargeFile(const std::wstring& path, const std::string& tail)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(MaxLineListFileSize + 1 - tail.size());
    SetFilePointerEx(file, at, nullptr, FILE_BEGIN);
    DWORD written = 0;
    WriteFile(file, tail.data(), static_cast<DWORD>(tail.size()), &written, nullptr);
    CloseHandle(file);
}

TEST_F(LinkFile, AFileThatCouldNotBeOpenedAtTheStartIsReadAtTheSaveAndKeepsItsLinks)
{
    const std::string content = "\xEF\xBB\xBF" "Editor\tC:\\Tools\\editor.exe\r\n";
    for (bool heldAtTheSave : {true, false}) {
        SCOPED_TRACE(heldAtTheSave ? "held at the save too" : "free at the save");
        WriteFileBytes(Path, content);
        // Held open by another program without sharing while the program starts.
        HANDLE holder = CreateFileW(Path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        LoadLinkList();
        if (!heldAtTheSave) CloseHandle(holder);
        EXPECT_TRUE(Links().empty());
        LinkList->Add(L"Neu\tC:\\Neu\\neu.exe");
        SaveLinkList();
        FreeLinkList();
        if (heldAtTheSave) {
            CloseHandle(holder);
            EXPECT_EQ(ReadFileBytes(Path), content) << "written over what was never read";
        } else {
            EXPECT_EQ(ReadFileBytes(Path), content + "Neu\tC:\\Neu\\neu.exe\r\n");
        }
    }
}

TEST_F(LinkFile, AFileTooLargeToReadIsSetAsideAndTheLinksOfTheRunAreWritten)
{
    const std::string tail = "\xEF\xBB\xBF" "Editor\tC:\\Tools\\editor.exe\r\n";
    WriteTooLargeFile(Path, tail);
    Run([&] {
        EXPECT_TRUE(Links().empty());
        LinkList->Add(L"Neu\tC:\\Neu\\neu.exe");
    });
    // A file not read has no encoding to keep: the new one is ANSI.
    const std::string written = "Neu\tC:\\Neu\\neu.exe\r\n";
    uint64_t size = 0;
    EXPECT_EQ(FileTail(Path, written.size(), size), written);
    EXPECT_EQ(size, written.size());
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((Path + L".damaged-*").c_str(), &entry);
    ASSERT_NE(find, INVALID_HANDLE_VALUE) << "the big file was not kept";
    const std::wstring aside = Scratch.File(entry.cFileName);
    EXPECT_FALSE(FindNextFileW(find, &entry));
    FindClose(find);
    EXPECT_EQ(FileTail(aside, tail.size(), size), tail);
    EXPECT_EQ(size, MaxLineListFileSize + 1);
}

TEST_F(LinkFile, AFailedWriteKeepsTheOldFileWhole)
{
    // Another program holds the file open and lets nobody rename or delete it: the new list
    // cannot take its place.
    const std::string old = "\xEF\xBB\xBF" "Alt\tC:\\alt.exe\r\n";
    WriteFileBytes(Path, old);
    LoadLinkList();
    LinkList->Add(L"Neu\tC:\\Neu\\neu.exe");
    HANDLE holder = CreateFileW(Path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    SaveLinkList();
    CloseHandle(holder);
    FreeLinkList();
    EXPECT_EQ(ReadFileBytes(Path), old);
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((Scratch.Path() + L"*.tmp").c_str(), &entry);
    EXPECT_EQ(find, INVALID_HANDLE_VALUE) << "a temporary file was left behind";
    if (find != INVALID_HANDLE_VALUE) FindClose(find);
}

TEST_F(LinkFile, AnAbandonedStartUpLeavesTheFileAsItWas)
{
    struct Case {
        const char* Name;
        bool FileBefore;
    } cases[] = {{"existing file", true}, {"no file", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        DeleteFileW(Path.c_str());
        const std::string old = "Alt\tC:\\alt.exe\n";  // would be rewritten with CR LF
        if (c.FileBefore) WriteFileBytes(Path, old);
        StartupOk = false;
        Run();
        StartupOk = true;
        if (c.FileBefore) EXPECT_EQ(ReadFileBytes(Path), old);
        else EXPECT_EQ(GetFileAttributesW(Path.c_str()), INVALID_FILE_ATTRIBUTES);
    }
}

TEST_F(LinkFile, ARecordedProgramReachesTheFile)
{
    WriteFileBytes(Path, "\xEF\xBB\xBF" "Editor\tC:\\Tools\\Editor.lnk\r\n");
    AddMenuSelection = true;
    Run([] {
        RecordLaunchedProgram(L"C:\\Menu\\Spiele\\Sch\u00E4ch.lnk");
        RecordLaunchedProgram(L"c:\\tools\\editor.LNK");  // already a link, in other letter case
    });
    EXPECT_EQ(ReadFileBytes(Path), "\xEF\xBB\xBF" "Editor\tC:\\Tools\\Editor.lnk\r\n"
                                   "Sch\xC3\xA4" "ch\tC:\\Menu\\Spiele\\Sch\xC3\xA4" "ch.lnk\r\n");
}

// Two launchers that change the same link: one entry, the later writer's, in its place; a
// program that both recorded in another letter case: one entry.
TEST_F(LinkFile, TwoLaunchersChangingTheSameLinkLeaveOneEntry)
{
    WriteFileBytes(Path, "Editor\tC:\\Tools\\editor.exe\r\nSpiel\tC:\\Spiele\\spiel.exe\r\n");
    AddMenuSelection = true;
    Run([&] {
        // The other launcher ran meanwhile, and ended first.
        TStringList other;
        LineListFileState state;
        ASSERT_EQ(LoadLineListFile(Path, other, state), LineListResult::Ok);
        other.SetStrings(0, L"Sein Editor\tC:\\Tools\\editor.exe");
        other.Add(L"Rechner\tc:\\menu\\rechner.lnk");
        ASSERT_EQ(SaveLineListFile(Path, other, state, LinkKey), LineListResult::Ok);

        LinkList->SetStrings(0, L"Mein Editor\tC:\\Tools\\editor.exe");
        RecordLaunchedProgram(L"C:\\Menu\\Rechner.lnk");
    });
    EXPECT_EQ(ReadFileBytes(Path), "Mein Editor\tC:\\Tools\\editor.exe\r\nSpiel\tC:\\Spiele\\spiel.exe\r\n"
                                   "Rechner\tC:\\Menu\\Rechner.lnk\r\n");
}

}  // namespace
