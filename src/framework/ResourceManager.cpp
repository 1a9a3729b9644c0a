/*
 * Keeps a function pointer into a loaded module and calls it for each text. The pointer is good
 * only while that module stays loaded, so opening and closing both reset it.
 */
#include "framework/ResourceManager.h"

#include <algorithm>
#include <vector>

TResourceManager::TResourceManager() : FLibraryManager(std::make_unique<TLibraryManager>(std::wstring())) {}

TResourceManager::~TResourceManager() = default;

void TResourceManager::OpenResourceDll(const std::wstring& fn)
{
    FLibraryManager->SetDllName(fn);
    // A repeated name leaves the module loaded, and the entry is then looked up again.
    FGetResStr = nullptr;
    // Without a module the lookup is not tried, so that the error number keeps the cause (2).
    if (!FLibraryManager->DLLHandle()) return;
    FARPROC entry = nullptr;
    FLibraryManager->GetProcAddr(L"GetResStr", entry);
    FGetResStr = reinterpret_cast<TGetResStr>(reinterpret_cast<void*>(entry));
}

void TResourceManager::CloseResourceDll()
{
    FGetResStr = nullptr;
    FLibraryManager->SetDllName(std::wstring());
}

std::wstring TResourceManager::GetResourceStr(std::int32_t ResID)
{
    if (!FGetResStr) return std::wstring();
    std::vector<wchar_t> buffer(MaxTextLength, L'\0');
    const std::int32_t count = FGetResStr(ResID, buffer.data(), MaxTextLength);
    if (count <= 0) return std::wstring();
    // A reported count of 5000 is cut to 4096, so the copy stays inside the buffer.
    return std::wstring(buffer.data(), static_cast<std::size_t>(std::min(count, MaxTextLength)));
}
