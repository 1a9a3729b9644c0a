#include "win/ShellNames.h"

#include "win/Component.h"

#include <shlwapi.h>

#include <algorithm>

namespace {
// Room for "\desktop.ini" and the terminator after a folder path.
constexpr size_t DesktopIniRoom = 13;

std::wstring DesktopIniOf(const std::wstring& folder) { return folder + L"\\desktop.ini"; }

// The keys of the desktop.ini's [LocalizedFileNames] section: file names of the folder.
std::vector<std::wstring> LocalizedFileNames(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    const std::wstring ini = DesktopIniOf(folder);
    std::vector<wchar_t> section(4096);
    for (;;) {
        DWORD length = GetPrivateProfileSectionW(L"LocalizedFileNames", section.data(),
                                                 static_cast<DWORD>(section.size()), ini.c_str());
        if (length + 2 < section.size() || section.size() >= 1u << 20) break;
        section.assign(section.size() * 4, L'\0');  // cut short: read again with more room
    }
    for (const wchar_t* entry = section.data(); *entry; entry += wcslen(entry) + 1) {
        std::wstring key(entry);
        key.resize(std::min(key.size(), key.find(L'=')));
        while (!key.empty() && key.back() == L' ') key.pop_back();
        names.push_back(key);
    }
    return names;
}
}  // namespace

bool MayHaveDesktopIni(const std::wstring& folder)
{
    if (folder.empty() || folder.size() + DesktopIniRoom > MAX_PATH) return true;
    return GetFileAttributesW(DesktopIniOf(folder).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring ShellDisplayName(IShellFolder* folder, PCUITEMID_CHILD child, SHGDNF flags)
{
    STRRET ret{};
    if (FAILED(folder->GetDisplayNameOf(child, flags, &ret))) return {};
    wchar_t* text = nullptr;
    if (FAILED(StrRetToStrW(&ret, child, &text)) || !text) return {};
    std::wstring name = text;
    CoTaskMemFree(text);
    return name;
}

std::wstring ShellDisplayNameOfPath(const std::wstring& path)
{
    PIDLIST_ABSOLUTE raw = nullptr;
    SFGAOF unused = 0;
    if (FAILED(SHParseDisplayName(path.c_str(), nullptr, &raw, 0, &unused)) || !raw) return {};
    std::wstring name;
    IShellFolder* parent = nullptr;
    PCUITEMID_CHILD last = nullptr;
    if (SUCCEEDED(SHBindToParent(raw, IID_IShellFolder, reinterpret_cast<void**>(&parent), &last)) && parent) {
        name = ShellDisplayName(parent, last, SHGDN_INFOLDER);
        parent->Release();
    }
    CoTaskMemFree(raw);
    return name;
}

namespace {
bool EndsWithLnk(const std::wstring& text)
{
    return text.size() >= 4 && CompareStringOrdinal(text.c_str() + text.size() - 4, 4, L".lnk", 4, TRUE) == CSTR_EQUAL;
}
}  // namespace

std::wstring ShortcutDisplayName(std::wstring name, const std::wstring& path)
{
    if (name.size() > 4 && EndsWithLnk(name) && EndsWithLnk(path)) name.resize(name.size() - 4);
    return name;
}

TFolderNames::TFolderNames(const std::wstring& folderPath) : FRules(&FOwnRules)
{
    if (folderPath.empty() || folderPath.size() + DesktopIniRoom > MAX_PATH) return;
    FFolderPath = folderPath;
    if (MayHaveDesktopIni(folderPath)) FLocalized = LocalizedFileNames(folderPath);
}

TFolderNames::TFolderNames(const std::wstring& folderPath, TExtensionRules& rules, bool mayHaveDesktopIni)
    : FRules(&rules)
{
    if (folderPath.empty() || folderPath.size() + DesktopIniRoom > MAX_PATH) return;
    FFolderPath = folderPath;
    if (mayHaveDesktopIni) FLocalized = LocalizedFileNames(folderPath);
}

std::wstring TFolderNames::FileNameOf(IShellFolder* folder, PCUITEMID_CHILD child, ULONG attributes) const
{
    if (FFolderPath.empty() || !(attributes & SFGAO_FILESYSTEM)) return {};
    std::wstring file = ShellDisplayName(folder, child, SHGDN_INFOLDER | SHGDN_FORPARSING);
    if (file.find_first_of(L"\\/:") != std::wstring::npos) return {};
    return file;
}

std::wstring TFolderNames::PathOf(const std::wstring& fileName) const
{
    return fileName.empty() ? std::wstring() : FFolderPath + L"\\" + fileName;
}

bool TFolderNames::NamedByDesktopIni(const std::wstring& fileName) const
{
    return std::any_of(FLocalized.begin(), FLocalized.end(),
                       [&fileName](const std::wstring& name) { return SameText(name, fileName); });
}

std::wstring TFolderNames::NameOf(IShellFolder* folder, PCUITEMID_CHILD child, ULONG attributes,
                                  const std::wstring& file)
{
    return NameOf(attributes, file, [&] { return ShellDisplayName(folder, child, SHGDN_INFOLDER); });
}

std::wstring TFolderNames::NameOf(ULONG attributes, const std::wstring& file,
                                  const std::function<std::wstring()>& askShell)
{
    if (file.empty() || (attributes & SFGAO_FOLDER) || NamedByDesktopIni(file)) return askShell();
    const size_t stem = static_cast<size_t>(PathFindExtensionW(file.c_str()) - file.c_str());
    if (stem == 0) return askShell();
    return FRules->NameOf(attributes, file, stem, askShell);
}

std::wstring TExtensionRules::NameOf(ULONG attributes, const std::wstring& file, size_t stem,
                                     const std::function<std::wstring()>& askShell)
{
    const ULONG kind = attributes & (SFGAO_STREAM | SFGAO_LINK);
    const wchar_t* extension = file.c_str() + stem;
    // The files of a folder mostly share one kind and extension: the rule found last is tried
    // first, without a key to make and look up.
    auto rule = FLast;
    if (rule == FRules.end() || rule->first.first != kind || rule->first.second != extension) {
        rule = FRules.find(TKey(kind, extension));
        if (rule == FRules.end()) {
            std::wstring name = askShell();
            TRule learnt = TRule::AskShell;
            if (name == file) learnt = TRule::Shown;
            else if (stem < file.size() && name.size() == stem && file.compare(0, stem, name) == 0)
                learnt = TRule::Hidden;
            FLast = FRules.emplace(TKey(kind, extension), learnt).first;
            return name;
        }
        FLast = rule;
    }
    switch (rule->second) {
    case TRule::Shown: return file;
    case TRule::Hidden: return file.substr(0, stem);
    default: return askShell();
    }
}
