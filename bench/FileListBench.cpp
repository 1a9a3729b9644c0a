// Opening a large folder in the directory file list, against a plain listing of the same folder
// (names, sizes and times from FindFirstFileExW into a vector). Alternates the two so that both
// see the same machine load, and prints each median and the ratio of the medians: for the first
// paint of the list, and for the moment when every row on screen has its shell icon and type
// (the rows that the first paint had no time for follow from the message queue). With "eager"
// it also measures the listing plus one shell lookup (icon, display name, type name) per entry,
// which is what filling every item at once would cost.
//   bench_filelist.exe FOLDER RUNS [eager]
#include "BenchSupport.h"

#include "controls/DirFileListView.h"
#include "util/ShellUtils.h"
#include "win/Application.h"
#include "win/Form.h"

#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

namespace {

double Now()
{
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

struct Listed {
    std::wstring Name;
    std::uint64_t Size;
    FILETIME Time;
};

// The baseline: one plain listing of the folder.
size_t PlainListing(const std::wstring& folder, std::vector<Listed>& out)
{
    out.clear();
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileExW((AddBackslash(folder) + L"*.*").c_str(), FindExInfoBasic, &data,
                                   FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) return 0;
    do {
        out.push_back(Listed{data.cFileName, (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow,
                             data.ftLastWriteTime});
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return out.size();
}

// Whether every row on screen has been completed.
bool VisibleRowsComplete(TListView* list)
{
    HWND wnd = list->Handle();
    int top = static_cast<int>(SendMessageW(wnd, LVM_GETTOPINDEX, 0, 0));
    int rows = static_cast<int>(SendMessageW(wnd, LVM_GETCOUNTPERPAGE, 0, 0));
    for (int i = top; i < top + rows && i < list->Items().Count(); ++i)
        if (list->Items()[i]->Deferred()) return false;
    return true;
}

// The listing and a shell lookup for every entry.
size_t EagerShell(const std::wstring& folder, std::vector<Listed>& out)
{
    PlainListing(folder, out);
    size_t described = 0;
    for (const Listed& entry : out) {
        SHFILEINFOW info{};
        if (SHGetFileInfoW((AddBackslash(folder) + entry.Name).c_str(), 0, &info, sizeof(info),
                           SHGFI_SYSICONINDEX | SHGFI_DISPLAYNAME | SHGFI_TYPENAME))
            ++described;
    }
    return described;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_filelist FOLDER RUNS [eager]\n");
        return 2;
    }
    const std::wstring folder = argv[1];
    const int runs = _wtoi(argv[2]);
    const bool eager = argc > 3 && std::wstring(argv[3]) == L"eager";

    TApplication app;
    auto* form = new TForm(nullptr);
    form->SetClientSize(700, 500);
    auto* list = new TDirFileListView(form);
    list->SetBounds(0, 0, 700, 500);
    list->SetViewStyle(vsReport);
    list->SetParent(form);
    form->FinishCreate();
    form->Show();
    app.ProcessMessages();
    // An empty place to start each opening from.
    const std::wstring away = L"drives";

    std::vector<Listed> listed;
    // Warm-up: the first shell call of a process pays for the shell's start.
    list->SetPath(folder);
    UpdateWindow(list->Handle());
    PlainListing(folder, listed);

    std::vector<double> plain, fill, shown, complete, eagerTimes;
    for (int run = 0; run < runs; ++run) {
        double t0 = Now();
        size_t count = PlainListing(folder, listed);
        double t1 = Now();
        plain.push_back(t1 - t0);

        list->SetPath(away);
        UpdateWindow(list->Handle());
        app.ProcessMessages();
        double t2 = Now();
        list->SetPath(folder);
        double t3 = Now();
        UpdateWindow(list->Handle());
        double t4 = Now();
        while (!VisibleRowsComplete(list)) app.HandleMessage();
        double t5 = Now();
        fill.push_back(t3 - t2);
        shown.push_back(t4 - t2);
        complete.push_back(t5 - t2);
        if (list->Items().Count() + 2 < static_cast<int>(count)) {
            std::fprintf(stderr, "the list shows %d of %zu entries\n", list->Items().Count(), count);
            return 1;
        }
        std::printf("run %2d: plain %7.1f ms, list filled %7.1f ms, shown %7.1f ms, complete %7.1f ms (%d items)\n",
                    run + 1, t1 - t0, t3 - t2, t4 - t2, t5 - t2, list->Items().Count());
    }
    if (eager) {
        for (int run = 0; run < std::max(1, runs / 5); ++run) {
            double t0 = Now();
            EagerShell(folder, listed);
            eagerTimes.push_back(Now() - t0);
            std::printf("eager %2d: %7.1f ms\n", run + 1, eagerTimes.back());
        }
    }
    const double mp = Median(plain), ms = Median(shown), mc = Median(complete);
    std::printf("median: plain listing %.1f ms, list filled %.1f ms, first paint %.1f ms, visible rows complete %.1f ms\n",
                mp, Median(fill), ms, mc);
    std::printf("ratio to the plain listing: first paint %.2f, visible rows complete %.2f\n", ms / mp, mc / mp);
    if (eager) std::printf("median: listing with a shell lookup per entry %.1f ms, ratio %.1f\n", Median(eagerTimes),
                           Median(eagerTimes) / mp);
    TComponent::Free(form);
    return 0;
}
