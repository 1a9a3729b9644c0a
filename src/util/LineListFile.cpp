#include "util/LineListFile.h"

#include "util/AtomicFile.h"
#include "win/Handles.h"

#include <windows.h>
#include <climits>

bool (*LineListBeforeReplace)(const std::wstring& temporaryPath) = nullptr;
bool (*LineListBeforeSetAside)(const std::wstring& from, const std::wstring& to) = nullptr;

namespace {

std::wstring DecodeCodePage(UINT codePage, const char* data, size_t size)
{
    std::wstring text;
    ::DecodeCodePage(codePage, data, size, text);
    return text;
}

void AppendCodePage(std::string& out, UINT codePage, const std::wstring& text)
{
    if (text.empty() || text.size() > INT_MAX / 4) return;
    const int length = static_cast<int>(text.size());
    int needed = WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return;
    size_t at = out.size();
    out.resize(at + static_cast<size_t>(needed));
    int got = WideCharToMultiByte(codePage, 0, text.data(), length, &out[at], needed, nullptr, nullptr);
    out.resize(at + (got > 0 ? static_cast<size_t>(got) : 0));
}

void AppendUtf16(std::string& out, const std::wstring& text, bool bigEndian)
{
    for (wchar_t c : text) {
        char high = static_cast<char>((c >> 8) & 0xFF), low = static_cast<char>(c & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    }
}

// The text through the code page and back without flags: what a code page that takes no
// conversion flags (UTF-8 as the system's code page, for one) makes of it.
bool SurvivesRoundTrip(UINT codePage, const std::wstring& text, int length)
{
    int needed = WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return false;
    std::string bytes(static_cast<size_t>(needed), '\0');
    int got = WideCharToMultiByte(codePage, 0, text.data(), length, &bytes[0], needed, nullptr, nullptr);
    return got > 0 && DecodeCodePage(codePage, bytes.data(), static_cast<size_t>(got)) == text;
}

}  // namespace

bool FitsAnsiCodePage(const std::wstring& text)
{
    if (text.empty()) return true;
    if (text.size() > INT_MAX / 4) return false;
    const int length = static_cast<int>(text.size());
    // Without WC_NO_BEST_FIT_CHARS the system writes look-alikes ("a" for "\u0101") and does
    // not count them as defaults. The answer is taken from a real conversion, not from the
    // size query, which not every system fills in.
    int needed = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (needed > 0) {
        std::string bytes(static_cast<size_t>(needed), '\0');
        BOOL usedDefault = FALSE;
        int got = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), length, &bytes[0], needed, nullptr,
                                      &usedDefault);
        if (got > 0) return !usedDefault;
    }
    return SurvivesRoundTrip(CP_ACP, text, length);
}

TextEncoding EncodingForWriting(const TStrings& lines, TextEncoding found)
{
    if (found != TextEncoding::Ansi) return found;
    for (int i = 0; i < lines.Count(); ++i)
        if (!FitsAnsiCodePage(lines[i])) return TextEncoding::Utf8;
    return TextEncoding::Ansi;
}

namespace {
// Replaces the lines with those of the layout, decoded one by one through one buffer.
void FillLines(const std::string& bytes, const LineListLayout& layout, TStrings& lines)
{
    lines.Clear();
    lines.Reserve(static_cast<int>(layout.Lines.size()));
    std::wstring line;
    for (const LineSpan& span : layout.Lines) {
        DecodeLine(bytes, layout.Encoding, span, line);
        lines.Add(line);
    }
}

// As DecodeLineList, with cut telling whether the text stopped before the end of the bytes.
TextEncoding DecodeLineList(const std::string& bytes, TStrings& lines, bool& cut)
{
    const LineListLayout layout = FindLines(bytes);
    FillLines(bytes, layout, lines);
    cut = layout.Cut;
    return layout.Encoding;
}
}  // namespace

TextEncoding DecodeLineList(const std::string& bytes, TStrings& lines)
{
    bool cut = false;
    return DecodeLineList(bytes, lines, cut);
}

std::string EncodeLineList(const TStrings& lines, TextEncoding encoding)
{
    std::string out = MarkOf(encoding);
    // One entry at a time: the lengths that the conversion calls take stay small.
    for (int i = 0; i < lines.Count(); ++i) {
        std::wstring line = lines[i] + L"\r\n";
        switch (encoding) {
        case TextEncoding::Ansi: AppendCodePage(out, CP_ACP, line); break;
        case TextEncoding::Utf8: AppendCodePage(out, CP_UTF8, line); break;
        case TextEncoding::Utf16LE: AppendUtf16(out, line, false); break;
        case TextEncoding::Utf16BE: AppendUtf16(out, line, true); break;
        }
    }
    return out;
}

namespace {
// The bytes of the file: Ok, NotFound, TooLarge or ReadFailed.
LineListResult ReadListFileBytes(const std::wstring& path, std::string& bytes)
{
    switch (ReadWholeFile(path, MaxLineListFileSize, bytes)) {
    case WholeFileResult::Ok: return LineListResult::Ok;
    case WholeFileResult::NotFound: return LineListResult::NotFound;
    case WholeFileResult::TooLarge: return LineListResult::TooLarge;
    case WholeFileResult::ReadFailed: break;
    }
    return LineListResult::ReadFailed;
}
}  // namespace

LineListResult ReadLineListFile(const std::wstring& path, TStrings& lines, TextEncoding& encoding)
{
    lines.Clear();
    encoding = TextEncoding::Ansi;
    std::string bytes;
    const LineListResult read = ReadListFileBytes(path, bytes);
    if (read != LineListResult::Ok) return read;
    bool cut = false;
    encoding = DecodeLineList(bytes, lines, cut);
    return cut ? LineListResult::Cut : LineListResult::Ok;
}

namespace {
bool MoveIntoPlace(const std::wstring& temporaryPath, const std::wstring& path)
{
    return (!LineListBeforeReplace || LineListBeforeReplace(temporaryPath)) && MoveOverTarget(temporaryPath, path);
}

// Renames a damaged file; never over an existing one, so an earlier copy is never replaced.
bool RenameDamagedFile(const std::wstring& from, const std::wstring& to)
{
    if (LineListBeforeSetAside && !LineListBeforeSetAside(from, to)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != FALSE;
}

// "<path>.damaged-YYYYMMDD-HHMMSS", and "-<n>" after it from the second try on.
std::wstring DamagedFileName(const std::wstring& path, const SYSTEMTIME& time, int attempt)
{
    wchar_t stamp[40];
    wsprintfW(stamp, L".damaged-%04u%02u%02u-%02u%02u%02u", time.wYear, time.wMonth, time.wDay, time.wHour,
              time.wMinute, time.wSecond);
    std::wstring name = path + stamp;
    if (attempt > 1) name += L"-" + std::to_wstring(attempt);
    return name;
}

// Renames a damaged file to a free name beside it and gives back the new path; empty when it
// could not be renamed.
std::wstring SetDamagedFileAside(const std::wstring& path)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        std::wstring aside = DamagedFileName(path, now, attempt);
        if (RenameDamagedFile(path, aside)) return aside;
        DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) break;
    }
    return std::wstring();
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Replaces the file with the bytes (see Writing and Saving in the header); with setAside, the
// file found there is damaged and is kept under a free name beside it.
LineListResult ReplaceListFile(const std::wstring& path, const std::string& bytes, bool setAside)
{
    // Windows refuses to move a file over a write-protected one, Wine does not: asking first
    // keeps the user's protection on both.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return LineListResult::WriteFailed;
    const std::wstring temporaryPath = WriteTemporaryFileBeside(path, bytes);
    if (temporaryPath.empty()) return LineListResult::WriteFailed;
    // A damaged file that is gone by now leaves nothing to keep.
    const std::wstring aside = setAside ? SetDamagedFileAside(path) : std::wstring();
    if (setAside && aside.empty() && Exists(path)) {
        DeleteFileW(temporaryPath.c_str());
        return LineListResult::WriteFailed;
    }
    bool replaced = false;
    try {
        replaced = MoveIntoPlace(temporaryPath, path);
    } catch (...) {
        if (!aside.empty()) RenameDamagedFile(aside, path);
        throw;
    }
    if (replaced) return LineListResult::Ok;
    // The name must not stay empty: the damaged file goes back; failing that, the run's list
    // takes the place as a copy; failing that too, the temporary file stays, as the one place
    // that holds the run's list.
    if (!aside.empty() && !RenameDamagedFile(aside, path)) {
        if (!CopyFileW(temporaryPath.c_str(), path.c_str(), TRUE)) return LineListResult::WriteFailed;
        DeleteFileW(temporaryPath.c_str());
        return LineListResult::Ok;
    }
    DeleteFileW(temporaryPath.c_str());
    return LineListResult::WriteFailed;
}

// Holds "<path>.lock" open without sharing (see Saving in the header). Not getting it within
// the wait is no failure: the save goes on without it.
class ListFileLock {
public:
    explicit ListFileLock(const std::wstring& path)
    {
        const std::wstring name = path + L".lock";
        const int attempts = 200, pause = 10;  // milliseconds
        for (int attempt = 0; attempt < attempts; ++attempt) {
            FFile.reset(CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
            if (FFile) return;
            // Held by another save; or just let go, and still being deleted, which the system
            // answers with "access denied" for a moment (a folder without write access answers
            // so for good: it is not waited for long).
            const DWORD error = GetLastError();
            if (error != ERROR_SHARING_VIOLATION && (error != ERROR_ACCESS_DENIED || attempt >= 10)) return;
            Sleep(pause);
        }
    }

private:
    UniqueFile FFile;
};

std::vector<std::wstring> LinesOf(const TStrings& list)
{
    std::vector<std::wstring> lines;
    lines.reserve(static_cast<size_t>(list.Count()));
    std::wstring line;
    for (int i = 0; i < list.Count(); ++i) {
        list.CopyString(i, line);
        lines.push_back(line);
    }
    return lines;
}

void Fill(TStrings& list, const std::vector<std::wstring>& lines)
{
    list.Clear();
    for (const std::wstring& line : lines) list.Add(line);
}
}  // namespace

LineListResult WriteLineListFile(const std::wstring& path, const TStrings& lines, TextEncoding encoding)
{
    return ReplaceListFile(path, EncodeLineList(lines, EncodingForWriting(lines, encoding)), false);
}

bool LineListBytesRoundTrip(const std::string& bytes, unsigned int ansiCodePage)
{
    size_t start = 0;
    const TextEncoding encoding = MarkedEncoding(bytes, start);
    if (encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE) return true;
    const UINT codePage = encoding == TextEncoding::Utf8 ? CP_UTF8 : ansiCodePage;
    size_t end = bytes.find('\0', start);
    if (end == std::string::npos) end = bytes.size();
    std::string again;
    AppendCodePage(again, codePage, DecodeCodePage(codePage, bytes.data() + start, end - start));
    return bytes.compare(start, end - start, again) == 0;
}

namespace {
// Reads the file's bytes into the state's base and finds their lines; false when there are no
// lines to take (the file was not read), and the list must be empty.
bool ReadBase(const std::wstring& path, LineListFileState& state, LineListLayout& layout)
{
    state = LineListFileState{};
    std::string bytes;
    state.Read = ReadListFileBytes(path, bytes);
    if (state.Read != LineListResult::Ok) return false;
    layout = FindLines(bytes);
    state.Encoding = layout.Encoding;
    if (layout.Cut) state.Read = LineListResult::Cut;
    state.Base = std::make_shared<const std::string>(std::move(bytes));
    return true;
}
}  // namespace

LineListResult LoadLineListFile(const std::wstring& path, TStrings& lines, LineListFileState& state)
{
    LineListLayout layout;
    if (ReadBase(path, state, layout)) FillLines(*state.Base, layout, lines);
    else lines.Clear();
    return state.Read;
}

LineListResult LoadLineListFile(const std::wstring& path, TFileLineList& lines, LineListFileState& state)
{
    LineListLayout layout;
    if (ReadBase(path, state, layout)) lines.SetSource(state.Base, std::move(layout));
    else lines.Clear();
    return state.Read;
}

std::vector<std::wstring> BaseLines(const LineListFileState& state)
{
    std::vector<std::wstring> lines;
    if (!state.Base) return lines;
    const LineListLayout layout = FindLines(*state.Base);
    lines.reserve(layout.Lines.size());
    for (const LineSpan& span : layout.Lines) lines.push_back(DecodeLine(*state.Base, layout.Encoding, span));
    return lines;
}

LineListResult SaveLineListFile(const std::wstring& path, TStrings& lines, LineListFileState& state, LineKey key)
{
    // A file not read at the run's start (ReadFailed) is read now: the run had an empty list
    // then, an empty base, so the merge adds what the run has to what the file holds.
    ListFileLock lock(path);
    const std::vector<std::wstring> mine = LinesOf(lines);
    std::vector<std::wstring> written = mine;
    TextEncoding encoding = state.Encoding;
    bool damaged = false;
    std::string bytes;
    switch (ReadListFileBytes(path, bytes)) {
    case LineListResult::NotFound:
        break;
    case LineListResult::TooLarge:
        damaged = true;
        break;
    case LineListResult::Ok: {
        TStringList disk;
        bool cut = false;
        const TextEncoding found = DecodeLineList(bytes, disk, cut);
        damaged = cut || !LineListBytesRoundTrip(bytes, CP_ACP);
        if (!damaged) {
            written = MergeLineLists(BaseLines(state), mine, LinesOf(disk), key);
            encoding = found;
        }
        break;
    }
    default:
        return LineListResult::WriteFailed;
    }
    TStringList list;
    Fill(list, written);
    encoding = EncodingForWriting(list, encoding);
    auto newBytes = std::make_shared<const std::string>(EncodeLineList(list, encoding));
    const LineListResult result = ReplaceListFile(path, *newBytes, damaged);
    if (result != LineListResult::Ok) return result;
    Fill(lines, written);
    state.Encoding = encoding;
    state.Read = LineListResult::Ok;
    state.Base = std::move(newBytes);
    return result;
}
