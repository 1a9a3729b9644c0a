#include "launcher/DataFolder.h"

#include "launcher/Globals.h"
#include "util/ShellUtils.h"

#include <windows.h>

#include <vector>

namespace {
std::wstring ProgramFolder()
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n < buffer.size()) {
            std::wstring path(buffer.data(), n);
            size_t slash = path.find_last_of(L'\\');
            return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
        }
        buffer.resize(buffer.size() * 2);
    }
}
}  // namespace

void ResolveDataFolder() { DataFolder = AddBackslash(ProgramFolder()); }
