// Fills a folder with a Start menu of a given size for the start-up benchmark: shortcuts in the
// folder itself and in numbered subfolders, each to one of a few system programs.
//   bench_make_menu.exe FOLDER TOP_SHORTCUTS SUBFOLDERS SHORTCUTS_PER_SUBFOLDER
// The folder must exist and should be empty. Each shortcut target is saved once as a real
// shortcut and copied from there, so that a large menu is made in seconds.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::wstring SystemFolder()
{
    wchar_t path[MAX_PATH] = {};
    GetSystemDirectoryW(path, MAX_PATH);
    return path;
}

bool SaveShortcut(const std::wstring& linkPath, const std::wstring& target)
{
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return false;
    link->SetPath(target.c_str());
    IPersistFile* file = nullptr;
    bool ok = SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)));
    if (ok) {
        ok = SUCCEEDED(file->Save(linkPath.c_str(), TRUE));
        file->Release();
    }
    link->Release();
    return ok;
}

std::wstring Numbered(const wchar_t* stem, int number)
{
    return std::wstring(stem) + L" " + std::to_wstring(number);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: bench_make_menu FOLDER TOP_SHORTCUTS SUBFOLDERS SHORTCUTS_PER_SUBFOLDER\n");
        return 2;
    }
    std::wstring folder = argv[1];
    int top = _wtoi(argv[2]), subfolders = _wtoi(argv[3]), perSubfolder = _wtoi(argv[4]);
    if (CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED) < 0) return 1;

    // The templates live in the temporary folder, not in the menu.
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const wchar_t* targets[] = {L"notepad.exe", L"cmd.exe", L"winver.exe", L"taskmgr.exe", L"control.exe"};
    std::vector<std::wstring> templates;
    for (const wchar_t* target : targets) {
        std::wstring path = std::wstring(temp) + L"bench-menu-" + target + L".lnk";
        if (!SaveShortcut(path, SystemFolder() + L"\\" + target)) {
            std::fprintf(stderr, "cannot save a shortcut in %ls\n", temp);
            return 1;
        }
        templates.push_back(path);
    }
    size_t next = 0;
    auto addShortcut = [&](const std::wstring& path) {
        bool ok = CopyFileW(templates[next % templates.size()].c_str(), path.c_str(), FALSE) != 0;
        ++next;
        return ok;
    };

    bool ok = true;
    for (int i = 1; i <= top && ok; ++i) ok = addShortcut(folder + L"\\" + Numbered(L"Programm", i) + L".lnk");
    for (int f = 1; f <= subfolders && ok; ++f) {
        std::wstring sub = folder + L"\\" + Numbered(L"Gruppe", f);
        ok = CreateDirectoryW(sub.c_str(), nullptr) != 0;
        for (int i = 1; i <= perSubfolder && ok; ++i)
            ok = addShortcut(sub + L"\\" + Numbered(L"Programm", i) + L".lnk");
    }
    for (const std::wstring& path : templates) DeleteFileW(path.c_str());
    CoUninitialize();
    if (!ok) {
        std::fprintf(stderr, "cannot fill %ls\n", folder.c_str());
        return 1;
    }
    return 0;
}
