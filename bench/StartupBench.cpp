// Measures the time from process start to a visible top-level window of a given class, for a
// program and for a baseline program, alternating runs so that both see the same machine load.
// Prints each program's median and the ratio of the medians.
//   bench_startup.exe RUNS PROGRAM.exe CLASS BASELINE.exe BASELINE_CLASS
#include <windows.h>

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

// Milliseconds from CreateProcess to the window being visible; negative on failure.
double TimeToWindow(const std::wstring& program, const wchar_t* windowClass)
{
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    LARGE_INTEGER frequency, start, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return -1;
    Search search{pi.dwProcessId, windowClass};
    double elapsed = -1;
    for (int i = 0; i < 200000 && !search.Found; ++i) {
        EnumWindows(Search::Visit, reinterpret_cast<LPARAM>(&search));
        QueryPerformanceCounter(&now);
        elapsed = 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
        if (search.Found || elapsed > 30000) break;
        Sleep(1);
    }
    if (search.Found) PostMessageW(search.Found, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(pi.hProcess, 15000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return search.Found ? elapsed : -1;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: bench_startup RUNS PROGRAM CLASS BASELINE BASELINE_CLASS\n");
        return 2;
    }
    int runs = _wtoi(argv[1]);
    std::vector<double> program, baseline;
    for (int i = 0; i < runs; ++i) {
        double b = TimeToWindow(argv[4], argv[5]);
        double p = TimeToWindow(argv[2], argv[3]);
        if (p < 0 || b < 0) {
            std::fprintf(stderr, "run %d: a window did not appear\n", i + 1);
            return 1;
        }
        program.push_back(p);
        baseline.push_back(b);
        std::printf("run %2d: program %7.1f ms, baseline %7.1f ms\n", i + 1, p, b);
    }
    double mp = Median(program), mb = Median(baseline);
    std::printf("median: program %.1f ms, baseline %.1f ms, ratio %.2f\n", mp, mb, mp / mb);
    return 0;
}
