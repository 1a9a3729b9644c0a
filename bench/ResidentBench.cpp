// Measures the resident launcher from outside, as bench_startup measures a start:
//  1. showings by the Windows key: from the key event (sent through the system's input, so
//     that the resident's hook sees it as any key) to the launcher window being visible, and
//     to it being painted (no window of it waits for a paint any more); against the floor, a
//     bare resident window program that shows its window for a key the same way, in turns;
//  2. a plain start of the program handing over to the resident launcher, against a one-shot
//     start (the resident one ended for it), in turns: process start to the window visible and
//     painted;
//  3. the resident process's working set after the showings, against the one-shot's peak;
//  4. CYCLES showings and hidings by the key: the resident's memory after the first ten and at
//     the end, and the system's object counts where it gives them.
// Prints every run, the medians and the ratios.
//   bench_resident.exe RUNS ORBELLE.exe FLOOR.exe CYCLES
#include "BenchSupport.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

double Since(const LARGE_INTEGER& start)
{
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
}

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
        if ((self->ProcessId == 0 || pid == self->ProcessId) && lstrcmpW(cls, self->Class) == 0) {
            self->Found = wnd;
            return FALSE;
        }
        return TRUE;
    }
};

// The top-level window of the class (of the process, when one is given), shown or hidden,
// waiting up to the time given.
HWND WaitForWindow(DWORD processId, const wchar_t* windowClass, int ms)
{
    for (int waited = 0; waited <= ms; waited += 5) {
        Search search{processId, windowClass};
        EnumWindows(Search::Visit, reinterpret_cast<LPARAM>(&search));
        if (search.Found) return search.Found;
        Sleep(5);
    }
    return nullptr;
}

struct Times {
    double Visible = -1, Painted = -1;
    bool Ok() const { return Visible >= 0 && Painted >= 0; }
};

// Waits for the window to be visible and then painted, timing both from start.
Times TimeWindow(const LARGE_INTEGER& start, HWND wnd)
{
    Times t;
    while (Since(start) < 10000) {
        if (IsWindowVisible(wnd)) {
            t.Visible = Since(start);
            break;
        }
        Sleep(0);
    }
    if (t.Visible < 0) return t;
    // A sent message returns once the program's thread takes messages again; painting follows
    // when no other message waits.
    while (Since(start) < 10000) {
        SendMessageTimeoutW(wnd, WM_NULL, 0, 0, SMTO_NORMAL, 10000, nullptr);
        if (!PaintPending(wnd)) {
            t.Painted = Since(start);
            break;
        }
        Sleep(0);
    }
    return t;
}

// A key pressed and released alone, through the system's input.
void PressAlone(WORD key)
{
    INPUT inputs[2]{};
    for (int i = 0; i < 2; ++i) {
        inputs[i].type = INPUT_KEYBOARD;
        inputs[i].ki.wVk = key;
        inputs[i].ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
        inputs[i].ki.dwFlags = (key == VK_LWIN ? KEYEVENTF_EXTENDEDKEY : 0) | (i ? KEYEVENTF_KEYUP : 0);
    }
    SendInput(2, inputs, sizeof(INPUT));
}

bool WaitHidden(HWND wnd)
{
    for (int waited = 0; waited < 10000; waited += 2) {
        if (!IsWindowVisible(wnd)) return true;
        Sleep(2);
    }
    return false;
}

// One showing by the key and the hiding by it again.
Times ShowByKey(HWND wnd, WORD key)
{
    LARGE_INTEGER start;
    QueryPerformanceCounter(&start);
    PressAlone(key);
    Times t = TimeWindow(start, wnd);
    PressAlone(key);
    if (!WaitHidden(wnd)) t.Painted = -1;
    Sleep(30);
    return t;
}

struct Process {
    PROCESS_INFORMATION Info{};
    bool Start(const std::wstring& program, const std::wstring& arguments)
    {
        std::wstring line = L"\"" + program + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
        STARTUPINFOW si{};
        si.cb = sizeof(si);
        return CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &Info);
    }
    bool Ended(DWORD ms) const { return WaitForSingleObject(Info.hProcess, ms) == WAIT_OBJECT_0; }
    void Close()
    {
        if (Info.hProcess) {
            if (!Ended(15000)) TerminateProcess(Info.hProcess, 1);
            CloseHandle(Info.hThread);
            CloseHandle(Info.hProcess);
        }
        Info = PROCESS_INFORMATION{};
    }
    PROCESS_MEMORY_COUNTERS_EX Memory() const
    {
        PROCESS_MEMORY_COUNTERS_EX m{};
        m.cb = sizeof(m);
        GetProcessMemoryInfo(Info.hProcess, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&m), sizeof(m));
        // Where the system keeps no count of private memory (Wine gives 0), the committed pages
        // of the process's own, region by region.
        if (m.PrivateUsage == 0) {
            MEMORY_BASIC_INFORMATION region{};
            for (const char* at = nullptr;
                 VirtualQueryEx(Info.hProcess, at, &region, sizeof(region)) == sizeof(region) && region.RegionSize;
                 at = static_cast<const char*>(region.BaseAddress) + region.RegionSize)
                if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) m.PrivateUsage += region.RegionSize;
        }
        return m;
    }
};

double MiB(size_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

struct Resident {
    Process P;
    HWND Control = nullptr;   // the window that other starts find
    HWND Launcher = nullptr;  // the launcher window, hidden between showings
    bool Start(const std::wstring& program)
    {
        if (!P.Start(program, L"/resident")) return false;
        Control = WaitForWindow(P.Info.dwProcessId, L"OrbelleResident", 30000);
        Launcher = WaitForWindow(P.Info.dwProcessId, L"TMainForm", 30000);
        // Its first run readies itself after the window is there.
        Sleep(500);
        return Control && Launcher;
    }
    void End()
    {
        PostMessageW(Control, RegisterWindowMessageW(L"Corvalin.Orbelle.Quit"), 0, 0);
        P.Close();
    }
};

int Fail(const char* what)
{
    std::fprintf(stderr, "\n%s\n", what);
    return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: bench_resident RUNS ORBELLE.exe FLOOR.exe CYCLES\n");
        return 2;
    }
    const int runs = _wtoi(argv[1]);
    const std::wstring orbelle = argv[2], floorProgram = argv[3];
    const int cycles = _wtoi(argv[4]);

    Process floor;
    if (!floor.Start(floorProgram, L"")) return Fail("the floor program did not start");
    HWND floorWindow = WaitForWindow(floor.Info.dwProcessId, L"BenchResidentFloor", 30000);
    Resident resident;
    if (!floorWindow || !resident.Start(orbelle)) return Fail("the resident programs did not come up");

    // ---- 1. showings by the key ----
    for (int i = 0; i < 3; ++i) {
        ShowByKey(floorWindow, VK_F24);
        ShowByKey(resident.Launcher, VK_LWIN);
    }
    std::vector<double> keyVisible, keyPainted, floorVisible, floorPainted;
    for (int run = 1; run <= runs; ++run) {
        const Times f = ShowByKey(floorWindow, VK_F24);
        const Times l = ShowByKey(resident.Launcher, VK_LWIN);
        if (!f.Ok() || !l.Ok()) return Fail("a showing by the key did not come, or did not go again");
        floorVisible.push_back(f.Visible);
        floorPainted.push_back(f.Painted);
        keyVisible.push_back(l.Visible);
        keyPainted.push_back(l.Painted);
        std::printf("key run %2d:  floor %.1f/%.1f ms  launcher %.1f/%.1f ms\n", run, f.Visible, f.Painted, l.Visible,
                    l.Painted);
        std::fflush(stdout);
    }
    const PROCESS_MEMORY_COUNTERS_EX afterShowings = resident.P.Memory();

    // ---- 2. plain starts: handing over against one-shot ----
    std::vector<double> handVisible, handPainted, oneVisible, onePainted, onePeak;
    for (int run = 1; run <= runs; ++run) {
        resident.End();
        LARGE_INTEGER start;
        Process one;
        QueryPerformanceCounter(&start);
        if (!one.Start(orbelle, L"")) return Fail("a one-shot start failed");
        HWND oneWindow = WaitForWindow(one.Info.dwProcessId, L"TMainForm", 30000);
        if (!oneWindow) return Fail("no launcher window of the one-shot start");
        const Times o = TimeWindow(start, oneWindow);
        onePeak.push_back(MiB(one.Memory().PeakWorkingSetSize));
        PostMessageW(oneWindow, WM_CLOSE, 0, 0);
        one.Close();
        if (!resident.Start(orbelle)) return Fail("the resident launcher did not come up again");

        Process plain;
        QueryPerformanceCounter(&start);
        if (!plain.Start(orbelle, L"")) return Fail("a plain start failed");
        const Times h = TimeWindow(start, resident.Launcher);
        if (!plain.Ended(5000)) return Fail("the plain start did not hand over and end");
        plain.Close();
        PressAlone(VK_LWIN);
        if (!o.Ok() || !h.Ok() || !WaitHidden(resident.Launcher)) return Fail("a start did not show its window");
        Sleep(30);
        oneVisible.push_back(o.Visible);
        onePainted.push_back(o.Painted);
        handVisible.push_back(h.Visible);
        handPainted.push_back(h.Painted);
        std::printf("start run %2d:  one-shot %.1f/%.1f ms  handing over %.1f/%.1f ms\n", run, o.Visible, o.Painted,
                    h.Visible, h.Painted);
        std::fflush(stdout);
    }

    // ---- 4. many showings ----
    PROCESS_MEMORY_COUNTERS_EX afterTen{}, afterAll{};
    DWORD gdiTen = 0, userTen = 0;
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        if (!ShowByKey(resident.Launcher, VK_LWIN).Ok()) return Fail("a showing of the many did not come or go");
        if (cycle == 10) {
            afterTen = resident.P.Memory();
            gdiTen = GetGuiResources(resident.P.Info.hProcess, GR_GDIOBJECTS);
            userTen = GetGuiResources(resident.P.Info.hProcess, GR_USEROBJECTS);
        }
    }
    afterAll = resident.P.Memory();
    const DWORD gdiAll = GetGuiResources(resident.P.Info.hProcess, GR_GDIOBJECTS);
    const DWORD userAll = GetGuiResources(resident.P.Info.hProcess, GR_USEROBJECTS);
    resident.End();
    PostMessageW(floorWindow, WM_CLOSE, 0, 0);
    floor.Close();

    std::printf("\nmedians over %d runs (visible / painted):\n", runs);
    std::printf("  Windows key, launcher        %7.1f / %7.1f ms   (goals: 8 / 16 ms)\n", Median(keyVisible),
                Median(keyPainted));
    std::printf("  key, floor (bare window)     %7.1f / %7.1f ms\n", Median(floorVisible), Median(floorPainted));
    std::printf("  plain start handing over     %7.1f / %7.1f ms\n", Median(handVisible), Median(handPainted));
    std::printf("  one-shot start               %7.1f / %7.1f ms\n", Median(oneVisible), Median(onePainted));
    std::printf("ratio launcher / floor by the key: visible %.2f, painted %.2f\n", Median(keyVisible) / Median(floorVisible),
                Median(keyPainted) / Median(floorPainted));
    std::printf("ratio handing over / one-shot: visible %.2f, painted %.2f\n", Median(handVisible) / Median(oneVisible),
                Median(handPainted) / Median(onePainted));
    std::printf("working set of the resident after the showings %.1f MiB (peak %.1f MiB), one-shot peak (median) "
                "%.1f MiB: ratio %.2f (goal 1.2)\n",
                MiB(afterShowings.WorkingSetSize), MiB(afterShowings.PeakWorkingSetSize), Median(onePeak),
                MiB(afterShowings.WorkingSetSize) / Median(onePeak));
    if (cycles >= 10) {
        std::printf("%d showings and hidings: private memory %.2f MiB after 10, %.2f MiB at the end (%+.2f MiB); "
                    "working set %.2f -> %.2f MiB\n",
                    cycles, MiB(afterTen.PrivateUsage), MiB(afterAll.PrivateUsage),
                    MiB(afterAll.PrivateUsage) - MiB(afterTen.PrivateUsage), MiB(afterTen.WorkingSetSize),
                    MiB(afterAll.WorkingSetSize));
        if (gdiTen || userTen)
            std::printf("  GDI objects %lu -> %lu, USER objects %lu -> %lu\n", gdiTen, gdiAll, userTen, userAll);
        else
            std::printf("  object counts: the system gives none for another process here (GetGuiResources 0); "
                        "bench_resident_soak counts them in-process\n");
    }
    return 0;
}
