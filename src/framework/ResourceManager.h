#pragma once
// Fetches user-interface texts from a language resource library: a module that exports
// "GetResStr" (see TGetResStr). Texts are fetched on every call, never cached.
#include "framework/LibraryManager.h"

#include <windows.h>
#include <cstdint>
#include <memory>
#include <string>

// The entry point "GetResStr" of a language library: writes the text of ResID into Buffer,
// which holds BufSize UTF-16 characters (no terminating zero needed), and returns the number
// of characters written; 0 or less when it has no text for ResID.
using TGetResStr = std::int32_t(WINAPI*)(std::int32_t ResID, wchar_t* Buffer, std::int32_t BufSize);

class TResourceManager : public TObject {
public:
    // Buffer size, in characters, of one lookup; longer texts are cut to it.
    static constexpr std::int32_t MaxTextLength = 4096;

    // No module loaded, no entry bound.
    TResourceManager();
    // Frees the library manager and with it the module.
    ~TResourceManager() override;

    // Loads the library (see TLibraryManager::SetDllName) and binds its "GetResStr"; nothing
    // is bound when the module cannot be loaded or lacks the entry.
    void OpenResourceDll(const std::wstring& fn);
    // Frees the module and unbinds the entry.
    void CloseResourceDll();
    // The text of ResID; empty without a bound entry or when the library has no text for it.
    std::wstring GetResourceStr(std::int32_t ResID);

    TLibraryManager& LibraryManager() { return *FLibraryManager; }
    bool EntryBound() const { return FGetResStr != nullptr; }

private:
    std::unique_ptr<TLibraryManager> FLibraryManager;
    TGetResStr FGetResStr = nullptr;
};
