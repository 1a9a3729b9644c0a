/*
 * Loads one DLL from the program's own folder and looks up its exported functions by name. A
 * change of name drops the old module before the new one is tried. Loads and lookups report their
 * outcome to FError, with a different number for each kind of failure.
 */
#include "framework/LibraryManager.h"

#include "util/ShellUtils.h"
#include "win/Application.h"

std::wstring LibraryPath(const std::wstring& name)
{
    if (name.empty() || name == L"." || name == L".." || !IsValidFileName(name)) return std::wstring();
    const std::wstring program = ProgramFileName();
    const std::size_t slash = program.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return std::wstring();
    // With the program at C:\App\main.exe the last slash is at index 6, so the first 7 characters,
    // slash included, precede the name: C:\App\txger.dll.
    return program.substr(0, slash + 1) + name;
}

TLibraryManager::TLibraryManager(const std::wstring& DllName) : FDllName(DllName)
{
    if (!FDllName.empty()) LoadModule();
}

TLibraryManager::~TLibraryManager() = default;

void TLibraryManager::SetDllName(const std::wstring& Value)
{
    if (Value == FDllName) return;
    FDllName = Value;
    if (FDllName.empty())
        FDLLHandle.reset();
    else
        LoadModule();
}

void TLibraryManager::LoadModule()
{
    // Addresses obtained through GetProcAddr belong to the old module and must not be used after
    // this.
    FDLLHandle.reset();
    const std::wstring path = LibraryPath(FDllName);
    // The altered search order makes the module's own dependencies come from its folder too.
    if (!path.empty()) FDLLHandle.reset(LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    FError.MakeError(!FDLLHandle, 2);
}

bool TLibraryManager::GetProcAddr(const std::wstring& ProcName, FARPROC& ProcAddr)
{
    ProcAddr = nullptr;
    if (!FDLLHandle) {
        FError.MakeError(true, 1);
        return false;
    }
    std::string narrow;
    if (!ProcName.empty()) {
        // The explicit length keeps the terminator out of n; c_str() supplies it for
        // GetProcAddress, which takes narrow names only.
        const int n = WideCharToMultiByte(CP_ACP, 0, ProcName.data(), static_cast<int>(ProcName.size()), nullptr, 0,
                                          nullptr, nullptr);
        narrow.resize(static_cast<std::size_t>(n > 0 ? n : 0));
        if (n > 0)
            WideCharToMultiByte(CP_ACP, 0, ProcName.data(), static_cast<int>(ProcName.size()), &narrow[0], n, nullptr,
                                nullptr);
    }
    ProcAddr = GetProcAddress(FDLLHandle.get(), narrow.c_str());
    FError.MakeError(ProcAddr == nullptr, 3);
    return ProcAddr != nullptr;
}
