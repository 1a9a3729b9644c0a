// Where the launcher's start-up time goes: runs the launcher's start-up steps in-process, as
// the program does, and prints the milliseconds of each step, from the process's creation to
// the window's first paint (tree, icons and buttons drawn).
//   bench_tree_load.exe [ROOT]      (ROOT "rfCommonPrograms" by default, "rfPrograms", or a folder)
#include "launcher/DataFolder.h"
#include "launcher/Globals.h"
#include "launcher/MainForm.h"
#include "launcher/ProgramTree.h"
#include "launcher/QuickLinks.h"
#include "launcher/Startup.h"
#include "win/Application.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

double NowMs()
{
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Milliseconds between the process's creation and now (system time; coarser than NowMs).
double SinceProcessCreation()
{
    FILETIME created, exited, kernel, user, now;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    GetSystemTimeAsFileTime(&now);
    auto ticks = [](const FILETIME& t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    return static_cast<double>(ticks(now) - ticks(created)) / 10000.0;
}

class Steps {
public:
    Steps() : FLast(NowMs()) { std::printf("%-34s %7.1f ms\n", "process start to main", SinceProcessCreation()); }
    void Mark(const char* step)
    {
        double now = NowMs();
        std::printf("%-34s %7.1f ms\n", step, now - FLast);
        FTotal += now - FLast;
        FLast = now;
        // A mark in a server trace (WINEDEBUG=+server), which the steps' requests fall between.
        GlobalFindAtomW((std::wstring(L"bench-step:") + std::wstring(step, step + std::strlen(step))).c_str());
    }
    double Total() const { return FTotal; }

private:
    double FLast;
    double FTotal = 0;
};

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    std::wstring root = argc > 1 ? argv[1] : L"rfCommonPrograms";
    return TApplication::RunGuarded([&] {
        Steps steps;
        TApplication app;
        steps.Mark("application object");
        return TApplication::RunGuarded([&] {
            ResolveDataFolder();
            CreateSystemImageList();
            steps.Mark("system image list");
            LoadLinkList();
            MainForm = new TMainForm(nullptr);
            steps.Mark("launcher window created");
            HideTaskbarButton(Application->Handle());
            steps.Mark("taskbar button hidden");
            MainForm->SetTreeRoot(root);
            steps.Mark("tree root set");
            MainForm->Show();
            steps.Mark("window shown");
            RedrawWindow(MainForm->ShellTreeView1->Handle(), nullptr, nullptr, RDW_UPDATENOW);
            steps.Mark("tree painted");
            RedrawWindow(MainForm->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
            steps.Mark("rest of the window painted");
            std::printf("%-34s %7.1f ms\n", "main to first paint", steps.Total());
            ExitSequence();
            return 0;
        });
    });
}
