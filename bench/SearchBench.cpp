// How long finding a program by typing takes, in-process: starts the launcher as the program
// does, with ROOT as the tree's folder, shows it, and types TEXT into it one character at a time
// through the window's key handlers (a blank as its key, as the keyboard gives it). For each
// character it prints the milliseconds until the result list was computed, until it was
// painted (the window's update done), and until the icons of the rows drawn were there too (they
// are looked up when nothing else waits); the first character includes reading the Start menu.
// One line per character:
//   char N: computed X ms, painted Y ms, icons Z ms, rows R
// After the typing, the first character's parts apart: reading the Programs folders as the
// search reads them, folding and ordering the names, and the first search; and the floor of
// the reading, the same folders listed bare (no names made, nothing kept), measured just before
// and just after the reading and averaged, so that a change of load weighs on both alike:
//   parts: read X ms, index Y ms, find Z ms (E entries, F found), floor W ms
// Each step is marked in a server trace (WINEDEBUG=+server) by a find_atom request named
// "bench-step:...", so that the server round trips of each can be counted.
// With IDLE, the launcher is left idle that many milliseconds after its first paint before the
// first character, as a user pauses before typing: the launcher reads the Programs folders ahead
// meanwhile, and the first character only checks that they are unchanged.
// With --without-sources the search has only the Start menu and the quick links (no programs on
// the search path or registered, no Control Panel items, no command row), as before them; the
// parts line then has the reading of those sources apart too, without their cache:
//   sources: path and registered X ms, Control Panel Y ms (N entries)
//   bench_search.exe ROOT TEXT [IDLE] [--without-sources]
#include "controls/SearchResultList.h"
#include "launcher/DataFolder.h"
#include "launcher/UserFolder.h"
#include "launcher/ProgramEntries.h"
#include "launcher/Globals.h"
#include "launcher/MainForm.h"
#include "launcher/ProgramSearch.h"
#include "launcher/ProgramTree.h"
#include "launcher/QuickLinks.h"
#include "launcher/SearchSources.h"
#include "launcher/Startup.h"
#include "util/SearchMatch.h"
#include "win/Application.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

double NowMs()
{
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void Mark(const std::wstring& step) { GlobalFindAtomW((L"bench-step:" + step).c_str()); }

// The folder and the folders below it that the search reads (hidden ones, junctions, symbolic
// links and those below the depth limit left out), listed and nothing else: the number of
// items listed.
size_t ListBare(const std::wstring& path, int depth)
{
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileExW((path + L"\\*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                   FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) return 0;
    size_t count = 0;
    do {
        const wchar_t* name = data.cFileName;
        if (name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0))) continue;
        ++count;
        const DWORD skipped = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_REPARSE_POINT;
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(data.dwFileAttributes & skipped) &&
            depth < MaxEntryDepth)
            count += ListBare(path + L"\\" + name, depth + 1);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return count;
}

double Floor(const std::vector<std::wstring>& folders)
{
    const double start = NowMs();
    for (const std::wstring& folder : folders)
        if (!folder.empty()) ListBare(folder, 0);
    return NowMs() - start;
}

// Prints the parts of the first character, each apart.
void PrintParts(const std::wstring& root, const std::wstring& text)
{
    const std::vector<std::wstring> folders = SearchedProgramsFolders(root);
    Mark(L"floor");
    const double floorBefore = Floor(folders);
    Mark(L"read");
    double t0 = NowMs();
    TProgramEntryLister lister;
    for (size_t i = 0; i < folders.size(); ++i) lister.AddProgramsFolder(folders[i], i == 0);
    double t1 = NowMs();
    Mark(L"floor-again");
    const double floorAfter = Floor(folders);
    Mark(L"index");
    double t2 = NowMs();
    TSearchIndex index;
    index.Assign(lister.Entries());
    double t3 = NowMs();
    size_t found = index.Find(text.substr(0, 1)).size();
    double t4 = NowMs();
    Mark(L"parts-done");
    std::printf("parts: read %.2f ms, index %.2f ms, find %.2f ms (%zu entries, %zu found), floor %.2f ms\n", t1 - t0,
                t3 - t2, t4 - t3, index.Count(), found, (floorBefore + floorAfter) / 2);
}

// Prints the reading of the other sources apart, without a cache.
void PrintSources()
{
    TSearchSources sources(L"");
    Mark(L"sources");
    const double t0 = NowMs();
    sources.Refresh();
    const double t1 = NowMs();
    Mark(L"panel");
    sources.ReadPanel();
    const double t2 = NowMs();
    Mark(L"sources-done");
    std::printf("sources: path and registered %.2f ms, Control Panel %.2f ms (%zu entries)\n", t1 - t0, t2 - t1,
                sources.Entries().size());
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    const bool without = argc >= 4 && std::wstring(argv[argc - 1]) == L"--without-sources";
    if (without) --argc;
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: bench_search ROOT TEXT [IDLE] [--without-sources]\n");
        return 2;
    }
    const std::wstring root = argv[1], text = argv[2];
    const double idle = argc == 4 ? _wtof(argv[3]) : 0;
    return TApplication::RunGuarded([&] {
        TApplication app;
        return TApplication::RunGuarded([&] {
            ResolveDataFolder();
            ResolveUserFolder(LocalAppDataFolder());
            CreateSystemImageList();
            LoadLinkList();
            MainForm = new TMainForm(nullptr);
            if (without) MainForm->SearchNeeded().SetMoreSources(false);
            HideTaskbarButton(Application->Handle());
            MainForm->SetTreeRoot(root);
            MainForm->Show();
            Application->ProcessMessages();
            RedrawWindow(MainForm->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
            if (GetActiveWindow() != MainForm->Handle()) {
                std::fprintf(stderr, "the launcher window is not active\n");
                return 1;
            }
            for (const double until = NowMs() + idle; NowMs() < until;) {
                MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
                Application->ProcessMessages();
            }
            int n = 0;
            for (wchar_t c : text) {
                Mark(L"char-" + std::to_wstring(n + 1));
                const double start = NowMs();
                if (c == L' ') {
                    WORD key = VK_SPACE;
                    MainForm->FormKeyDown(MainForm, key, 0);
                } else {
                    wchar_t ch = c;
                    MainForm->FormKeyPress(MainForm, ch);
                }
                const double computed = NowMs();
                TProgramSearch* search = MainForm->Search();
                if (!search || !search->List()) {
                    std::fprintf(stderr, "no search started\n");
                    return 1;
                }
                TSearchResultList* list = search->List();
                Mark(L"paint-" + std::to_wstring(n + 1));
                RedrawWindow(list->Handle(), nullptr, nullptr, RDW_UPDATENOW);
                const double painted = NowMs();
                Mark(L"icons-" + std::to_wstring(n + 1));
                // The icons of the rows drawn come when nothing else waits, as while typing.
                while (list->IconsPending()) {
                    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
                    Application->ProcessMessages();
                }
                RedrawWindow(list->Handle(), nullptr, nullptr, RDW_UPDATENOW);
                const double icons = NowMs();
                std::printf("char %d: computed %.2f ms, painted %.2f ms, icons %.2f ms, rows %d\n", ++n,
                            computed - start, painted - start, icons - start, search->ResultCount());
            }
            Mark(L"typed");
            PrintParts(root, text);
            if (without) PrintSources();
            ExitSequence();
            return 0;
        });
    });
}
