#include "launcher/ControlPanelItems.h"

#include "launcher/RegistryReading.h"
#include "win/ComPtr.h"
#include "win/ShellNames.h"

#include <shlobj.h>
#include <algorithm>
#include <shlwapi.h>

const wchar_t* const ControlPanelLocation = L"Systemsteuerung";

namespace {

const wchar_t* const ControlPanelFolder = L"::{21EC2020-3AEA-1069-A2DD-08002B30309D}";
const wchar_t* const ListingKind = L"panel";
const wchar_t* const ItemKind = L"panelitem";

std::wstring StampText(const TFileStamp& stamp)
{
    TTextRecord fields;
    AppendStamp(fields, stamp);
    return fields[0] + L"," + fields[1] + L"," + fields[2];
}

// The bytes of an item ID list, its end included, as texts: two hexadecimal digits a byte.
std::wstring HexOf(const std::string& bytes)
{
    static const wchar_t digits[] = L"0123456789abcdef";
    std::wstring hex;
    hex.reserve(bytes.size() * 2);
    for (char b : bytes) {
        const auto v = static_cast<unsigned char>(b);
        hex += digits[v >> 4];
        hex += digits[v & 15];
    }
    return hex;
}

bool BytesOfHex(const std::wstring& hex, std::string& bytes)
{
    auto value = [](wchar_t c) { return c >= L'0' && c <= L'9' ? c - L'0' : c >= L'a' && c <= L'f' ? c - L'a' + 10 : -1; };
    if (hex.size() % 2 != 0) return false;
    bytes.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int high = value(hex[i]), low = value(hex[i + 1]);
        if (high < 0 || low < 0) return false;
        bytes += static_cast<char>(high * 16 + low);
    }
    return true;
}

// Whether the bytes are one whole item ID list: items each of their size, ended by an empty one
// at the very end.
bool IsItemIdList(const std::string& bytes)
{
    size_t at = 0;
    while (at + 2 <= bytes.size()) {
        const size_t size = static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8);
        if (size == 0) return at + 2 == bytes.size();
        if (size < 2 || size > bytes.size() - at) return false;
        at += size;
    }
    return false;
}

TProgramEntry ItemEntry(const std::wstring& name, const std::wstring& parsingName, std::string item)
{
    TProgramEntry entry;
    entry.Kind = TEntryKind::ControlPanelItem;
    entry.Name = name;
    entry.Folder = ControlPanelLocation;
    entry.Path = ControlPanelItemPath(parsingName);
    entry.Item = std::move(item);
    return entry;
}

}  // namespace

std::wstring ControlPanelItemPath(const std::wstring& parsingName)
{
    return std::wstring(ControlPanelFolder) + L"\\" + parsingName;
}

std::wstring TControlPanelItems::SystemFolder()
{
    wchar_t system[MAX_PATH] = {};
    const UINT n = GetSystemDirectoryW(system, MAX_PATH);
    return n > 0 && n < MAX_PATH ? std::wstring(system, n) : std::wstring();
}

std::vector<TWatchedKey> TControlPanelItems::WatchedKeys()
{
    const wchar_t* const nameSpace = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ControlPanel\\NameSpace";
    const wchar_t* const modules = L"Software\\Microsoft\\Windows\\CurrentVersion\\Control Panel\\Cpls";
    return {
        {HKEY_LOCAL_MACHINE, nameSpace, KEY_WOW64_64KEY, true},
        {HKEY_LOCAL_MACHINE, nameSpace, KEY_WOW64_32KEY, true},
        {HKEY_LOCAL_MACHINE, modules, 0, false},
        {HKEY_CURRENT_USER, L"Control Panel\\Cpls", 0, false},
    };
}

std::vector<std::wstring> TControlPanelItems::Dependencies()
{
    std::vector<std::wstring> dependencies{StampText(FileStampOf(SystemFolder()))};
    for (const TWatchedKey& key : WatchedKeys())
        dependencies.push_back(StampText(KeyStampOf(key.Root, key.Path, key.View)));
    dependencies.push_back(std::to_wstring(GetUserDefaultUILanguage()));
    return dependencies;
}

bool TControlPanelItems::Read()
{
    const std::vector<std::wstring> dependencies = Dependencies();
    std::vector<TProgramEntry> entries;
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    {
        ComPtr<IShellFolder> desktop, panel;
        AbsoluteID panelId;
        PIDLIST_RELATIVE parsed = nullptr;
        if (SUCCEEDED(SHGetDesktopFolder(desktop.put())) &&
            SUCCEEDED(desktop->ParseDisplayName(nullptr, nullptr, const_cast<LPWSTR>(ControlPanelFolder), nullptr,
                                                &parsed, nullptr))) {
            panelId.reset(reinterpret_cast<PIDLIST_ABSOLUTE>(parsed));
            ComPtr<IEnumIDList> items;
            if (SUCCEEDED(desktop->BindToObject(parsed, nullptr, IID_IShellFolder, panel.put_void())) &&
                panel->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, items.put()) == S_OK && items) {
                PITEMID_CHILD child = nullptr;
                while (items->Next(1, &child, nullptr) == S_OK) {
                    ChildID owned(child);
                    const std::wstring name = ShellDisplayName(panel.get(), child, SHGDN_NORMAL);
                    const std::wstring parsingName = ShellDisplayName(panel.get(), child, SHGDN_INFOLDER | SHGDN_FORPARSING);
                    AbsoluteID item(ILCombine(panelId.get(), child));
                    if (name.empty() || !item) continue;
                    std::string bytes(reinterpret_cast<const char*>(item.get()), ILGetSize(item.get()));
                    entries.push_back(ItemEntry(name, parsingName.empty() ? name : parsingName, std::move(bytes)));
                }
            }
        }
    }
    if (SUCCEEDED(com)) CoUninitialize();
    const bool changed = !FRead || entries.size() != FEntries.size() ||
                         !std::equal(entries.begin(), entries.end(), FEntries.begin(),
                                     [](const TProgramEntry& a, const TProgramEntry& b) {
                                         return a.Name == b.Name && a.Item == b.Item;
                                     });
    FEntries = std::move(entries);
    FDependencies = dependencies;
    FRead = true;
    return changed;
}

bool TControlPanelItems::Current() const { return FRead && Dependencies() == FDependencies; }

void TControlPanelItems::Save(std::vector<TTextRecord>& records) const
{
    if (!FRead) return;
    TTextRecord listing{ListingKind};
    listing.insert(listing.end(), FDependencies.begin(), FDependencies.end());
    records.push_back(std::move(listing));
    for (const TProgramEntry& e : FEntries)
        records.push_back({ItemKind, e.Name, e.Path.substr(wcslen(ControlPanelFolder) + 1), HexOf(e.Item)});
}

bool TControlPanelItems::Load(const std::vector<TTextRecord>& records)
{
    bool found = false;
    std::vector<std::wstring> dependencies;
    std::vector<TProgramEntry> entries;
    for (const TTextRecord& r : records) {
        if (r.empty()) continue;
        if (r[0] == ListingKind) {
            if (found) return false;
            found = true;
            dependencies.assign(r.begin() + 1, r.end());
        } else if (r[0] == ItemKind) {
            std::string item;
            if (!found || r.size() != 4 || r[1].empty() || r[2].empty() || !BytesOfHex(r[3], item) ||
                !IsItemIdList(item))
                return false;
            entries.push_back(ItemEntry(r[1], r[2], std::move(item)));
        }
    }
    if (!found) return true;  // saved before they were listed: nothing to take
    FDependencies = std::move(dependencies);
    FEntries = std::move(entries);
    FRead = true;
    return true;
}
