/*
 * Searches for a folder that passes a write and read test, and asks the user again after each
 * failure. The search picks a base from the registry or the program's location, MakeDataFolder
 * extends and creates it, and the probe alone decides whether it is accepted, which is why
 * creation errors are not reported on the way. A base chosen by the user goes through the same
 * extension and probe. The outcome leaves through the globals DataFolder and StartupOk, so code
 * that relies on either must run after ResolveDataFolder.
 */
#include "launcher/DataFolder.h"

#include "controls/FolderDialogEx.h"
#include "launcher/Globals.h"
#include "util/FileObj.h"
#include "util/ShellUtils.h"
#include "win/Application.h"
#include "win/Exceptions.h"
#include "win/Registry.h"
#include "win/SideEffects.h"

#include <memory>

namespace {

const wchar_t* const AppPathValue = L"AppPath";
const wchar_t* const CommonAppDataValue = L"Common AppData";
constexpr std::int64_t ProbeValue = 5632;

// A text value of an open key; empty when missing or not text. A value that cannot be read
// counts as missing: a damaged setting must not keep the program from starting.
bool ReadTextValue(TRegistry& reg, const std::wstring& name, std::wstring& text)
{
    TRegDataInfo info;
    // The type is checked first, so that ReadString is only tried on text values.
    if (!reg.GetDataInfo(name, info) || (info.RegData != rdString && info.RegData != rdExpandString)) return false;
    try {
        text = reg.ReadString(name);
        return true;
    } catch (const ERegistryException&) {
        return false;
    }
}

bool IsBlank(const std::wstring& text)
{
    // Control characters such as tabs count as blank along with spaces, and so does an empty text.
    for (wchar_t c : text)
        if (c > L' ') return false;
    return true;
}

// A base folder that is worth trying: not blank, and an existing directory as stored.
bool UsableBase(const std::wstring& base) { return !IsBlank(base) && FolderExists(base); }

std::wstring ProgramFolder()
{
    const std::wstring program = ProgramFileName();
    const std::size_t slash = program.find_last_of(L'\\');
    // The backslash stays: "C:\Apps\x.exe" gives "C:\Apps\".
    return slash == std::wstring::npos ? std::wstring() : program.substr(0, slash + 1);
}

// Creates the folder and every missing folder above it.
bool ForceDirectories(const std::wstring& path)
{
    std::wstring folder = RemoveBackslash(path);
    if (folder.empty()) return false;
    if (FolderExists(folder)) return true;
    const std::size_t slash = folder.find_last_of(L'\\');
    if (slash != std::wstring::npos) {
        std::wstring parent = folder.substr(0, slash);
        // For "C:\Data" the cut leaves "C:", which Windows takes as the current directory of that
        // drive; the added backslash makes it the root.
        if (parent.size() == 2 && parent[1] == L':') parent += L'\\';
        // A parent equal to the folder itself would recurse without end, as can happen at a
        // drive's root.
        if (parent.empty() || parent == folder || !ForceDirectories(parent)) return false;
    }
    // The second test accepts a folder that something else created after the check above.
    return CreateDirectoryW(folder.c_str(), nullptr) || FolderExists(folder);
}

void DeleteProbe(const std::wstring& name)
{
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    // DeleteFileW refuses a read-only file, so that attribute is cleared first and the others are
    // kept.
    if (attributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesW(name.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    DeleteFileW(name.c_str());
}

// Lets a unique_ptr release a component through TComponent::Free instead of a plain delete.
struct ComponentFree {
    void operator()(TComponent* component) const { TComponent::Free(component); }
};

}  // namespace

TDataFolderRegistry& DataFolderRegistry()
{
    static TDataFolderRegistry registry{L"Software\\" + MakerName + L"\\" + AppName + L"\\" + AppVersion,
                                        HKEY_LOCAL_MACHINE,
                                        L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"};
    return registry;
}

std::wstring ReadAppSetting(const std::wstring& name, const std::wstring& defaultText)
{
    TRegistry reg(KEY_READ);
    reg.SetRootKey(HKEY_CURRENT_USER);
    if (!reg.OpenKey(DataFolderRegistry().SettingKey, false)) return defaultText;
    std::wstring text;
    return ReadTextValue(reg, name, text) ? text : defaultText;
}

void WriteAppSetting(const std::wstring& name, const std::wstring& text)
{
    TRegistry reg(KEY_READ | KEY_WRITE);
    reg.SetRootKey(HKEY_CURRENT_USER);
    if (!reg.OpenKey(DataFolderRegistry().SettingKey, false)) return;
    // A refused write only means that the choice is not remembered, as without the key.
    try {
        reg.WriteString(name, text);
    } catch (const ERegistryException&) {
    }
}

std::wstring CommonAppDataFolder()
{
    TRegistry reg(KEY_READ);
    reg.SetRootKey(DataFolderRegistry().MachineRoot);
    if (!reg.OpenKey(DataFolderRegistry().MachineKey, false)) return std::wstring();
    std::wstring text;
    return ReadTextValue(reg, CommonAppDataValue, text) ? text : std::wstring();
}

std::wstring MakeDataFolder(const std::wstring& base)
{
    const std::wstring path = AddBackslash(base) + MakerName + L"\\" + AppName + L"\\" + AppVersion + L"\\";
    if (!FolderExists(path)) ForceDirectories(path);
    return path;
}

bool ProbeFile(const std::wstring& name)
{
    // The probe file goes whatever happens below.
    struct Remover {
        const std::wstring& Name;
        // Locals are destroyed in reverse order, so this runs after both file objects are gone, on
        // early returns and exceptions as well.
        ~Remover() { DeleteProbe(Name); }
    } remover{name};
    {
        TFile file(name);
        file.Open(fmOpenWrite | fmShareDenyWrite);  // 33
        file.WriteInt64(ProbeValue);
        // The position is just behind the 8 bytes written, so anything a longer file held beyond
        // them is dropped.
        if (file.IsOpen()) SetEndOfFile(file.Handle());
    }
    if (!FileExists(name)) return false;
    TFile file(name);
    file.Open(fmOpenRead | fmShareDenyNone);  // 64
    const std::int64_t value = file.ReadInt64();
    // The position after the read tells how many bytes arrived.
    const bool eightBytes = file.Pos() == 8;
    file.Close();
    return eightBytes && value == ProbeValue;
}

bool FolderIsWritable(const std::wstring& folder)
{
    wchar_t name[MAX_PATH + 1] = {};
    // With 0 as the unique number the call creates an empty file under a free name, so the file
    // ProbeFile needs exists, and a folder that refuses new files already fails here.
    if (!GetTempFileNameW(folder.c_str(), L"$", 0, name)) return false;
    return ProbeFile(name);
}

bool AskDataFolder(bool& chosenBefore, std::wstring& folder)
{
    if (chosenBefore)
        SideEffects().MessageBoxFn(Application ? Application->ShowOwner() : nullptr,
                                   L"Bitte einen gültigen Applikationspfad wählen!", AppName.c_str(),
                                   MB_ICONWARNING | MB_OK);
    std::unique_ptr<TFolderDialogEx, ComponentFree> dialog(new TFolderDialogEx(nullptr));
    // Cancelling leaves the stored setting, chosenBefore and folder as they were.
    if (!dialog->Execute(L"Applikationspfad wählen", L"", L"")) return false;
    folder = dialog->Folder();
    // The base is stored as chosen, before it is extended or probed. If it then fails, the next
    // round overwrites it with the new choice; if the user gives up instead, it stays and is tried
    // first at the next start.
    WriteAppSetting(AppPathValue, folder);
    chosenBefore = true;
    return true;
}

namespace {

std::wstring FindDataFolder()
{
    bool chosenBefore = false;
    std::wstring candidate;
    const std::wstring appPath = ReadAppSetting(AppPathValue, std::wstring());
    // A usable stored base settles the choice: should its data folder then fail the probe, the
    // user is asked, and the machine's folder and the program's own are not tried.
    if (UsableBase(appPath)) {
        candidate = MakeDataFolder(appPath);
    } else {
        const std::wstring common = CommonAppDataFolder();
        candidate = MakeDataFolder(UsableBase(common) ? common : ProgramFolder());
    }
    // Each round tests the candidate and leaves on success or on cancel; otherwise the new choice
    // becomes the next candidate. The first question comes without the warning, since chosenBefore
    // starts false even when the base came from the stored setting.
    for (;;) {
        if (FolderExists(candidate) && FolderIsWritable(candidate)) return candidate;
        std::wstring chosen;
        if (!AskDataFolder(chosenBefore, chosen)) {
            StartupOk = false;
            // The caller still gets a path, though one that failed the test, so StartupOk has to
            // be checked before the folder is used.
            return candidate;
        }
        candidate = MakeDataFolder(chosen);
    }
}

}  // namespace

std::wstring ResolveDataFolder()
{
    // The global is assigned only once the search has ended, so it keeps its earlier value while
    // the dialogs are open.
    DataFolder = FindDataFolder();
    return DataFolder;
}
