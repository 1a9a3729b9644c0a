// How long finding a program by typing takes, in-process: starts the launcher as the program
// does, with ROOT as the tree's folder, shows it, and types TEXT into it one character at a time
// through the window's key handlers (a blank as its key, as the keyboard gives it). For each
// character it prints the milliseconds until the result list was computed, until it was
// painted (the window's update done), and until the icons of the rows drawn were there too (they
// are looked up when nothing else waits); the first character includes reading the Start menu.
// One line per character:
//   char N: computed X ms, painted Y ms, icons Z ms, rows R
//   bench_search.exe ROOT TEXT
#include "launcher/DataFolder.h"
#include "launcher/ProgramEntries.h"
#include "launcher/Globals.h"
#include "launcher/MainForm.h"
#include "launcher/ProgramSearch.h"
#include "launcher/ProgramTree.h"
#include "launcher/QuickLinks.h"
#include "launcher/SearchResultList.h"
#include "launcher/Startup.h"
#include "util/SearchMatch.h"
#include "win/Application.h"

#include <cstdio>
#include <string>

namespace {

double NowMs()
{
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_search ROOT TEXT\n");
        return 2;
    }
    const std::wstring root = argv[1], text = argv[2];
    return TApplication::RunGuarded([&] {
        TApplication app;
        return TApplication::RunGuarded([&] {
            ResolveDataFolder();
            CreateSystemImageList();
            LoadLinkList();
            {
                // Where the first character's time goes, apart: reading the folder, folding and
                // ordering the names, and the first search.
                double t0 = NowMs();
                TProgramEntryLister lister;
                lister.AddProgramsFolder(TCustomShellTreeView::RootFolderPath(root), true);
                double t1 = NowMs();
                std::vector<TSearchIndex::TEntry> texts;
                for (const TProgramEntry& e : lister.Entries()) texts.push_back({e.Name, e.Folder});
                TSearchIndex index;
                index.Assign(texts);
                double t2 = NowMs();
                size_t found = index.Find(text.substr(0, 1)).size();
                double t3 = NowMs();
                std::printf("parts: read %.2f ms, index %.2f ms, find %.2f ms (%zu entries, %zu found)\n", t1 - t0,
                            t2 - t1, t3 - t2, texts.size(), found);
            }
            MainForm = new TMainForm(nullptr);
            HideTaskbarButton(Application->Handle());
            MainForm->SetTreeRoot(root);
            MainForm->Show();
            Application->ProcessMessages();
            RedrawWindow(MainForm->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
            if (GetActiveWindow() != MainForm->Handle()) {
                std::fprintf(stderr, "the launcher window is not active\n");
                return 1;
            }
            int n = 0;
            for (wchar_t c : text) {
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
                RedrawWindow(list->Handle(), nullptr, nullptr, RDW_UPDATENOW);
                const double painted = NowMs();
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
            ExitSequence();
            return 0;
        });
    });
}
