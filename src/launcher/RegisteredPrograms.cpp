#include "launcher/RegisteredPrograms.h"

#include "launcher/RegistryReading.h"
#include "util/ShellUtils.h"
#include "win/Component.h"

#include <algorithm>

namespace {

const wchar_t* const AppPathsKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths";
struct TRegistryView {
    HKEY Root;
    REGSAM View;
};
const TRegistryView Views[] = {
    {HKEY_CURRENT_USER, 0}, {HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY}, {HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY}};
constexpr size_t ViewCount = sizeof(Views) / sizeof(Views[0]);
const wchar_t* const ViewKind = L"appview";
const wchar_t* const RegistrationKind = L"app";

std::wstring Upper(std::wstring text)
{
    if (!text.empty()) CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

std::wstring WithoutQuotes(std::wstring text)
{
    if (text.size() >= 2 && text.front() == L'"' && text.back() == L'"') text = text.substr(1, text.size() - 2);
    return text;
}

std::wstring FolderOf(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring() : RemoveBackslash(path.substr(0, slash + 1));
}

}  // namespace

void TRegisteredPrograms::ReadView(size_t view, TView& now) const
{
    now = TView();
    now.Stamp = KeyStampOf(Views[view].Root, AppPathsKey, Views[view].View);
    const UniqueRegKey key = OpenKeyToRead(Views[view].Root, AppPathsKey, Views[view].View);
    if (!key) return;
    const std::vector<TRegistration>* before = view < FViews.size() ? &FViews[view].Registrations : nullptr;
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        DWORD length = 256;
        FILETIME written{};
        const LONG result = RegEnumKeyExW(key.get(), i, name, &length, nullptr, nullptr, nullptr, &written);
        if (result == ERROR_NO_MORE_ITEMS) break;
        if (result != ERROR_SUCCESS) continue;
        TRegistration r;
        r.Name.assign(name, length);
        r.Written = (static_cast<std::uint64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime;
        bool known = false;
        if (before)
            for (const TRegistration& old : *before)
                if (old.Written == r.Written && old.Name == r.Name) {
                    r.Program = old.Program;
                    known = true;
                }
        if (!known) {
            const UniqueRegKey sub = OpenKeyToRead(key.get(), r.Name);
            if (sub) r.Program = WithoutQuotes(ExpandedText(KeyText(sub.get(), nullptr)));
        }
        if (!r.Program.empty()) now.Registrations.push_back(std::move(r));
    }
}

bool TRegisteredPrograms::Read(bool thorough)
{
    if (FRead && !thorough && Current()) return false;
    bool changed = !FRead;
    std::vector<TView> views(ViewCount);
    for (size_t v = 0; v < ViewCount; ++v) {
        ReadView(v, views[v]);
        if (v < FViews.size()) {
            const auto& a = views[v].Registrations;
            const auto& b = FViews[v].Registrations;
            changed = changed || a.size() != b.size() ||
                      !std::equal(a.begin(), a.end(), b.begin(), [](const TRegistration& x, const TRegistration& y) {
                          return x.Name == y.Name && x.Program == y.Program;
                      });
        }
    }
    FViews = std::move(views);
    FRead = true;
    if (changed) MakeEntries();
    return changed;
}

std::vector<TWatchedKey> TRegisteredPrograms::WatchedKeys()
{
    std::vector<TWatchedKey> keys;
    for (const TRegistryView& view : Views) keys.push_back({view.Root, AppPathsKey, view.View, true});
    return keys;
}

bool TRegisteredPrograms::Current() const
{
    if (!FRead || FViews.size() != ViewCount) return false;
    for (size_t v = 0; v < ViewCount; ++v)
        if (KeyStampOf(Views[v].Root, AppPathsKey, Views[v].View) != FViews[v].Stamp) return false;
    return true;
}

void TRegisteredPrograms::MakeEntries()
{
    FEntries.clear();
    FByName.clear();
    for (const TView& view : FViews)
        for (const TRegistration& r : view.Registrations) {
            const std::wstring key = Upper(r.Name);
            if (FByName.count(key)) continue;
            FByName.emplace(key, FEntries.size());
            TProgramEntry entry;
            entry.Kind = TEntryKind::RegisteredProgram;
            entry.Name = r.Name;
            entry.Location = FolderOf(r.Program);
            entry.Path = r.Program;
            FEntries.push_back(std::move(entry));
        }
}

std::wstring TRegisteredPrograms::Find(const std::wstring& name) const
{
    auto found = FByName.find(Upper(name));
    if (found == FByName.end()) found = FByName.find(Upper(name + L".exe"));
    return found == FByName.end() ? std::wstring() : FEntries[found->second].Path;
}

void TRegisteredPrograms::Save(std::vector<TTextRecord>& records) const
{
    if (!FRead) return;
    for (size_t v = 0; v < FViews.size(); ++v) {
        TTextRecord record{ViewKind, NumberField(v)};
        AppendStamp(record, FViews[v].Stamp);
        records.push_back(std::move(record));
        for (const TRegistration& r : FViews[v].Registrations)
            records.push_back({RegistrationKind, NumberField(v), r.Name, r.Program, NumberField(r.Written)});
    }
}

bool TRegisteredPrograms::Load(const std::vector<TTextRecord>& records)
{
    std::vector<TView> views;
    for (const TTextRecord& r : records) {
        std::uint64_t v = 0;
        if (r.empty() || (r[0] != ViewKind && r[0] != RegistrationKind)) continue;
        if (r.size() < 2 || !ReadNumberField(r[1], v)) return false;
        if (r[0] == ViewKind) {
            TView view;
            if (v != views.size() || v >= ViewCount || r.size() != 5 || !ReadStamp(r, 2, view.Stamp)) return false;
            views.push_back(std::move(view));
        } else {
            TRegistration reg;
            if (views.empty() || v != views.size() - 1 || r.size() != 5 || r[2].empty() || r[3].empty() ||
                !ReadNumberField(r[4], reg.Written))
                return false;
            reg.Name = r[2];
            reg.Program = r[3];
            views.back().Registrations.push_back(std::move(reg));
        }
    }
    if (views.empty()) return true;  // saved before they were read: nothing to take
    if (views.size() != ViewCount) return false;
    FViews = std::move(views);
    FRead = true;
    MakeEntries();
    return true;
}
