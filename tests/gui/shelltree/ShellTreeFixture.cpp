/*
 * Builds real folders, shortcuts, files and program copies below a programs folder of the start
 * menu, and a shown form to hold the tree. The constructor creates a uniquely named folder, the
 * Add methods fill it by relative path and return the full path, and the destructor deletes it. A
 * failed creation, save or program copy throws std::runtime_error.
 */
#include "ShellTreeFixture.h"

#include "support/TestSupport.h"
#include "win/Application.h"

#include <objbase.h>
#include <shlobj.h>

#include <stdexcept>

namespace shelltree {

std::wstring ProgramsFolder(int csidl)
{
    wchar_t path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)))
        throw std::runtime_error("no programs folder");
    return path;
}

StartMenuFolder::StartMenuFolder(int csidl)
{
    // S_FALSE, for COM already initialized on this thread, also counts as success and needs its
    // own CoUninitialize; a failed call must not be balanced.
    FComInitialized = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    static int counter = 0;
    // In process 4120 the second fixture is "Tree Fixture 4120-2", so neither parallel processes
    // nor fixtures within one process collide.
    FName = L"Tree Fixture " + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
    std::wstring programs = ProgramsFolder(csidl);
    // The result is ignored because an existing folder is reported as an error; a missing parent
    // makes CreateDirectoryW below fail.
    SHCreateDirectoryExW(nullptr, programs.c_str(), nullptr);
    FPath = programs + L"\\" + FName;
    if (!CreateDirectoryW(FPath.c_str(), nullptr)) throw std::runtime_error("fixture folder not created");
}

StartMenuFolder::~StartMenuFolder()
{
    orbtest::DeleteTree(FPath);
    if (FComInitialized) CoUninitialize();
}

std::wstring StartMenuFolder::AddFolder(const std::wstring& relative)
{
    std::wstring path = FPath + L"\\" + relative;
    // Creates the last level only, so add "Ordner" before "Ordner\Tiefer".
    if (!CreateDirectoryW(path.c_str(), nullptr)) throw std::runtime_error("folder not created");
    return path;
}

std::wstring StartMenuFolder::AddShortcut(const std::wstring& relative)
{
    std::wstring path = FPath + L"\\" + relative;
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    std::wstring target = std::wstring(system) + L"\\notepad.exe";
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        throw std::runtime_error("no shell link object");
    link->SetPath(target.c_str());
    IPersistFile* file = nullptr;
    HRESULT hr = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
    if (SUCCEEDED(hr)) {
        hr = file->Save(path.c_str(), TRUE);
        file->Release();
    }
    // Released before the check, so a failed save does not leak the link.
    link->Release();
    if (FAILED(hr)) throw std::runtime_error("shortcut not saved");
    return path;
}

std::wstring StartMenuFolder::AddFile(const std::wstring& relative, DWORD attributes)
{
    std::wstring path = FPath + L"\\" + relative;
    orbtest::WriteFileBytes(path, "x");
    SetFileAttributesW(path.c_str(), attributes);
    return path;
}

std::wstring StartMenuFolder::AddProgram(const std::wstring& relative)
{
    std::wstring path = FPath + L"\\" + relative;
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    // TRUE makes the copy fail if the name is already taken.
    if (!CopyFileW((std::wstring(system) + L"\\notepad.exe").c_str(), path.c_str(), TRUE))
        throw std::runtime_error("program not copied");
    return path;
}

void FormFree::operator()(TForm* form) const { TComponent::Free(form); }

FormPtr ShownForm(int clientWidth, int clientHeight)
{
    // Without an owner, the form is freed by FormPtr alone.
    FormPtr form(new TForm(nullptr));
    form->SetClientSize(clientWidth, clientHeight);
    form->FinishCreate();
    form->Show();
    Application->ProcessMessages();
    return form;
}

}  // namespace shelltree
