// Where the launcher's start-up time goes: runs the launcher's start-up steps in-process, as
// the program does, and prints the milliseconds of each step, from the process's creation to
// the window's first paint (tree, icons and buttons drawn).
//   bench_tree_load.exe [ROOT] [--no-hooks]
//                                   (ROOT "rfCommonPrograms" by default, "rfPrograms", or a folder)
// After the window is shown, the messages are handled as the launcher's modal run handles them
// until nothing in the window waits to be painted (what bench_startup calls painted), and the
// time of each kind of message (by message and window class) is printed apart: where the time
// between visible and painted goes. The messages sent meanwhile are timed through hooks; under
// Wine each hooked message costs a round trip to the server, so those figures are upper bounds
// and the steps around them grow too: --no-hooks leaves them out for the plain times.
#include "BenchSupport.h"

#include "framework/FormManager.h"
#include "launcher/DataFolder.h"
#include "launcher/UserFolder.h"
#include "launcher/Globals.h"
#include "launcher/MainForm.h"
#include "launcher/ProgramTree.h"
#include "launcher/QuickLinks.h"
#include "launcher/Startup.h"
#include "win/Application.h"

#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

void TraceMark(const std::string& step)
{
    // A mark in a server trace (WINEDEBUG=+server), which the steps' requests fall between.
    GlobalFindAtomW((L"bench-step:" + std::wstring(step.begin(), step.end())).c_str());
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
        TraceMark(step);
    }
    double Total() const { return FTotal; }

private:
    double FLast;
    double FTotal = 0;
};

std::string MessageName(UINT msg)
{
    static const std::map<UINT, const char*> names = {
        {WM_PAINT, "WM_PAINT"},       {WM_NCPAINT, "WM_NCPAINT"},       {WM_ERASEBKGND, "WM_ERASEBKGND"},
        {WM_TIMER, "WM_TIMER"},       {WM_MOUSEMOVE, "WM_MOUSEMOVE"},   {WM_ACTIVATE, "WM_ACTIVATE"},
        {WM_SETFOCUS, "WM_SETFOCUS"}, {WM_KILLFOCUS, "WM_KILLFOCUS"},   {WM_MOVE, "WM_MOVE"},
        {WM_SIZE, "WM_SIZE"},         {WM_SETCURSOR, "WM_SETCURSOR"},   {WM_NCHITTEST, "WM_NCHITTEST"},
        {WM_USER, "WM_USER"},         {WM_NULL, "WM_NULL"},             {WM_KEYDOWN, "WM_KEYDOWN"},
        {WM_CHAR, "WM_CHAR"},         {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
        {WM_SYNCPAINT, "WM_SYNCPAINT"},
    };
    auto it = names.find(msg);
    if (it != names.end()) return it->second;
    char text[16];
    std::snprintf(text, sizeof(text), "0x%04X", msg);
    return text;
}

std::string ClassOf(HWND wnd)
{
    if (!wnd) return "(thread)";
    char name[64] = {};
    GetClassNameA(wnd, name, sizeof(name));
    return name;
}

struct Kind {
    int Count = 0;
    double Ms = 0;
};

// The messages sent within the thread while the window is painted (the tree's questions and
// drawing notices to its parent, above all), each timed from its call to its return.
class SentMessages {
public:
    SentMessages()
    {
        FSelf = this;
        FCall = SetWindowsHookExW(WH_CALLWNDPROC, Call, nullptr, GetCurrentThreadId());
        FReturn = SetWindowsHookExW(WH_CALLWNDPROCRET, Return, nullptr, GetCurrentThreadId());
    }
    ~SentMessages()
    {
        UnhookWindowsHookEx(FCall);
        UnhookWindowsHookEx(FReturn);
        FSelf = nullptr;
    }
    void Print() const
    {
        for (const auto& [key, kind] : FKinds)
            if (kind.Ms >= 0.05) std::printf("    sent %-27s %7.1f ms (%d)\n", key.c_str(), kind.Ms, kind.Count);
    }

private:
    static std::string KeyOf(UINT msg, HWND wnd, LPARAM lParam)
    {
        if (msg != WM_NOTIFY) return MessageName(msg) + " " + ClassOf(wnd);
        const UINT code = reinterpret_cast<const NMHDR*>(lParam)->code;
        const char* name = code == TVN_GETDISPINFOW ? "TVN_GETDISPINFO" : code == NM_CUSTOMDRAW ? "NM_CUSTOMDRAW" : nullptr;
        char text[24];
        if (!name) std::snprintf(text, sizeof(text), "notify %d", static_cast<int>(code));
        return name ? name : text;
    }
    static LRESULT CALLBACK Call(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HC_ACTION && FSelf) {
            auto cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
            FSelf->FStack.push_back({KeyOf(cwp->message, cwp->hwnd, cwp->lParam), NowMs()});
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static LRESULT CALLBACK Return(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HC_ACTION && FSelf && !FSelf->FStack.empty()) {
            Kind& kind = FSelf->FKinds[FSelf->FStack.back().first];
            ++kind.Count;
            kind.Ms += NowMs() - FSelf->FStack.back().second;
            FSelf->FStack.pop_back();
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static inline SentMessages* FSelf = nullptr;
    HHOOK FCall, FReturn;
    std::vector<std::pair<std::string, double>> FStack;
    std::map<std::string, Kind> FKinds;
};

// Watches the window from another thread as bench_startup watches the program from outside:
// visible once the window is, painted once a message sent to it has come back and nothing in
// it waits to be painted. The times are those of NowMs.
class Watcher {
public:
    explicit Watcher(HWND window) : FWindow(window)
    {
        FThread = CreateThread(nullptr, 0, Run, this, 0, nullptr);
    }
    ~Watcher()
    {
        WaitForSingleObject(FThread, INFINITE);
        CloseHandle(FThread);
    }
    bool Painted() const { return FPainted != 0; }
    double VisibleAt() const { return FVisibleAt; }
    double PaintedAt() const { return FPaintedAt; }

private:
    static DWORD WINAPI Run(void* self)
    {
        auto w = static_cast<Watcher*>(self);
        const double start = NowMs();
        while (!IsWindowVisible(w->FWindow) && NowMs() - start < 10000) Sleep(1);
        w->FVisibleAt = NowMs();
        while (NowMs() - start < 10000) {
            SendMessageTimeoutW(w->FWindow, WM_NULL, 0, 0, SMTO_NORMAL, 10000, nullptr);
            if (!PaintPending(w->FWindow)) break;
            Sleep(1);
        }
        w->FPaintedAt = NowMs();
        InterlockedExchange(&w->FPainted, 1);
        PostMessageW(w->FWindow, WM_NULL, 0, 0);
        return 0;
    }
    HWND FWindow;
    HANDLE FThread;
    volatile LONG FPainted = 0;
    double FVisibleAt = 0, FPaintedAt = 0;
};

// Handles the messages as the modal run does until the watcher has seen the window painted;
// prints the time of each kind of message handled, and of taking them from the queue.
void RunUntilPainted(Watcher& watcher, double shownAt, bool hooks)
{
    std::map<std::string, Kind> kinds;
    std::optional<SentMessages> sent;
    if (hooks) sent.emplace();
    const double start = NowMs();
    double peeking = 0, waiting = 0;
    for (;;) {
        MSG msg;
        double t0 = NowMs();
        bool got = PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
        double t1 = NowMs();
        peeking += t1 - t0;
        if (!got) {
            if (watcher.Painted()) break;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
            waiting += NowMs() - t1;
            continue;
        }
        const std::string key = MessageName(msg.message) + " " + ClassOf(msg.hwnd);
        TraceMark("dispatch " + key);
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        Kind& kind = kinds[key];
        ++kind.Count;
        kind.Ms += NowMs() - t1;
        if (NowMs() - start > 10000) {
            std::printf("  (still not painted after 10 s)\n");
            break;
        }
    }
    for (const auto& [key, kind] : kinds)
        std::printf("  %-32s %7.1f ms (%d)\n", key.c_str(), kind.Ms, kind.Count);
    std::printf("  %-32s %7.1f ms\n", "taking messages (driver, sent)", peeking);
    std::printf("  %-32s %7.1f ms\n", "waiting", waiting);
    if (sent) sent->Print();
    std::printf("  %-32s %7.1f ms\n", "(watcher: shown to visible)", watcher.VisibleAt() - shownAt);
    std::printf("  %-32s %7.1f ms\n", "(watcher: visible to painted)", watcher.PaintedAt() - watcher.VisibleAt());
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    std::wstring root = L"rfCommonPrograms";
    bool hooks = true;
    for (int i = 1; i < argc; ++i) {
        if (std::wcscmp(argv[i], L"--no-hooks") == 0) hooks = false;
        else root = argv[i];
    }
    return TApplication::RunGuarded([&] {
        Steps steps;
        TApplication app;
        steps.Mark("application object");
        return TApplication::RunGuarded([&] {
            ResolveDataFolder();
            ResolveUserFolder(LocalAppDataFolder());
            CreateSystemImageList();
            steps.Mark("system image list");
            LoadLinkList();
            MainForm = new TMainForm(nullptr);
            steps.Mark("launcher window created");
            HideTaskbarButton(Application->Handle());
            steps.Mark("taskbar button hidden");
            // The placement is read and written as in the program (its key set).
            SetProgramRegistryKey(L"Software\\" + MakerName + L"\\" + AppName + L"\\" + AppVersion);
            MainForm->SetTreeRoot(root);
            steps.Mark("tree root set");
            const double shownAt = NowMs();
            Watcher watcher(MainForm->Handle());
            {
                // The show handler apart from the showing itself (and the messages sent meanwhile:
                // activation, focus, the window manager's answers).
                auto handler = MainForm->OnShow;
                MainForm->OnShow = [&](TObject* sender) {
                    steps.Mark("  (show, before its handler)");
                    handler(sender);
                    steps.Mark("  show handler");
                };
                std::optional<SentMessages> sent;
                if (hooks) sent.emplace();
                MainForm->Show();
                steps.Mark("window shown");
                if (sent) sent->Print();
            }
            RunUntilPainted(watcher, shownAt, hooks);
            steps.Mark("messages until painted");
            std::printf("%-34s %7.1f ms\n", "main to first paint", steps.Total());
            ExitSequence();
            return 0;
        });
    });
}
