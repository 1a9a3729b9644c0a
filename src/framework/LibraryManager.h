#pragma once
// Loads one module by name and resolves its entry points; failures are recorded as error
// numbers, never raised:
//   0 no error, 1 an entry point was asked for while no module is loaded, 2 loading the module
//   failed, 3 the module has no entry point of that name.
//
// A module is loaded only from the program's own folder, by its full path (see LibraryPath):
// never through the system's search order, which would take a module of that name from the
// current directory or the PATH and run it inside the program.
#include "framework/Errors.h"
#include "win/Handles.h"

#include <windows.h>
#include <string>

class TLibraryManager : public TObject {
public:
    // Loads the module unless the name is empty.
    explicit TLibraryManager(const std::wstring& DllName);
    // Frees the module.
    ~TLibraryManager() override;

    const std::wstring& DllName() const { return FDllName; }
    // Nothing when the name equals the current one (exact comparison). Otherwise stores it and
    // loads that module (freeing the one loaded), or only frees the module for an empty name.
    void SetDllName(const std::wstring& Value);

    // The entry point of that name (the name converted to 8-bit text for the lookup); false
    // with error 1 (and no address) when no module is loaded, 3 when it has no such entry.
    bool GetProcAddr(const std::wstring& ProcName, FARPROC& ProcAddr);
    // The error number is not 0.
    bool Error() const { return FError.Number() != 0; }
    std::wstring GetLastError() { return FError.LastErrorInfo(); }
    std::int32_t ErrorNumber() const { return FError.Number(); }
    HMODULE DLLHandle() const { return FDLLHandle.get(); }

private:
    void LoadModule();

    TLibraryError FError;
    std::wstring FDllName;
    UniqueModule FDLLHandle;
};

// The full path from which a module of that name is loaded: the folder of the running program
// file and the name. Empty for a name that is not a plain file name (a folder part, a drive,
// wildcards), which is therefore never loaded.
std::wstring LibraryPath(const std::wstring& name);
