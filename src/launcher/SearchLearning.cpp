#include "launcher/SearchLearning.h"

#include "launcher/UserFolder.h"
#include "util/ShellUtils.h"

#include <windows.h>

namespace {

// Whether the path names a folder or file that is gone for good. Only paths on the machine's
// own fixed drives are asked: a removable drive or a network share may just be away now, and
// asking a server that does not answer would hold up the end of the run.
bool Gone(const std::wstring& path)
{
    if (path.size() < 3 || path[1] != L':' || path[2] != L'\\') return false;
    const wchar_t root[] = {path[0], L':', L'\\', 0};
    if (GetDriveTypeW(root) != DRIVE_FIXED) return false;
    return !FileExists(path) && !FolderExists(path);
}

}  // namespace

std::wstring SearchHistoryFilePath() { return UserFilePath(SearchHistoryFileName); }

std::uint64_t SearchHistoryStamp()
{
    SYSTEMTIME t;
    GetSystemTime(&t);
    std::uint64_t stamp = t.wYear;
    for (WORD part : {t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond}) stamp = stamp * 100 + part;
    return stamp;
}

TSearchLearning::TSearchLearning(std::wstring path) : FPath(std::move(path)) {}

void TSearchLearning::Load()
{
    if (FLoaded) return;
    if (FPath.empty()) {
        FLoaded = true;
        return;
    }
    TStringList lines;
    LineListFileState file;
    const LineListResult read = LoadLineListFile(FPath, lines, file);
    // Locked or closed to us for now: what an earlier reading gave stays what is held; a file
    // never read is tried again when next needed, and at the save.
    if (read == LineListResult::ReadFailed) {
        FLoaded = FRead;
        return;
    }
    // A new file is written in UTF-8 from the start: its texts and paths may be of any script.
    if (read == LineListResult::NotFound || read == LineListResult::TooLarge) file.Encoding = TextEncoding::Utf8;
    FFile = std::move(file);
    // Before the first reading, what is held is what this run learnt (since it forgot, if it
    // did): it joins the file's records. Later readings replace what was read before.
    TSearchHistory learnt;
    if (!FRead) learnt = std::move(FHistory);
    FHistory.Clear();
    if (!FForgotten) FHistory.Parse(lines);
    FHistory.Add(learnt);
    FRead = FLoaded = true;
}

const TSearchHistory& TSearchLearning::History()
{
    Load();
    return FHistory;
}

void TSearchLearning::RecordChoice(const std::wstring& text, const std::wstring& path)
{
    Load();
    FHistory.RecordChoice(text, path, SearchHistoryStamp());
    FChanged = true;
}

void TSearchLearning::RecordStart(const std::wstring& path)
{
    Load();
    FHistory.RecordStart(path, SearchHistoryStamp());
    FChanged = true;
}

void TSearchLearning::Forget()
{
    Load();
    FHistory.Clear();
    FChanged = FForgotten = true;
}

void TSearchLearning::ReadAgainWhenNeeded()
{
    if (!FChanged) FLoaded = false;
}

LineListResult TSearchLearning::Save()
{
    if (!FChanged || FPath.empty()) return LineListResult::Ok;
    // A file that could not be read yet is read now; as long as it cannot be, it is not written
    // over, and what the run learnt waits for the next save.
    Load();
    if (!FRead) return LineListResult::WriteFailed;
    FHistory.DropMissing([](const std::wstring& path) { return !Gone(path); });
    TStringList lines;
    FHistory.Format(lines);
    const LineListResult result = SaveLineListFile(FPath, lines, FFile, SearchHistoryLineKey);
    if (result == LineListResult::Ok) {
        FHistory.Parse(lines);
        FChanged = FForgotten = false;
    }
    return result;
}
