// Measures how long a program takes from process start to its top-level window of a given
// class being visible, and to that window being painted (no window of it waits for a paint
// any more), for a program and one or more baseline programs. The programs start in turns
// within each run, so that all of them see the same machine load, the order turning from run to
// run. Prints the medians, the ratios of the program's medians to each baseline's, and the
// median peak working sets.
//   bench_startup.exe RUNS PROGRAM.exe CLASS BASELINE.exe CLASS [BASELINE.exe CLASS ...]
#include "BenchSupport.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Search {
    DWORD ProcessId;
    const wchar_t* Class;
    HWND Found = nullptr;
    static BOOL CALLBACK Visit(HWND wnd, LPARAM data)
    {
        auto self = reinterpret_cast<Search*>(data);
        DWORD pid = 0;
        GetWindowThreadProcessId(wnd, &pid);
        wchar_t cls[128] = {};
        GetClassNameW(wnd, cls, 128);
        if (pid == self->ProcessId && lstrcmpW(cls, self->Class) == 0 && IsWindowVisible(wnd)) {
            self->Found = wnd;
            return FALSE;
        }
        return TRUE;
    }
};

struct Start {
    double Visible = -1;  // milliseconds from CreateProcess to the window being visible
    double Painted = -1;  // ... to the window and its children being painted
    double PeakWorkingSetMiB = 0;
    std::wstring Failure;  // why no time was taken
};

double Since(const LARGE_INTEGER& start)
{
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
}

Start TimeToWindow(const std::wstring& program, const wchar_t* windowClass)
{
    Start result;
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    LARGE_INTEGER start;
    QueryPerformanceCounter(&start);
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        result.Failure = L"not started, error " + std::to_wstring(GetLastError());
        return result;
    }
    Search search{pi.dwProcessId, windowClass};
    while (Since(start) < 30000) {
        EnumWindows(Search::Visit, reinterpret_cast<LPARAM>(&search));
        if (search.Found) break;
        if (WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0) break;  // ended without a window
        Sleep(1);
    }
    if (search.Found) {
        result.Visible = Since(start);
        // A sent message returns once the program's thread takes messages again; painting
        // follows when no other message waits.
        while (Since(start) < 30000) {
            SendMessageTimeoutW(search.Found, WM_NULL, 0, 0, SMTO_NORMAL, 10000, nullptr);
            if (!PaintPending(search.Found)) {
                result.Painted = Since(start);
                break;
            }
            Sleep(1);
        }
        PROCESS_MEMORY_COUNTERS memory{};
        memory.cb = sizeof(memory);
        if (GetProcessMemoryInfo(pi.hProcess, &memory, sizeof(memory)))
            result.PeakWorkingSetMiB = static_cast<double>(memory.PeakWorkingSetSize) / (1024.0 * 1024.0);
        PostMessageW(search.Found, WM_CLOSE, 0, 0);
    }
    if (result.Visible < 0 || result.Painted < 0) {
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(pi.hProcess, &code);
        result.Failure = std::wstring(result.Visible < 0 ? L"no visible window" : L"never painted") +
                         (code == STILL_ACTIVE ? L", still running" : L", ended with code " + std::to_wstring(code));
    }
    if (WaitForSingleObject(pi.hProcess, 15000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return result;
}

std::wstring BaseName(const std::wstring& path)
{
    size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

struct Program {
    std::wstring Path;
    const wchar_t* Class;
    std::vector<double> Visible, Painted, Peak;
};

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 6 || argc % 2 != 0) {
        std::fprintf(stderr, "usage: bench_startup RUNS PROGRAM CLASS BASELINE CLASS [BASELINE CLASS ...]\n");
        return 2;
    }
    int runs = _wtoi(argv[1]);
    std::vector<Program> programs;
    for (int i = 2; i + 1 < argc; i += 2) programs.push_back(Program{argv[i], argv[i + 1], {}, {}, {}});

    for (int run = 1; run <= runs; ++run) {
        std::printf("run %2d:", run);
        // The order turns by one place from run to run, so that each program starts as often
        // in each place of a turn: a place that the machine favours favours none of them.
        for (size_t k = 0; k < programs.size(); ++k) {
            Program& p = programs[(k + static_cast<size_t>(run)) % programs.size()];
            Start s = TimeToWindow(p.Path, p.Class);
            if (s.Visible < 0 || s.Painted < 0) {
                std::fprintf(stderr, "\nrun %d: no painted window of %ls (%ls)\n", run, BaseName(p.Path).c_str(),
                             s.Failure.c_str());
                return 1;
            }
            p.Visible.push_back(s.Visible);
            p.Painted.push_back(s.Painted);
            p.Peak.push_back(s.PeakWorkingSetMiB);
            std::printf("  %ls %.0f/%.0f ms", BaseName(p.Path).c_str(), s.Visible, s.Painted);
        }
        std::printf("\n");
        std::fflush(stdout);
    }

    std::printf("medians over %d runs (visible / painted, peak working set):\n", runs);
    for (const Program& p : programs)
        std::printf("  %-28ls %7.1f / %7.1f ms  %6.1f MiB\n", BaseName(p.Path).c_str(), Median(p.Visible),
                    Median(p.Painted), Median(p.Peak));
    // Besides the ratio of the medians, the median of the ratios within each run: the programs
    // of one run start moments apart, so a spell of load elsewhere on the machine tends to hit
    // both, where it skews one median more than the other.
    auto runRatios = [](const std::vector<double>& a, const std::vector<double>& b) {
        std::vector<double> r;
        for (size_t i = 0; i < a.size(); ++i) r.push_back(a[i] / b[i]);
        return Median(r);
    };
    const Program& measured = programs.front();
    for (size_t k = 1; k < programs.size(); ++k) {
        const Program& b = programs[k];
        std::printf("ratio %ls / %ls: visible %.2f, painted %.2f, peak working set %.2f"
                    " (median of the runs' ratios: visible %.2f, painted %.2f)\n",
                    BaseName(measured.Path).c_str(), BaseName(b.Path).c_str(),
                    Median(measured.Visible) / Median(b.Visible), Median(measured.Painted) / Median(b.Painted),
                    Median(measured.Peak) / Median(b.Peak), runRatios(measured.Visible, b.Visible),
                    runRatios(measured.Painted, b.Painted));
    }
    return 0;
}
