#include "util/LineListFile.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::wstring>;

using orbtest::ItemsOf;

void Fill(TStrings& list, const Lines& lines)
{
    list.Clear();
    for (const std::wstring& line : lines) list.Add(line);
}

// Names of the files in a folder, "." and ".." left out.
std::vector<std::wstring> FolderEntries(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((folder + L"*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        std::wstring name = entry.cFileName;
        if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return names;
}

const char* EncodingName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Ansi: return "Ansi";
    case TextEncoding::Utf8: return "Utf8";
    case TextEncoding::Utf16LE: return "Utf16LE";
    case TextEncoding::Utf16BE: return "Utf16BE";
    }
    return "?";
}

TEST(LineListFile, WritesExactBytesAndReadsThemBackInEveryEncoding)
{
    const Lines mixed = {L"Editor\tC:\\Tools\\editor.exe", L"", L"\u00FC\u20AC"};
    struct Case {
        TextEncoding Encoding;
        Lines Entries;
        std::string Bytes;
    };
    const Case cases[] = {
        {TextEncoding::Ansi, {L"Editor\tC:\\e.exe", L"", L"x"}, std::string("Editor\tC:\\e.exe\r\n\r\nx\r\n")},
        {TextEncoding::Ansi, {}, std::string()},
        {TextEncoding::Utf8, mixed,
         std::string("\xEF\xBB\xBF" "Editor\tC:\\Tools\\editor.exe\r\n\r\n\xC3\xBC\xE2\x82\xAC\r\n")},
        {TextEncoding::Utf8, {}, std::string("\xEF\xBB\xBF")},
        {TextEncoding::Utf16LE, {L"a\tb", L"", L"\u00FC\u20AC"},
         std::string("\xFF\xFE" "a\0\t\0b\0\r\0\n\0\r\0\n\0\xFC\0\xAC\x20\r\0\n\0", 24)},
        {TextEncoding::Utf16LE, {}, std::string("\xFF\xFE")},
        {TextEncoding::Utf16BE, {L"a\tb", L"", L"\u00FC\u20AC"},
         std::string("\xFE\xFF" "\0a\0\t\0b\0\r\0\n\0\r\0\n\0\xFC\x20\xAC\0\r\0\n", 24)},
        {TextEncoding::Utf16BE, {}, std::string("\xFE\xFF")},
    };
    orbtest::ScratchFolder scratch;
    const std::wstring path = scratch.File(L"links.dat");
    for (const Case& c : cases) {
        SCOPED_TRACE(EncodingName(c.Encoding));
        TStringList list;
        Fill(list, c.Entries);
        ASSERT_EQ(WriteLineListFile(path, list, c.Encoding), LineListResult::Ok);
        EXPECT_EQ(orbtest::ReadFileBytes(path), c.Bytes);

        TStringList back;
        back.Add(L"stale");
        TextEncoding encoding = c.Encoding == TextEncoding::Ansi ? TextEncoding::Utf8 : TextEncoding::Ansi;
        ASSERT_EQ(ReadLineListFile(path, back, encoding), LineListResult::Ok);
        EXPECT_EQ(encoding, c.Encoding);
        EXPECT_EQ(ItemsOf(back), c.Entries);
    }
    EXPECT_EQ(FolderEntries(scratch.Path()), std::vector<std::wstring>{L"links.dat"});
}

TEST(LineListFile, AnAnsiListStaysAnsiWhileEveryLineFitsTheCodePageAndBecomesUtf8Otherwise)
{
    // The bytes below are those of the Western code page, which the test prefix runs with.
    ASSERT_EQ(GetACP(), 1252u);
    const std::string utf8Mark = "\xEF\xBB\xBF";
    struct Case {
        const char* Name;
        Lines Entries;
        TextEncoding Written;
        std::string Bytes;
    };
    const Case cases[] = {
        {"plain ASCII", {L"Editor\tC:\\Tools\\editor.exe", L"", L"Was?"}, TextEncoding::Ansi,
         "Editor\tC:\\Tools\\editor.exe\r\n\r\nWas?\r\n"},
        {"German umlauts and the euro sign", {L"\u00DCberpr\u00FCfung\tC:\\B\u00E4ume\\Gr\u00F6\u00DFe.exe", L"\u20AC"},
         TextEncoding::Ansi, "\xDC" "berpr\xFC" "fung\tC:\\B\xE4ume\\Gr\xF6\xDF" "e.exe\r\n\x80\r\n"},
        {"CJK", {L"\u65E5\u672C\u8A9E\tC:\\\u65E5\u672C\\\u8A9E.lnk"}, TextEncoding::Utf8,
         utf8Mark + "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\tC:\\\xE6\x97\xA5\xE6\x9C\xAC\\\xE8\xAA\x9E.lnk\r\n"},
        {"a symbol outside the code page", {L"Pr\u00FCfung \u2713"}, TextEncoding::Utf8,
         utf8Mark + "Pr\xC3\xBC" "fung \xE2\x9C\x93\r\n"},
        // The code page would write a plain "a" for it: a look-alike is a lost character too.
        {"a letter with only a look-alike", {L"K\u0101rlis"}, TextEncoding::Utf8, utf8Mark + "K\xC4\x81rlis\r\n"},
        {"mixed file", {L"Editor\tC:\\e.exe", L"Gr\u00F6\u00DFe", L"\u00DCberpr\u00FCfung \u65E5\u672C\u8A9E \u2713"},
         TextEncoding::Utf8,
         utf8Mark + "Editor\tC:\\e.exe\r\nGr\xC3\xB6\xC3\x9F" "e\r\n\xC3\x9C" "berpr\xC3\xBC" "fung "
                    "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xE2\x9C\x93\r\n"},
    };
    orbtest::ScratchFolder scratch;
    const std::wstring path = scratch.File(L"links.dat");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TStringList list;
        Fill(list, c.Entries);
        EXPECT_EQ(EncodingForWriting(list, TextEncoding::Ansi), c.Written);
        // A list found in ANSI (or with no file yet) is written as far as the code page allows.
        ASSERT_EQ(WriteLineListFile(path, list, TextEncoding::Ansi), LineListResult::Ok);
        EXPECT_EQ(orbtest::ReadFileBytes(path), c.Bytes);
        TStringList back;
        TextEncoding encoding = TextEncoding::Utf16BE;
        ASSERT_EQ(ReadLineListFile(path, back, encoding), LineListResult::Ok);
        EXPECT_EQ(encoding, c.Written);
        EXPECT_EQ(ItemsOf(back), c.Entries);
        // A file with a mark keeps its encoding, whatever its lines.
        for (TextEncoding marked : {TextEncoding::Utf8, TextEncoding::Utf16LE, TextEncoding::Utf16BE})
            EXPECT_EQ(EncodingForWriting(list, marked), marked);
    }
}

TEST(LineListFile, DecodesLineBreaksNulAndMarks)
{
    struct Case {
        const char* Name;
        std::string Bytes;
        TextEncoding Encoding;
        Lines Entries;
    };
    const Case cases[] = {
        {"three break forms", "a\r\nb\rc\nd", TextEncoding::Ansi, {L"a", L"b", L"c", L"d"}},
        {"final break adds nothing", "a\r\nb\r\n", TextEncoding::Ansi, {L"a", L"b"}},
        {"no final break", "a\r\nb", TextEncoding::Ansi, {L"a", L"b"}},
        {"empty lines inside", "a\r\n\r\n\n\rb\n", TextEncoding::Ansi, {L"a", L"", L"", L"", L"b"}},
        {"LF CR is two breaks", "a\n\r", TextEncoding::Ansi, {L"a", L""}},
        {"only a break", "\r\n", TextEncoding::Ansi, {L""}},
        {"empty file", "", TextEncoding::Ansi, {}},
        {"NUL ends the text", std::string("a\r\nb\0c\r\nd", 9), TextEncoding::Ansi, {L"a", L"b"}},
        {"NUL first", std::string("\0a\r\n", 4), TextEncoding::Ansi, {}},
        {"UTF-8 mark only", "\xEF\xBB\xBF", TextEncoding::Utf8, {}},
        {"UTF-8", "\xEF\xBB\xBF\xC3\xBC\n\xE2\x82\xAC", TextEncoding::Utf8, {L"\u00FC", L"\u20AC"}},
        {"UTF-8 NUL", std::string("\xEF\xBB\xBFx\0y", 6), TextEncoding::Utf8, {L"x"}},
        {"UTF-16LE", std::string("\xFF\xFE" "a\0\n\0b\0", 8), TextEncoding::Utf16LE, {L"a", L"b"}},
        {"UTF-16BE", std::string("\xFE\xFF\0a\0\r\0\n\0b", 10), TextEncoding::Utf16BE, {L"a", L"b"}},
        {"UTF-16 NUL unit", std::string("\xFF\xFE" "a\0\0\0b\0", 8), TextEncoding::Utf16LE, {L"a"}},
        {"UTF-16 zero byte inside a unit", std::string("\xFF\xFE" "\0\x01", 4), TextEncoding::Utf16LE, {L"\u0100"}},
        {"UTF-16 mark only", "\xFE\xFF", TextEncoding::Utf16BE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TStringList list;
        list.Add(L"stale");
        EXPECT_EQ(DecodeLineList(c.Bytes, list), c.Encoding);
        EXPECT_EQ(ItemsOf(list), c.Entries);
    }
    // Half a mark is no mark: two ANSI characters, whatever the code page makes of them.
    TStringList list;
    EXPECT_EQ(DecodeLineList("\xEF\xBB", list), TextEncoding::Ansi);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_FALSE(list[0].empty());
}

TEST(LineListFile, BadInputDecodesToAClearResult)
{
    struct Case {
        const char* Name;
        std::string Bytes;
        Lines Entries;
    };
    const Case cases[] = {
        {"odd UTF-16LE length", std::string("\xFF\xFE" "a\0b", 5), {L"a"}},
        {"odd UTF-16BE length", std::string("\xFE\xFF\0a\0", 5), {L"a"}},
        {"UTF-16 mark and one byte", std::string("\xFF\xFE" "a", 3), {}},
        {"unpaired surrogate kept", std::string("\xFF\xFE\x00\xD8x\0", 6), {L"\xD800x"}},
        {"invalid UTF-8 byte", "\xEF\xBB\xBF" "a\xFF" "b\r\n", {L"a\uFFFDb"}},
        {"lone UTF-8 continuation byte", "\xEF\xBB\xBF\x80", {L"\uFFFD"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TStringList list;
        DecodeLineList(c.Bytes, list);
        EXPECT_EQ(ItemsOf(list), c.Entries);
    }
}

TEST(LineListFile, RandomBytesNeverBreakTheDecoder)
{
    std::mt19937 random(20240611u);
    const std::string marks[] = {"", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};
    for (int round = 0; round < 200; ++round) {
        std::string bytes = marks[round % 4];
        const int length = static_cast<int>(random() % 300);
        for (int i = 0; i < length; ++i) bytes += static_cast<char>(random() % 256);

        TStringList list;
        const TextEncoding encoding = DecodeLineList(bytes, list);
        for (const std::wstring& entry : ItemsOf(list))
            ASSERT_EQ(entry.find_first_of(std::wstring(L"\r\n\0", 3)), std::wstring::npos) << "round " << round;
        // Whatever came out, the Unicode encodings write it and read it back unchanged.
        if (encoding != TextEncoding::Ansi) {
            TStringList again;
            EXPECT_EQ(DecodeLineList(EncodeLineList(list, encoding), again), encoding) << "round " << round;
            EXPECT_EQ(ItemsOf(again), ItemsOf(list)) << "round " << round;
        }
    }
}

TEST(LineListFile, ReadFailuresLeaveAnEmptyAnsiList)
{
    orbtest::ScratchFolder scratch;
    struct Case {
        const char* Name;
        std::wstring Path;
        LineListResult Expected;
    };
    const std::wstring locked = scratch.File(L"locked.dat");
    orbtest::WriteFileBytes(locked, "a\r\n");
    const Case cases[] = {
        {"missing file", scratch.File(L"links.dat"), LineListResult::NotFound},
        {"missing folder", scratch.File(L"gone\\links.dat"), LineListResult::NotFound},
        {"a folder", scratch.Path(), LineListResult::ReadFailed},
        {"locked file", locked, LineListResult::ReadFailed},
    };
    HANDLE lock = CreateFileW(locked.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TStringList list;
        list.Add(L"stale");
        TextEncoding encoding = TextEncoding::Utf8;
        EXPECT_EQ(ReadLineListFile(c.Path, list, encoding), c.Expected);
        EXPECT_EQ(list.Count(), 0);
        EXPECT_EQ(encoding, TextEncoding::Ansi);
    }
    CloseHandle(lock);
}

TEST(LineListFile, AFileWhoseTextStopsBeforeItsEndIsReadAsCut)
{
    orbtest::ScratchFolder scratch;
    const std::wstring path = scratch.File(L"links.dat");
    struct Case {
        const char* Name;
        std::string Bytes;
        Lines Entries;
        LineListResult Expected;
    };
    const Case cases[] = {
        {"whole text", "a\r\nb\r\n", {L"a", L"b"}, LineListResult::Ok},
        {"NUL inside", std::string("a\r\nb\0c\r\n", 8), {L"a", L"b"}, LineListResult::Cut},
        {"NUL at the end", std::string("a\r\n\0", 4), {L"a"}, LineListResult::Cut},
        {"UTF-16 odd byte count", std::string("\xFF\xFE" "a\0\r\0\n\0b", 9), {L"a"}, LineListResult::Cut},
        {"UTF-16 whole", std::string("\xFF\xFE" "a\0\r\0\n\0", 8), {L"a"}, LineListResult::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        orbtest::WriteFileBytes(path, c.Bytes);
        TStringList list;
        TextEncoding encoding;
        EXPECT_EQ(ReadLineListFile(path, list, encoding), c.Expected);
        EXPECT_EQ(ItemsOf(list), c.Entries);
    }
}

TEST(LineListFile, FilesAboveTheSizeLimitAreRefused)
{
    orbtest::ScratchFolder scratch;
    const std::wstring path = scratch.File(L"big.dat");
    auto makeFile = [&](uint64_t size) {
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        LARGE_INTEGER at;
        at.QuadPart = static_cast<LONGLONG>(size - 3);
        ASSERT_TRUE(SetFilePointerEx(file, at, nullptr, FILE_BEGIN));
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(file, "z\r\n", 3, &written, nullptr));  // a sparse run of zeros, then a line
        CloseHandle(file);
    };
    TStringList list;
    TextEncoding encoding;

    makeFile(MaxLineListFileSize + 1);
    list.Add(L"stale");
    EXPECT_EQ(ReadLineListFile(path, list, encoding), LineListResult::TooLarge);
    EXPECT_EQ(list.Count(), 0);

    // At the limit the file is read; the zeros at its start make it an empty text, cut short.
    makeFile(MaxLineListFileSize);
    EXPECT_EQ(ReadLineListFile(path, list, encoding), LineListResult::Cut);
    EXPECT_EQ(list.Count(), 0);
}

// Puts a hook in place for the lifetime of the object.
class ReplaceHook {
public:
    explicit ReplaceHook(bool (*hook)(const std::wstring&)) { LineListBeforeReplace = hook; }
    ~ReplaceHook() { LineListBeforeReplace = nullptr; }
    ReplaceHook(const ReplaceHook&) = delete;
    ReplaceHook& operator=(const ReplaceHook&) = delete;
};

std::wstring SeenTemporaryPath;
std::string SeenTemporaryBytes;
bool FailBeforeReplace(const std::wstring& temporaryPath)
{
    SeenTemporaryPath = temporaryPath;
    SeenTemporaryBytes = orbtest::ReadFileBytes(temporaryPath);
    return false;
}

TEST(LineListFile, AnInterruptedWriteLeavesTheOldFileWhole)
{
    orbtest::ScratchFolder scratch;
    const std::wstring path = scratch.File(L"runfiles.dat");
    const std::string old("\xFF\xFE" "o\0l\0d\0\r\0\n\0", 12);
    orbtest::WriteFileBytes(path, old);
    TStringList list;
    Fill(list, {L"new", L"entries"});
    {
        ReplaceHook hook(FailBeforeReplace);
        SeenTemporaryPath.clear();
        EXPECT_EQ(WriteLineListFile(path, list, TextEncoding::Utf8), LineListResult::WriteFailed);
    }
    // The new text was complete in a file of the same folder when the write was cut off.
    EXPECT_EQ(SeenTemporaryPath.rfind(scratch.Path(), 0), 0u) << testing::PrintToString(SeenTemporaryPath);
    EXPECT_EQ(SeenTemporaryBytes, "\xEF\xBB\xBFnew\r\nentries\r\n");
    EXPECT_EQ(orbtest::ReadFileBytes(path), old);
    EXPECT_EQ(GetFileAttributesW(SeenTemporaryPath.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(FolderEntries(scratch.Path()), std::vector<std::wstring>{L"runfiles.dat"});

    // Without the interruption the same write replaces the file.
    EXPECT_EQ(WriteLineListFile(path, list, TextEncoding::Utf8), LineListResult::Ok);
    EXPECT_EQ(orbtest::ReadFileBytes(path), "\xEF\xBB\xBFnew\r\nentries\r\n");
    EXPECT_EQ(FolderEntries(scratch.Path()), std::vector<std::wstring>{L"runfiles.dat"});
}

TEST(LineListFile, AFailedReplaceLeavesTheOldFileAndNoTemporaryFile)
{
    orbtest::ScratchFolder scratch;
    const std::wstring path = scratch.File(L"links.dat");
    orbtest::WriteFileBytes(path, "old\r\n");
    TStringList list;
    Fill(list, {L"new"});
    {
        // Another program has the file open and does not allow it to be deleted or renamed.
        HANDLE holder = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        EXPECT_EQ(WriteLineListFile(path, list, TextEncoding::Ansi), LineListResult::WriteFailed);
        CloseHandle(holder);
    }
    EXPECT_EQ(orbtest::ReadFileBytes(path), "old\r\n");
    EXPECT_EQ(FolderEntries(scratch.Path()), std::vector<std::wstring>{L"links.dat"});

    // The user has write-protected the file.
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(WriteLineListFile(path, list, TextEncoding::Ansi), LineListResult::WriteFailed);
    EXPECT_EQ(orbtest::ReadFileBytes(path), "old\r\n");
    EXPECT_EQ(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_READONLY, static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(FolderEntries(scratch.Path()), std::vector<std::wstring>{L"links.dat"});
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);

    EXPECT_EQ(WriteLineListFile(scratch.File(L"gone\\links.dat"), list, TextEncoding::Ansi), LineListResult::WriteFailed);
    EXPECT_EQ(FolderEntries(scratch.Path()), std::vector<std::wstring>{L"links.dat"});
}

}  // namespace

namespace {

TEST(LineListFile, AFileThatCouldNotBeReadAtTheStartIsReadAtTheSaveAndTheRunsEntriesJoinIt)
{
    orbtest::ScratchFolder scratch;
    const std::wstring path = scratch.File(L"runfiles.dat");
    orbtest::WriteFileBytes(path, "C:\\Eins.exe\r\nC:\\Zwei.exe\r\n");
    TStringList list;
    LineListFileState state;
    {
        // Another program has it open, sharing nothing, while this run starts.
        HANDLE holder = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        ASSERT_EQ(LoadLineListFile(path, list, state), LineListResult::ReadFailed);
        CloseHandle(holder);
    }
    EXPECT_EQ(list.Count(), 0);
    // The run adds one that the file holds already (in other letter case) and a new one.
    list.Add(L"c:\\zwei.exe");
    list.Add(L"C:\\Drei.exe");
    EXPECT_EQ(SaveLineListFile(path, list, state, WholeLineIgnoringCaseKey), LineListResult::Ok);
    // Nothing of the file is lost; the entry both have is there once, as the run wrote it last.
    EXPECT_EQ(orbtest::ReadFileBytes(path), "C:\\Eins.exe\r\nc:\\zwei.exe\r\nC:\\Drei.exe\r\n");
    EXPECT_EQ(ItemsOf(list), (Lines{L"C:\\Eins.exe", L"c:\\zwei.exe", L"C:\\Drei.exe"}));
    EXPECT_EQ(state.Read, LineListResult::Ok);
    EXPECT_EQ(BaseLines(state), ItemsOf(list));
}

// A damaged file's name beside the original: "<name>.damaged-YYYYMMDD-HHMMSS" with an optional
// "-<n>"; stamp is the date and time part.
bool IsDamagedName(const std::wstring& name, const std::wstring& original, std::wstring& stamp)
{
    const std::wstring prefix = original + L".damaged-";
    if (name.compare(0, prefix.size(), prefix) != 0) return false;
    stamp = name.substr(prefix.size(), 15);
    if (stamp.size() != 15 || stamp[8] != L'-') return false;
    for (size_t i = 0; i < 15; ++i)
        if (i != 8 && (stamp[i] < L'0' || stamp[i] > L'9')) return false;
    const std::wstring rest = name.substr(prefix.size() + 15);
    if (rest.empty()) return true;
    return rest.size() >= 2 && rest[0] == L'-' && rest.find_first_not_of(L"0123456789", 1) == std::wstring::npos;
}

std::wstring LocalStamp()
{
    SYSTEMTIME t;
    GetLocalTime(&t);
    wchar_t text[20];
    wsprintfW(text, L"%04u%02u%02u-%02u%02u%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
    return text;
}

// Everything in the folder except the file itself, by name.
std::vector<std::wstring> OthersThan(const std::wstring& folder, const std::wstring& name)
{
    std::vector<std::wstring> others;
    for (const std::wstring& entry : FolderEntries(folder))
        if (entry != name) others.push_back(entry);
    return others;
}

TEST(LineListFile, ADamagedFileIsSetAsideUnderAFreeNameBeforeTheListIsWritten)
{
    orbtest::ScratchFolder scratch;
    const std::wstring path = scratch.File(L"links.dat");
    const std::string first = std::string("Alt\tC:\\alt.exe\r\n\0Rest\tC:\\rest.exe\r\n", 35);
    const std::string second = std::string("\xFF\xFE" "Z\0\r\0\n\0X", 9);  // a dangling UTF-16 byte
    TStringList list;
    LineListFileState state;

    // A run that read the file cut and added a link.
    orbtest::WriteFileBytes(path, first);
    const std::wstring before = LocalStamp();
    ASSERT_EQ(LoadLineListFile(path, list, state), LineListResult::Cut);
    list.Add(L"Neu\tC:\\neu.exe");
    EXPECT_EQ(SaveLineListFile(path, list, state), LineListResult::Ok);
    const std::wstring after = LocalStamp();
    EXPECT_EQ(orbtest::ReadFileBytes(path), "Alt\tC:\\alt.exe\r\nNeu\tC:\\neu.exe\r\n");
    std::vector<std::wstring> aside = OthersThan(scratch.Path(), L"links.dat");
    ASSERT_EQ(aside.size(), 1u);
    std::wstring stamp;
    EXPECT_TRUE(IsDamagedName(aside[0], L"links.dat", stamp)) << testing::PrintToString(aside[0]);
    EXPECT_TRUE(before <= stamp && stamp <= after) << testing::PrintToString(stamp);
    EXPECT_EQ(orbtest::ReadFileBytes(scratch.File(aside[0])), first);

    // A later run finds another damaged file (in the same second, as here, or not): it goes
    // under another name, and the first copy stays as it was.
    orbtest::WriteFileBytes(path, second);
    ASSERT_EQ(LoadLineListFile(path, list, state), LineListResult::Cut);
    EXPECT_EQ(SaveLineListFile(path, list, state), LineListResult::Ok);
    EXPECT_EQ(orbtest::ReadFileBytes(path), std::string("\xFF\xFE" "Z\0\r\0\n\0", 8));
    std::vector<std::wstring> both = OthersThan(scratch.Path(), L"links.dat");
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(orbtest::ReadFileBytes(scratch.File(aside[0])), first);
    const std::wstring newer = both[0] == aside[0] ? both[1] : both[0];
    EXPECT_TRUE(IsDamagedName(newer, L"links.dat", stamp)) << testing::PrintToString(newer);
    EXPECT_EQ(orbtest::ReadFileBytes(scratch.File(newer)), second);

    // Many in one second each find a name of their own; a file damaged after the run read it
    // whole is set aside all the same.
    for (int i = 0; i < 3; ++i) {
        orbtest::WriteFileBytes(path, std::string(1, '\0'));
        EXPECT_EQ(SaveLineListFile(path, list, state), LineListResult::Ok);
    }
    EXPECT_EQ(OthersThan(scratch.Path(), L"links.dat").size(), 5u);
}

TEST(LineListFile, WhatCannotBeSetAsideOrReadAtTheSaveIsNotWritten)
{
    orbtest::ScratchFolder scratch;
    const std::wstring path = scratch.File(L"runfiles.dat");
    const std::string damaged = std::string("a\r\n\0b", 5);
    const std::string whole = "a\r\nb\r\n";
    TStringList list;
    struct Case {
        const char* Name;
        std::string Bytes;
        LineListResult Read;
        DWORD Attributes;
        DWORD Share;  // of another program's open handle; 0 for none
        DWORD Access;
    } cases[] = {
        // The file could not be opened at start, and cannot be now: the list never saw it.
        {"read neither at start nor now", whole, LineListResult::ReadFailed, FILE_ATTRIBUTE_NORMAL, 0, GENERIC_READ},
        // Renaming it fails while another program holds it open.
        {"held open", damaged, LineListResult::Cut, FILE_ATTRIBUTE_NORMAL, FILE_SHARE_READ, GENERIC_READ},
        {"write-protected", damaged, LineListResult::TooLarge, FILE_ATTRIBUTE_READONLY, 0, 0},
        // Read whole at start, and now locked by another program: what it holds now is unknown.
        {"cannot be read now", whole, LineListResult::Ok, FILE_ATTRIBUTE_NORMAL, 0, GENERIC_READ},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        orbtest::WriteFileBytes(path, c.Bytes);
        SetFileAttributesW(path.c_str(), c.Attributes);
        HANDLE holder = c.Access ? CreateFileW(path.c_str(), c.Access, c.Share, nullptr, OPEN_EXISTING, 0, nullptr)
                                 : INVALID_HANDLE_VALUE;
        Fill(list, {L"neu"});
        LineListFileState state;
        state.Read = c.Read;
        EXPECT_EQ(SaveLineListFile(path, list, state), LineListResult::WriteFailed);
        if (holder != INVALID_HANDLE_VALUE) CloseHandle(holder);
        EXPECT_EQ(orbtest::ReadFileBytes(path), c.Bytes);
        EXPECT_EQ(FolderEntries(scratch.Path()), std::vector<std::wstring>{L"runfiles.dat"});
        // A failed save leaves the list and the state as they were.
        EXPECT_EQ(ItemsOf(list), Lines{L"neu"});
        EXPECT_EQ(state.Read, c.Read);
    }
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);

    // A damaged file that is gone by the end leaves nothing to keep: the list is written.
    DeleteFileW(path.c_str());
    LineListFileState state;
    state.Read = LineListResult::Cut;
    state.Base = std::make_shared<const std::string>("a\r\n");
    EXPECT_EQ(SaveLineListFile(path, list, state), LineListResult::Ok);
    EXPECT_EQ(orbtest::ReadFileBytes(path), "neu\r\n");
    EXPECT_EQ(FolderEntries(scratch.Path()), std::vector<std::wstring>{L"runfiles.dat"});
}

}  // namespace

namespace {

// The seams of the save, set for the lifetime of the object.
class SaveSeams {
public:
    SaveSeams(bool (*beforeReplace)(const std::wstring&), bool (*beforeSetAside)(const std::wstring&, const std::wstring&))
    {
        LineListBeforeReplace = beforeReplace;
        LineListBeforeSetAside = beforeSetAside;
    }
    ~SaveSeams()
    {
        LineListBeforeReplace = nullptr;
        LineListBeforeSetAside = nullptr;
    }
    SaveSeams(const SaveSeams&) = delete;
    SaveSeams& operator=(const SaveSeams&) = delete;
};

// What the seams saw and did in one save.
struct SeamLog {
    std::wstring Target, Folder;
    std::string NewBytes;  // what the new file is to hold
    int SetAsideCalls = 0;
    bool NewFileWrittenWhenSettingAside = false;
    bool FileAtPathWhenReplacing = true;
    HANDLE Holder = INVALID_HANDLE_VALUE;  // a scanner's handle on the temporary file
};
SeamLog Seen;

// At the first rename of the damaged file: whether a temporary file beside it holds the new
// text in full.
void SeeSetAside()
{
    if (++Seen.SetAsideCalls != 1) return;
    for (const std::wstring& name : FolderEntries(Seen.Folder)) {
        const std::wstring suffix = L".tmp";
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 &&
            orbtest::ReadFileBytes(Seen.Folder + name) == Seen.NewBytes)
            Seen.NewFileWrittenWhenSettingAside = true;
    }
}

bool RefuseReplace(const std::wstring&)
{
    Seen.FileAtPathWhenReplacing = GetFileAttributesW(Seen.Target.c_str()) != INVALID_FILE_ATTRIBUTES;
    return false;
}
bool HoldTemporaryFile(const std::wstring& temporaryPath)
{
    // As a virus scanner does: open, sharing nothing, while the file would be moved.
    Seen.Holder = CreateFileW(temporaryPath.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    return true;
}
bool AllowSetAside(const std::wstring&, const std::wstring&)
{
    SeeSetAside();
    return true;
}
bool RefuseSetAside(const std::wstring&, const std::wstring&)
{
    SeeSetAside();
    return false;
}
// The first rename (aside) goes through, the second (back) does not.
bool RefusePutBack(const std::wstring&, const std::wstring&)
{
    SeeSetAside();
    return Seen.SetAsideCalls == 1;
}

TEST(LineListFile, ASaveThatFailsAroundTheSetAsideLeavesAFileByTheName)
{
    orbtest::ScratchFolder scratch;
    const std::wstring path = scratch.File(L"links.dat");
    const std::string damaged = std::string("Alt\tC:\\alt.exe\r\n\0Rest\r\n", 23);
    const std::string runsList = "Alt\tC:\\alt.exe\r\nNeu\tC:\\neu.exe\r\n";
    struct Case {
        const char* Name;
        bool (*BeforeReplace)(const std::wstring&);
        bool (*BeforeSetAside)(const std::wstring&, const std::wstring&);
        LineListResult Result;
        int SetAsideCalls;
        std::string AtPath;       // empty: no file by the name
        bool Aside;               // the damaged bytes beside it under a damaged name
        bool TemporaryKept;       // the run's list in the temporary file
    } cases[] = {
        {"nothing fails", nullptr, AllowSetAside, LineListResult::Ok, 1, runsList, true, false},
        {"the rename aside fails", nullptr, RefuseSetAside, LineListResult::WriteFailed, 1, damaged, false, false},
        {"the move into place fails after the rename: the damaged file goes back", RefuseReplace, AllowSetAside,
         LineListResult::WriteFailed, 2, damaged, false, false},
        {"the move and the rename back fail: the run's list is copied into place", RefuseReplace, RefusePutBack,
         LineListResult::Ok, 2, runsList, true, false},
        {"a scanner holds the new file and the rename back fails: both files stay", HoldTemporaryFile, RefusePutBack,
         LineListResult::WriteFailed, 2, std::string(), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        orbtest::DeleteTree(scratch.Path());
        CreateDirectoryW(scratch.Path().c_str(), nullptr);
        orbtest::WriteFileBytes(path, damaged);
        TStringList list;
        LineListFileState state;
        ASSERT_EQ(LoadLineListFile(path, list, state), LineListResult::Cut);
        list.Add(L"Neu\tC:\\neu.exe");
        Seen = SeamLog{};
        Seen.Target = path;
        Seen.Folder = scratch.Path();
        Seen.NewBytes = runsList;
        {
            SaveSeams seams(c.BeforeReplace, c.BeforeSetAside);
            EXPECT_EQ(SaveLineListFile(path, list, state), c.Result);
        }
        if (Seen.Holder != INVALID_HANDLE_VALUE) CloseHandle(Seen.Holder);
        EXPECT_EQ(Seen.SetAsideCalls, c.SetAsideCalls);
        // The new file was complete before the damaged one left its place, and that place was
        // empty when the new file was to take it.
        EXPECT_TRUE(Seen.NewFileWrittenWhenSettingAside);
        if (c.BeforeReplace == RefuseReplace) {
            EXPECT_FALSE(Seen.FileAtPathWhenReplacing);
        }
        if (c.AtPath.empty()) EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
        else EXPECT_EQ(orbtest::ReadFileBytes(path), c.AtPath);

        std::vector<std::wstring> aside, temporary;
        std::wstring stamp;
        for (const std::wstring& name : OthersThan(scratch.Path(), L"links.dat"))
            (IsDamagedName(name, L"links.dat", stamp) ? aside : temporary).push_back(name);
        ASSERT_EQ(aside.size(), c.Aside ? 1u : 0u) << testing::PrintToString(aside);
        if (c.Aside) {
            EXPECT_EQ(orbtest::ReadFileBytes(scratch.File(aside[0])), damaged);
        }
        ASSERT_EQ(temporary.size(), c.TemporaryKept ? 1u : 0u) << testing::PrintToString(temporary);
        if (c.TemporaryKept) {
            EXPECT_EQ(orbtest::ReadFileBytes(scratch.File(temporary[0])), runsList);
        }
    }
}

TEST(LineListFile, BytesThatTheirCodePageCannotTakeBackAreFound)
{
    struct Case {
        const char* Name;
        unsigned int CodePage;
        std::string Bytes;
        bool RoundTrip;
    };
    std::string everyByte;  // of the Western code page, NUL aside
    for (int b = 1; b < 256; ++b) everyByte += static_cast<char>(b);
    const Case cases[] = {
        {"Shift-JIS text", 932, "\x93\xFA\x96\x7B\x8C\xEA\tC:\\a.exe\r\n", true},
        {"Shift-JIS lead byte with an invalid trail byte", 932, "a\x81\x20" "b\r\n", false},
        {"Shift-JIS lead byte at the end", 932, "abc\x81", false},
        {"Shift-JIS lead byte with a trail byte out of range", 932, "a\x81\x7F" "b", false},
        {"GBK text", 936, "\xD6\xD0\xCE\xC4\r\n", true},
        {"GBK lead byte with an invalid trail byte", 936, "\xD6\x20\r\n", false},
        {"GBK lead byte at the end", 936, "x\x81", false},
        {"every byte of the Western code page", 1252, everyByte, true},
        {"ANSI text up to a NUL, whatever follows", 932, std::string("ok\r\n\0\x81", 6), true},
        {"UTF-8", 932, "\xEF\xBB\xBF\xC3\xBC\xE2\x82\xAC\r\n", true},
        {"UTF-8 with an invalid byte", 1252, "\xEF\xBB\xBF" "a\xFF" "b\r\n", false},
        {"UTF-8 cut inside a character", 1252, "\xEF\xBB\xBF" "a\xE2\x82", false},
        {"UTF-16 with an unpaired surrogate", 932, std::string("\xFF\xFE\x00\xD8x\0", 6), true},
        {"empty", 932, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(LineListBytesRoundTrip(c.Bytes, c.CodePage), c.RoundTrip);
    }
}

TEST(LineListFile, AFileWhoseBytesDoNotComeBackIsSetAsideNotMerged)
{
    // The Western code page takes every byte back; UTF-8 does not: the same decision reaches
    // an ANSI file in a double-byte code page.
    orbtest::ScratchFolder scratch;
    const std::wstring path = scratch.File(L"runfiles.dat");
    const std::string bytes = "\xEF\xBB\xBF" "C:\\a\xFF.exe\r\nC:\\b.exe\r\n";
    orbtest::WriteFileBytes(path, bytes);
    TStringList list;
    LineListFileState state;
    ASSERT_EQ(LoadLineListFile(path, list, state), LineListResult::Ok);
    ASSERT_EQ(ItemsOf(list), (Lines{L"C:\\a\uFFFD.exe", L"C:\\b.exe"}));
    list.Delete(1);
    list.Add(L"C:\\c.exe");
    EXPECT_EQ(SaveLineListFile(path, list, state), LineListResult::Ok);
    EXPECT_EQ(orbtest::ReadFileBytes(path), "\xEF\xBB\xBF" "C:\\a\xEF\xBF\xBD.exe\r\nC:\\c.exe\r\n");
    std::vector<std::wstring> aside = OthersThan(scratch.Path(), L"runfiles.dat");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(orbtest::ReadFileBytes(scratch.File(aside[0])), bytes);

    // The file it wrote takes its bytes back: the next save merges.
    TStringList other;
    LineListFileState otherState;
    ASSERT_EQ(LoadLineListFile(path, other, otherState), LineListResult::Ok);
    other.Add(L"C:\\d.exe");
    ASSERT_EQ(SaveLineListFile(path, other, otherState), LineListResult::Ok);
    list.Add(L"C:\\e.exe");
    EXPECT_EQ(SaveLineListFile(path, list, state), LineListResult::Ok);
    EXPECT_EQ(ItemsOf(list), (Lines{L"C:\\a\uFFFD.exe", L"C:\\c.exe", L"C:\\d.exe", L"C:\\e.exe"}));
    EXPECT_EQ(OthersThan(scratch.Path(), L"runfiles.dat").size(), 1u);
}

// Entries "name TAB path" told apart by their path, as links are.
std::wstring PathKey(const std::wstring& line) { return line.substr(line.find(L'\t') + 1); }

TEST(LineListFile, ASaveKeepsWhatAnotherRunWroteSinceThisOneReadTheFile)
{
    orbtest::ScratchFolder scratch;
    const std::wstring path = scratch.File(L"links.dat");
    orbtest::WriteFileBytes(path, "A\tC:\\a.exe\r\nB\tC:\\b.exe\r\nC\tC:\\c.exe\r\n");
    TStringList first, second, third;
    LineListFileState firstState, secondState, thirdState;
    ASSERT_EQ(LoadLineListFile(path, first, firstState), LineListResult::Ok);
    ASSERT_EQ(LoadLineListFile(path, second, secondState), LineListResult::Ok);

    // The second run removes B and adds an entry that the ANSI code page lacks: its file is
    // UTF-8 from then on.
    second.Delete(1);
    second.Add(L"\u65E5\u672C\tC:\\x.exe");
    ASSERT_EQ(SaveLineListFile(path, second, secondState, PathKey), LineListResult::Ok);
    // The first, still on what it read, adds an entry and renames C (the same path under
    // another name); it writes last.
    first.Add(L"Y\tC:\\y.exe");
    first.SetStrings(2, L"C2\tC:\\c.exe");
    ASSERT_EQ(SaveLineListFile(path, first, firstState, PathKey), LineListResult::Ok);
    const Lines merged = {L"A\tC:\\a.exe", L"C2\tC:\\c.exe", L"\u65E5\u672C\tC:\\x.exe", L"Y\tC:\\y.exe"};
    EXPECT_EQ(orbtest::ReadFileBytes(path), "\xEF\xBB\xBF" "A\tC:\\a.exe\r\nC2\tC:\\c.exe\r\n"
                                            "\xE6\x97\xA5\xE6\x9C\xAC\tC:\\x.exe\r\nY\tC:\\y.exe\r\n");
    // The run goes on with what it wrote.
    EXPECT_EQ(ItemsOf(first), merged);
    EXPECT_EQ(BaseLines(firstState), merged);
    EXPECT_EQ(firstState.Encoding, TextEncoding::Utf8);

    // Running on, the first run removes the entry the second added, while a third appends; the
    // first saves again, measured against what it wrote before.
    ASSERT_EQ(LoadLineListFile(path, third, thirdState), LineListResult::Ok);
    third.Add(L"Z\tC:\\z.exe");
    ASSERT_EQ(SaveLineListFile(path, third, thirdState, PathKey), LineListResult::Ok);
    first.Delete(2);
    ASSERT_EQ(SaveLineListFile(path, first, firstState, PathKey), LineListResult::Ok);
    EXPECT_EQ(ItemsOf(first), (Lines{L"A\tC:\\a.exe", L"C2\tC:\\c.exe", L"Y\tC:\\y.exe", L"Z\tC:\\z.exe"}));
    TStringList back;
    TextEncoding encoding;
    ASSERT_EQ(ReadLineListFile(path, back, encoding), LineListResult::Ok);
    EXPECT_EQ(ItemsOf(back), ItemsOf(first));
    EXPECT_EQ(FolderEntries(scratch.Path()), std::vector<std::wstring>{L"links.dat"});
}

// Two saves at the same moment: the first is held just before its new file takes the place,
// and the second runs meanwhile on another thread.
struct RaceState {
    std::wstring Path;
    HANDLE SecondDone = nullptr;
    int Replaces = 0;
    bool SecondFinishedWhileFirstHeld = false;
};
RaceState Race;

DWORD WINAPI SecondSave(void*)
{
    TStringList list;
    LineListFileState state;
    LoadLineListFile(Race.Path, list, state);
    list.Add(L"second");
    SaveLineListFile(Race.Path, list, state);
    SetEvent(Race.SecondDone);
    return 0;
}

bool StartTheSecondSaveAndWait(const std::wstring&)
{
    if (++Race.Replaces != 1) return true;
    HANDLE thread = CreateThread(nullptr, 0, SecondSave, nullptr, 0, nullptr);
    if (!thread) return true;
    CloseHandle(thread);
    // Long enough for an unhindered save to finish many times over.
    Race.SecondFinishedWhileFirstHeld = WaitForSingleObject(Race.SecondDone, 700) == WAIT_OBJECT_0;
    return true;
}

TEST(LineListFile, TwoSavesAtTheSameMomentKeepEachOthersChanges)
{
    orbtest::ScratchFolder scratch;
    Race = RaceState{};
    Race.Path = scratch.File(L"runfiles.dat");
    orbtest::WriteFileBytes(Race.Path, "base\r\n");
    Race.SecondDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(Race.SecondDone, nullptr);
    TStringList list;
    LineListFileState state;
    ASSERT_EQ(LoadLineListFile(Race.Path, list, state), LineListResult::Ok);
    list.Add(L"first");
    {
        ReplaceHook hook(StartTheSecondSaveAndWait);
        EXPECT_EQ(SaveLineListFile(Race.Path, list, state), LineListResult::Ok);
        EXPECT_EQ(WaitForSingleObject(Race.SecondDone, 10000), WAIT_OBJECT_0);
    }
    CloseHandle(Race.SecondDone);
    // The second waited for the first to finish, and then read what it wrote.
    EXPECT_FALSE(Race.SecondFinishedWhileFirstHeld);
    EXPECT_EQ(orbtest::ReadFileBytes(Race.Path), "base\r\nfirst\r\nsecond\r\n");
    EXPECT_EQ(FolderEntries(scratch.Path()), std::vector<std::wstring>{L"runfiles.dat"});
}

}  // namespace
