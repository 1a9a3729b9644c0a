/*
 * Fills a report-style list view with the drives, or with the folders and files of one folder, and
 * lets the user move through them, open files and rename entries. Changes to the path, mask or
 * show flags lead to FillList, which empties the list and adds rows that carry only what the
 * directory listing gave. PreviewItem and CompleteItem later supply icons and the remaining
 * columns, first from the name alone and then from the shell. Outside the drive view a row's full
 * path is rebuilt from FPath and its caption, so captions must remain the real names on disk.
 */
#include "controls/DirFileListView.h"

#include "util/ShellUtils.h"
#include "util/TextUtils.h"
#include "win/Handles.h"
#include "win/SideEffects.h"
#include "win/UpdateScope.h"

#include <shellapi.h>

#include <algorithm>
#include <cwchar>
#include <vector>

// Set as the path, this word selects the drive list instead of a folder; ShowsDrives compares it
// without regard to ASCII letter case.
const wchar_t DrivesPath[] = L"DRIVES";
// Shown in the type column of every folder row, so the shell is asked for type names of files
// only.
const wchar_t FolderTypeName[] = L"Dateiordner";

namespace {

std::wstring UpperCase(std::wstring text)
{
    if (!text.empty()) CharUpperBuffW(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

// The text without leading and trailing blanks and control characters.
std::wstring Trimmed(const std::wstring& text)
{
    // The two ends close in on each other; for a text of blanks only, first reaches last and the
    // result is empty.
    size_t first = 0, last = text.size();
    while (first < last && text[first] <= L' ') ++first;
    while (last > first && text[last - 1] <= L' ') --last;
    return text.substr(first, last - first);
}

// The folder part of a path, up to and including the last "\" or ":".
std::wstring FolderPart(const std::wstring& path)
{
    // "C:\Data\a.txt" gives "C:\Data\" and "C:a.txt" gives "C:"; a bare name gives an empty text.
    size_t p = path.find_last_of(L"\\:");
    return p == std::wstring::npos ? std::wstring() : path.substr(0, p + 1);
}

// Whether the upper-cased mask admits the file (see MaskAdmits).
bool UpperMaskAdmits(const std::wstring& upperMask, const std::wstring& fileName)
{
    // This case also admits names without a dot, which the extension test below turns away.
    if (upperMask == L"*.*") return true;
    size_t dot = fileName.rfind(L'.');
    if (dot == std::wstring::npos) return false;
    // The mask is searched as text, not matched as a wildcard pattern: for "a.txt" the search is
    // for "*.TXT", which is found in "*.DOC;*.TXT". That is why the mask must arrive in upper
    // case.
    return upperMask.find(L'*' + UpperCase(fileName.substr(dot))) != std::wstring::npos;
}

// One directory entry, with the key that orders it as the user's locale sorts names (letter
// case ignored); comparing such keys byte by byte gives the locale's comparison.
struct Entry {
    std::wstring Name;
    // Empty until SortEntries fills it.
    std::string SortKey;
    DWORD Attributes;
    std::uint64_t Size;
    FILETIME LastWrite;
};

// Asks LCMapStringW first for the length and then for the key itself. With LCMAP_SORTKEY the
// length counts bytes, not wide characters, hence the std::string and the cast of its buffer.
// std::string compares its characters as unsigned bytes, which is the order that sort keys are
// made for.
std::string SortKeyOf(const std::wstring& name)
{
    const DWORD flags = LCMAP_SORTKEY | NORM_IGNORECASE;
    int size = LCMapStringW(LOCALE_USER_DEFAULT, flags, name.c_str(), static_cast<int>(name.size()), nullptr, 0);
    std::string key(size > 0 ? static_cast<size_t>(size) : 0, '\0');
    if (size > 0)
        LCMapStringW(LOCALE_USER_DEFAULT, flags, name.c_str(), static_cast<int>(name.size()),
                     reinterpret_cast<LPWSTR>(&key[0]), size);
    return key;
}

// Sorted by name, letter case ignored; of names that sort as equal only the first is kept.
void SortEntries(std::vector<Entry>& entries)
{
    // The keys are made once per entry, so the sort's many comparisons need no further locale
    // calls.
    for (Entry& e : entries) e.SortKey = SortKeyOf(e.Name);
    // Stability keeps entries with equal keys in listing order, so the one that std::unique keeps
    // is the one listed first.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.SortKey < b.SortKey; });
    entries.erase(std::unique(entries.begin(), entries.end(),
                              [](const Entry& a, const Entry& b) { return a.SortKey == b.SortKey; }),
                  entries.end());
}

// The listed folders and files of a folder, from one listing. Folders marked hidden or system
// and names that begin with "." are not folders of the list; every file is a candidate.
void ListFolder(const std::wstring& folder, const std::wstring& upperMask, bool wantFolders, bool wantFiles,
                std::vector<Entry>& folders, std::vector<Entry>& files)
{
    WIN32_FIND_DATAW data;
    // The pattern is appended directly, so the folder must end with a backslash. FindExInfoBasic
    // leaves out the short 8.3 names, which are not used here, and the large fetch saves round
    // trips in big folders.
    UniqueFind find(FindFirstFileExW((folder + L"*.*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                     FIND_FIRST_EX_LARGE_FETCH));
    // A folder that cannot be listed adds no entries, and the caller is not told.
    if (!find) return;
    do {
        const bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (isFolder) {
            // The test for a leading dot also drops the "." and ".." entries. Files pass through
            // the other branch, so hidden files and files with a leading dot can be listed.
            if (!wantFolders || data.cFileName[0] == L'.' ||
                (data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)))
                continue;
        } else if (!wantFiles || !UpperMaskAdmits(upperMask, data.cFileName)) {
            // In a do-while loop, continue goes on to the condition, so FindNextFileW still moves
            // to the next entry.
            continue;
        }
        // The high half is widened before the shift, as a 32-bit value cannot be shifted by 32:
        // high 1 and low 0 give 4294967296 bytes.
        Entry e{data.cFileName, {}, data.dwFileAttributes,
                (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow, data.ftLastWriteTime};
        (isFolder ? folders : files).push_back(std::move(e));
    } while (FindNextFileW(find.get(), &data));
}

// The hourglass for a scope; the cursor before it comes back however the scope ends.
class WaitCursor {
public:
    WaitCursor() : FOld(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
    ~WaitCursor() { SetCursor(FOld); }
    // A copy would set the old cursor a second time when its own scope ends.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    HCURSOR FOld;
};

// With SHGFI_SYSICONINDEX the return value is the handle of the system image list itself. The
// Windows folder merely serves as a path to ask about; the extra flags choose the icon size.
HIMAGELIST SystemImages(UINT extraFlags)
{
    SHFILEINFOW info{};
    return reinterpret_cast<HIMAGELIST>(
        SHGetFileInfoW(WindowsFolder().c_str(), 0, &info, sizeof(info), SHGFI_SYSICONINDEX | extraFlags));
}

}  // namespace

// Gives at most three digits with the unit, cut rather than rounded. 1536 bytes give power 1 and
// 1.5 KB; 1000 bytes have four digits, so they move up to 0.9765625 KB and are cut to "0.97 KB".
std::wstring FormatFileSize(std::uint64_t bytes)
{
    static const wchar_t* const units[] = {L"Byte", L"KB", L"MB", L"GB", L"TB"};
    auto scaled = [bytes](int power) {
        long double value = static_cast<long double>(bytes);
        for (int i = 0; i < power; ++i) value /= 1024;
        return FloatToTextSep(L'.', value);
    };
    // The loop stops at GB, so the single step up below reaches TB at most, the last entry of
    // units.
    int power = 0;
    while (power < 3 && (bytes >> (10 * (power + 1))) >= 1) ++power;
    std::wstring text = scaled(power);
    // Four digits before the point do not fit: one unit up.
    size_t dot = text.find(L'.');
    if ((dot != std::wstring::npos && dot >= 4) || (dot == std::wstring::npos && text.size() > 3)) text = scaled(++power);
    dot = text.find(L'.');
    // With three digits before the point, the point goes too: "123.4" becomes "123", where a cut
    // to four characters would leave "123.".
    if (dot == 3) text.resize(3);
    else if (dot != std::wstring::npos && text.size() > 4) text.resize(4);
    return text + L' ' + units[power];
}

bool MaskAdmits(const std::wstring& mask, const std::wstring& fileName)
{
    return UpperMaskAdmits(mask == L"*.*" ? mask : UpperCase(mask), fileName);
}

// Gives local time as day, month, two-digit year, hour and minute: 5 March 2024, 14:07 becomes
// "05.03.24 14:07" with ":" as separator. A time that cannot be converted gives an empty text.
std::wstring FormatFileTime(const FILETIME& time, const std::wstring& timeSeparator)
{
    FILETIME local;
    SYSTEMTIME t;
    if (!FileTimeToLocalFileTime(&time, &local) || !FileTimeToSystemTime(&local, &t)) return L"";
    wchar_t text[64];
    std::swprintf(text, 64, L"%02u.%02u.%02u %02u%ls%02u", t.wDay, t.wMonth, t.wYear % 100u, t.wHour,
                  timeSeparator.c_str(), t.wMinute);
    return text;
}

std::wstring SystemTimeSeparator()
{
    wchar_t separator[8] = {};
    // The returned count includes the terminating null, so 0 is a failure and 1 an empty
    // separator; both fall back to the colon.
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIME, separator, 8) <= 1) return L":";
    return separator;
}

// ---- TCustomDirFileListView ----

TCustomDirFileListView::TCustomDirFileListView(TComponent* AOwner)
    : TListView(AOwner), FPath(WindowsFolder().substr(0, 1) + L":\\"), FLargeImages(nullptr), FSmallImages(nullptr)
{
    // The handles set here belong to the system's image lists, which must not be destroyed with
    // this control, so sharing is switched on before each handle is set.
    FLargeImages.SetShareImages(true);
    FLargeImages.SetHandle(SystemImages(0));
    FSmallImages.SetShareImages(true);
    FSmallImages.SetHandle(SystemImages(SHGFI_SMALLICON));
    SetLargeImages(&FLargeImages);
    SetSmallImages(&FSmallImages);
    // The order of these columns is tied to FillTexts: the caption fills the first, and its three
    // sub-items follow as size, type and time.
    if (Columns().Count() == 0) {
        static const struct {
            const wchar_t* Caption;
            int Width;
        } columns[] = {{L"Dateiname", 200}, {L"Größe", 100}, {L"Typ", 120}, {L"Geändert am", 120}};
        for (const auto& c : columns) {
            TListColumn* column = Columns().Add();
            column->SetCaption(c.Caption);
            column->SetWidth(c.Width);
        }
    }
    // A paint spends at most this long asking the shell; the rest of the rows follow at once.
    SetDrawBudget(30);
    OnEditing = [this](TObject* sender, TListItem* item, bool& allow) { ItemEditing(sender, item, allow); };
    OnEdited = [this](TObject* sender, TListItem* item, std::wstring& s) { ItemEdited(sender, item, s); };
}

TCustomDirFileListView::~TCustomDirFileListView()
{
    // The window goes before the image lists it shows.
    DestroyHandle();
}

// Every row is made here as a TDirFileListItem, which the static_casts from TListItem throughout
// the class rely on.
std::unique_ptr<TListItem> TCustomDirFileListView::CreateItem() { return std::make_unique<TDirFileListItem>(this); }

bool TCustomDirFileListView::ShowsDrives() const { return SameTextAscii(FPath, DrivesPath); }

// FillList does nothing while the control is loading, so settings made during loading show their
// effect here, in one fill.
void TCustomDirFileListView::Loaded()
{
    TListView::Loaded();
    FillList();
    if (OnPathChange) OnPathChange(this);
}

// FillList also does nothing without a window handle, so a path or mask set earlier reaches the
// list only now.
void TCustomDirFileListView::CreateWnd()
{
    TListView::CreateWnd();
    FillList();
}

// Reads the same folder again, which SetPath would not do for an unchanged path; OnPathChange is
// not called.
void TCustomDirFileListView::UpdatePath() { FillList(); }

void TCustomDirFileListView::SetPath(const std::wstring& value)
{
    if (value == FPath) return;
    FPath = value;
    // Filled before the event, so that a handler finds the list already showing the new path.
    FillList();
    if (OnPathChange) OnPathChange(this);
}

void TCustomDirFileListView::SetMask(const std::wstring& value)
{
    if (value == FMask) return;
    // An empty mask is stored as "*.*", since the search for an extension in an empty text would
    // admit no file.
    FMask = value.empty() ? L"*.*" : value;
    FillList();
}

void TCustomDirFileListView::SetShowFolders(bool value)
{
    if (value == FShowFolders) return;
    FShowFolders = value;
    FillList();
}

void TCustomDirFileListView::SetShowFiles(bool value)
{
    if (value == FShowFiles) return;
    FShowFiles = value;
    FillList();
}

void TCustomDirFileListView::FillList()
{
    if (Loading() || Destroying() || !HandleAllocated()) return;
    WaitCursor wait;
    TUpdateScope<TListItems> update(Items());
    // This discards the old rows, so item pointers must not be used across a fill.
    Items().Clear();
    // Read once per fill and kept, because FillTexts needs it later, when the rows are completed.
    FTimeSeparator = SystemTimeSeparator();
    if (ShowsDrives()) AddDrives();
    else AddFolderEntries();
}

void TCustomDirFileListView::AddDrives()
{
    for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) {
        const std::wstring root = std::wstring(1, letter) + L":\\";
        if (GetDriveTypeW(root.c_str()) == DRIVE_NO_ROOT_DIR) continue;
        SHFILEINFOW info{};
        // Drives are looked up at once and not deferred; CompleteItem and PreviewItem therefore
        // return early for them.
        SHGetFileInfoW(root.c_str(), 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_DISPLAYNAME);
        auto item = static_cast<TDirFileListItem*>(Items().Add());
        item->FKind = dekDrive;
        // The caption may be a display name rather than a path, so the root is kept apart for
        // ItemPath and TargetOf.
        item->FRoot = root;
        item->SetCaption(info.szDisplayName[0] ? std::wstring(info.szDisplayName) : root);
        item->SetImageIndex(info.iIcon);
    }
}

void TCustomDirFileListView::AddFolderEntries()
{
    if (!FShowFolders && !FShowFiles) return;
    std::vector<Entry> folders, files;
    ListFolder(AddBackslash(FPath), FMask == L"*.*" ? FMask : UpperCase(FMask), FShowFolders, FShowFiles, folders, files);
    SortEntries(folders);
    SortEntries(files);
    // Each group is sorted on its own, and all folders come before the files.
    for (auto* group : {&folders, &files}) {
        for (Entry& e : *group) {
            auto item = static_cast<TDirFileListItem*>(Items().Add());
            item->FKind = group == &folders ? dekFolder : dekFile;
            item->FSize = item->FKind == dekFile ? e.Size : 0;
            item->FLastWrite = e.LastWrite;
            item->SetCaption(e.Name);
            // The shell is not asked about the row during the fill, which keeps large folders
            // quick to list; its icon and sub-items come later.
            item->Defer();
        }
    }
}

void TCustomDirFileListView::FillTexts(TDirFileListItem* item, const std::wstring& fileType)
{
    const bool isFile = item->FKind == dekFile;
    // A row can pass through here twice, for its preview and its completion; without clearing, the
    // second pass would append another three texts.
    item->ClearSubItems();
    item->AddSubItem(isFile ? FormatFileSize(item->FSize) : std::wstring());
    item->AddSubItem(isFile ? fileType : std::wstring(FolderTypeName));
    item->AddSubItem(FormatFileTime(item->FLastWrite, FTimeSeparator));
}

void TCustomDirFileListView::CompleteItem(TListItem* listItem)
{
    auto item = static_cast<TDirFileListItem*>(listItem);
    if (item->FKind == dekDrive) return;
    const bool isFile = item->FKind == dekFile;
    SHFILEINFOW info{};
    // A file that the shell cannot describe keeps the generic icon and an empty type.
    SHGetFileInfoW(ItemPath(item).c_str(), 0, &info, sizeof(info), SHGFI_SYSICONINDEX | (isFile ? SHGFI_TYPENAME : 0));
    item->SetImageIndex(info.iIcon);
    FillTexts(item, info.szTypeName);
}

void TCustomDirFileListView::PreviewItem(TListItem* listItem)
{
    // Until the shell has looked at the item itself: the icon of its kind, from the name alone
    // (no disk access), and every text but the file type.
    auto item = static_cast<TDirFileListItem*>(listItem);
    if (item->FKind == dekDrive) return;
    const bool isFile = item->FKind == dekFile;
    SHFILEINFOW info{};
    // With SHGFI_USEFILEATTRIBUTES the shell trusts the given attribute and does not look for the
    // file, so the bare caption is enough.
    SHGetFileInfoW(item->Caption().c_str(), isFile ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_DIRECTORY, &info, sizeof(info),
                   SHGFI_USEFILEATTRIBUTES | SHGFI_SYSICONINDEX);
    item->SetImageIndex(info.iIcon);
    FillTexts(item, std::wstring());
}

std::wstring TCustomDirFileListView::ItemPath(const TListItem* listItem) const
{
    auto item = static_cast<const TDirFileListItem*>(listItem);
    if (item->FKind == dekDrive) return item->FRoot;
    return AddBackslash(FPath) + item->Caption();
}

// Builds the path that Enter or a double click leads to. Enter asks for a trimmed caption, a
// double click takes it as it stands.
std::wstring TCustomDirFileListView::TargetOf(TListItem* listItem, bool trimCaption) const
{
    auto item = static_cast<TDirFileListItem*>(listItem);
    // A drive item leads to its root, whatever name the shell gives the drive.
    if (item->FKind == dekDrive) return item->FRoot;
    return AddBackslash(FPath) + (trimCaption ? Trimmed(item->Caption()) : item->Caption());
}

void TCustomDirFileListView::KeyPress(wchar_t& key)
{
    // While a caption is being edited, Enter belongs to the edit and must not change the folder.
    if (key == L'\r' && !IsEditing())
        if (TListItem* item = ItemFocused()) {
            // The target is a text of its own, as SetPath may clear the rows and this item with
            // them.
            std::wstring target = TargetOf(item, true);
            if (FolderExists(target)) SetPath(target);
        }
    TListView::KeyPress(key);
}

void TCustomDirFileListView::DblClick()
{
    if (TListItem* item = Selected()) {
        std::wstring target = TargetOf(item, false);
        if (FolderExists(target)) {
            SetPath(target);
        } else if (FileExists(target)) {
            std::wstring folder = FolderPart(target);
            // With no verb given, the shell uses the file type's default action; the file's own
            // folder becomes the working directory.
            SideEffects().ShellExecuteFn(Handle(), nullptr, target.c_str(), nullptr, folder.c_str(), SW_SHOWNORMAL);
        }
    }
    TListView::DblClick();
}

bool TCustomDirFileListView::WantsKey(WORD key) const
{
    // Enter moves into the focused folder rather than pressing the form's default button.
    return key == VK_RETURN || TListView::WantsKey(key);
}

// Drive captions are names supplied by the shell, not file names that MoveFileW could change.
void TCustomDirFileListView::ItemEditing(TObject*, TListItem*, bool& AllowEdit) { AllowEdit = !ShowsDrives(); }

// S carries the typed name in and the accepted name out: left alone it stands, set back to the old
// caption it undoes the edit.
void TCustomDirFileListView::ItemEdited(TObject*, TListItem* Item, std::wstring& S)
{
    const std::wstring old = Item->Caption();
    if (!ShowsDrives() && !SameText(S, old) && IsValidFileName(S)) {
        const std::wstring folder = AddBackslash(FPath);
        // MoveFileW does not replace an existing entry, so a name already taken fails here and the
        // old caption returns.
        if (MoveFileW((folder + old).c_str(), (folder + S).c_str())) {
            // Another name may mean another icon and type: asked again when next shown.
            static_cast<TDirFileListItem*>(Item)->Defer();
            return;
        }
    }
    // Reached by unchanged and invalid names, by failed renames and in the drive view.
    S = old;
}
