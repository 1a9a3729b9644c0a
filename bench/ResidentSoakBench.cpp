// Many showings and hidings of the resident launcher in-process, as its loop runs them, with
// the start-up of the program in front: the process's GDI and USER objects and its memory after
// the first ten runs and after the last. In-process, because where the system gives no object
// counts for a process (Wine), only the process itself can count its handles.
//   bench_resident_soak.exe CYCLES
#include "framework/FormFramework.h"
#include "launcher/Globals.h"
#include "launcher/Resident.h"
#include "launcher/Startup.h"
#include "support/TestSupport.h"
#include "win/Application.h"

#include <cstdio>

int wmain(int argc, wchar_t** argv)
{
    const int cycles = argc > 1 ? _wtoi(argv[1]) : 1000;
    if (cycles < 10) {
        std::fprintf(stderr, "usage: bench_resident_soak CYCLES (at least 10)\n");
        return 2;
    }
    TFormFrameworkScope framework;
    TApplication app;
    StartupPhaseA();
    if (!StartupOk) return 1;
    orbtest::GuiObjectCounts countsTen, countsEnd;
    orbtest::MemoryUse memoryTen, memoryEnd;
    int runs = 0;
    {
        TResident resident;
        resident.OnShown = [&resident] { resident.Toggle(); };
        resident.OnRunEnded = [&] {
            ++runs;
            if (runs == 10) {
                countsTen = orbtest::CountGuiObjects();
                memoryTen = orbtest::ProcessMemory();
            }
            if (runs < cycles) {
                resident.RequestShow();
                return;
            }
            countsEnd = orbtest::CountGuiObjects();
            memoryEnd = orbtest::ProcessMemory();
            resident.RequestQuit();
        };
        resident.RequestShow();
        resident.Run();
    }
    EndOfProcess();
    const double mib = 1024.0 * 1024.0;
    std::printf("%d showings and hidings in-process:\n", runs);
    std::printf("  GDI objects %u after 10, %u at the end; USER objects %u after 10, %u at the end\n", countsTen.Gdi,
                countsEnd.Gdi, countsTen.User, countsEnd.User);
    std::printf("  private memory %.2f MiB after 10, %.2f MiB at the end (%+.2f MiB); working set %.2f -> %.2f MiB\n",
                memoryTen.Private / mib, memoryEnd.Private / mib, (double(memoryEnd.Private) - double(memoryTen.Private)) / mib,
                memoryTen.WorkingSet / mib, memoryEnd.WorkingSet / mib);
    return 0;
}
