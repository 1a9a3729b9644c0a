// Measures the resident launcher from outside, as bench_startup measures a start:
//  1. showings by the Windows key, as a user's key: a window of this program has the
//     foreground and the pointer, and the key goes through the system's input (so that every
//     hook sees it as any key), timed from the moment before it is sent to the launcher window
//     being visible, to its first pixels and to its first frame whole on the screen (read back
//     from the screen, against its picture taken there once it had settled), and, as the old
//     figures had it, to nothing of it waiting for a paint any more; against the floor, a bare
//     program that hooks the keyboard the same way and shows a plain window of the launcher's
//     size at the key's release, in turns;
//  2. a plain start of the program handing over to the resident launcher, against a one-shot
//     start (the resident one ended for it), in turns: process start to the window visible and
//     painted;
//  3. the resident process's working set after the showings, against the one-shot's peak;
//  4. CYCLES showings and hidings by the key: the resident's memory after the first ten and at
//     the end, and the system's object counts where it gives them.
// Prints every run, the medians and the ratios.
//   bench_resident.exe RUNS ORBELLE.exe FLOOR.exe CYCLES
#include "BenchSupport.h"
#include "ScreenWatch.h"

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

// A user opens the menu again a moment after closing it, not at once.
constexpr DWORD PauseMs = 250;

// One showing by the key and the hiding by it again, as the old figures had it: from the key
// to the window visible and to nothing of it waiting for a paint. The soak's showings.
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

// A showing as the user sees it, all from the moment before the key is sent: the window's
// state (visible; nothing left to paint, the old figures), and the screen: the first pixels of
// the window there, and its first frame there whole.
struct Seen {
    Times State;
    double OnScreen = -1, Whole = -1;
    double ReadMs = 0;  // how long one reading of the screen took, on average
    bool Ok() const { return State.Ok() && OnScreen >= 0 && Whole >= 0; }
};

// What the key shows: the window, the key that shows it, and its first frame as the screen
// showed it once it had settled.
class TShown {
public:
    TShown(HWND wnd, WORD key) : FWindow(wnd), FKey(key), FArea(wnd) {}

    // Shows the window by the key, waits for it to settle and takes its picture from the
    // screen; hides it again.
    bool TakeFrame(const TUserWindow& user)
    {
        if (!FArea.Valid() || !user.Activate()) return false;
        PressAlone(FKey);
        const bool shown = TimeWindow(Now(), FWindow).Ok();
        Sleep(1000);
        FArea.Read();
        FFrame = FArea.Picture();
        PressAlone(FKey);
        return shown && Hidden();
    }

    Seen Show(const TUserWindow& user)
    {
        Seen seen;
        if (!user.Activate()) return seen;
        FArea.Read();
        const std::vector<unsigned char> before = FArea.Picture();
        // The old figures are taken beside, on a thread of their own, from the same moment.
        struct Beside {
            HWND Window;
            LARGE_INTEGER Start;
            Times Result;
            static DWORD WINAPI Run(void* data)
            {
                auto self = static_cast<Beside*>(data);
                self->Result = TimeWindow(self->Start, self->Window);
                return 0;
            }
        } beside{FWindow, {}, {}};
        const LARGE_INTEGER start = Now();
        beside.Start = start;
        HANDLE thread = CreateThread(nullptr, 0, Beside::Run, &beside, 0, nullptr);
        PressAlone(FKey);
        int reads = 0;
        while (Since(start) < 5000) {
            FArea.Read();
            ++reads;
            const double at = Since(start);
            if (seen.OnScreen < 0 && !FArea.Shows(before)) seen.OnScreen = at;
            if (FArea.Shows(FFrame)) {
                seen.Whole = at;
                break;
            }
        }
        seen.ReadMs = Since(start) / reads;
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        seen.State = beside.Result;
        PressAlone(FKey);
        if (!Hidden()) seen.Whole = -1;
        return seen;
    }

private:
    static LARGE_INTEGER Now()
    {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        return now;
    }
    // Hidden, gone from the screen, and a moment left to the program after it.
    bool Hidden()
    {
        const bool hidden = WaitHidden(FWindow);
        const LARGE_INTEGER start = Now();
        do FArea.Read();
        while (FArea.Shows(FFrame) && Since(start) < 2000);
        Sleep(PauseMs);
        return hidden;
    }

    HWND FWindow;
    WORD FKey;
    TScreenArea FArea;
    std::vector<unsigned char> FFrame;
};

// The figures of one program's showings.
struct Showings {
    std::vector<double> Visible, Painted, OnScreen, Whole, ReadMs;
    void Add(const Seen& s)
    {
        ReadMs.push_back(s.ReadMs);
        Visible.push_back(s.State.Visible);
        Painted.push_back(s.State.Painted);
        OnScreen.push_back(s.OnScreen);
        Whole.push_back(s.Whole);
    }
};

// The median of the runs' ratios, the runs taken in turns.
double RatioOfRuns(const std::vector<double>& measured, const std::vector<double>& floor)
{
    std::vector<double> r;
    for (size_t i = 0; i < measured.size() && i < floor.size(); ++i)
        if (floor[i] > 0) r.push_back(measured[i] / floor[i]);
    return Median(r);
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
    TUserWindow user;
    TShown floorShown(floorWindow, VK_F24), launcherShown(resident.Launcher, VK_LWIN);
    for (int i = 0; i < 3; ++i) {
        floorShown.Show(user);
        launcherShown.Show(user);
    }
    if (!floorShown.TakeFrame(user) || !launcherShown.TakeFrame(user))
        return Fail("the first frames could not be taken from the screen");
    Showings keyFloor, keyLauncher;
    for (int run = 1; run <= runs; ++run) {
        const Seen f = floorShown.Show(user);
        const Seen l = launcherShown.Show(user);
        if (!f.Ok() || !l.Ok()) return Fail("a showing by the key did not come, did not reach the screen whole, or did not go again");
        keyFloor.Add(f);
        keyLauncher.Add(l);
        std::printf("key run %2d:  floor %.1f/%.1f/%.1f/%.1f ms  launcher %.1f/%.1f/%.1f/%.1f ms\n", run,
                    f.State.Visible, f.OnScreen, f.Whole, f.State.Painted, l.State.Visible, l.OnScreen, l.Whole,
                    l.State.Painted);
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

    std::printf("\nfrom the Windows key (F24 for the floor) sent, medians over %d runs:\n", runs);
    std::printf("                               visible  on screen  whole on screen  nothing to paint\n");
    std::printf("  launcher                     %7.1f  %9.1f  %15.1f  %16.1f ms\n", Median(keyLauncher.Visible),
                Median(keyLauncher.OnScreen), Median(keyLauncher.Whole), Median(keyLauncher.Painted));
    std::printf("  floor (bare hooked window)   %7.1f  %9.1f  %15.1f  %16.1f ms\n", Median(keyFloor.Visible),
                Median(keyFloor.OnScreen), Median(keyFloor.Whole), Median(keyFloor.Painted));
    std::printf("ratio launcher / floor (median of the runs' ratios): visible %.2f, on screen %.2f, whole on screen "
                "%.2f (goals 1.5, -, 1.25); nothing to paint %.2f\n",
                RatioOfRuns(keyLauncher.Visible, keyFloor.Visible), RatioOfRuns(keyLauncher.OnScreen, keyFloor.OnScreen),
                RatioOfRuns(keyLauncher.Whole, keyFloor.Whole), RatioOfRuns(keyLauncher.Painted, keyFloor.Painted));
    std::printf("  (the screen read every %.2f ms for the launcher, %.2f ms for the floor)\n", Median(keyLauncher.ReadMs),
                Median(keyFloor.ReadMs));
    std::printf("  plain start handing over     %7.1f / %7.1f ms (visible / nothing to paint)\n", Median(handVisible),
                Median(handPainted));
    std::printf("  one-shot start               %7.1f / %7.1f ms\n", Median(oneVisible), Median(onePainted));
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
