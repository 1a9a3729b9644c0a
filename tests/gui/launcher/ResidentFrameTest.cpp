// The resident launcher's showings in one frame: what it drew while hidden goes on at once, and
// a change between two showings is in the first frame.
#include "ResidentFixture.h"

using namespace residenttest;

namespace {
// What the launcher's client area shows now, its child windows included, as far as it has been
// drawn: nothing is painted for the reading.
std::vector<uint32_t> ShownPixels()
{
    HWND wnd = MainForm->Handle();
    RECT client{};
    GetClientRect(wnd, &client);
    TBitmap picture(client.right, client.bottom);
    {
        WindowDC dc(wnd, DCX_CACHE);
        BitBlt(picture.Canvas().Handle(), 0, 0, client.right, client.bottom, dc.get(), 0, 0, SRCCOPY);
    }
    GdiFlush();
    std::vector<uint32_t> pixels;
    for (int y = 0; y < picture.Height(); ++y)
        pixels.insert(pixels.end(), picture.ScanLine(y), picture.ScanLine(y) + picture.Width());
    return pixels;
}
// The first frame: what the window shows once the paints that its showing left are done.
std::vector<uint32_t> FirstFrame()
{
    RedrawWindow(MainForm->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    return ShownPixels();
}
// What the window shows when all of it is painted anew from what it holds now.
std::vector<uint32_t> FreshlyPainted()
{
    RedrawWindow(MainForm->Handle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    return ShownPixels();
}
// Pixels that differ, in the columns from left on (the whole width by default); pictures of two
// sizes differ everywhere.
int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int left = 0)
{
    if (a.size() != b.size()) return static_cast<int>(std::max(a.size(), b.size()));
    const int width = MainForm->ClientWidth();
    int differing = 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (static_cast<int>(i % static_cast<size_t>(width)) >= left && (a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF))
            ++differing;
    return differing;
}
}  // namespace

TEST_F(Resident, AShowingWithNothingChangedPutsTheFrameDrawnWhileHiddenOnAtOnce)
{
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    std::vector<uint32_t> asShown, settled;
    bool preparedBefore = false;
    Start();
    EXPECT_TRUE(MainForm->ShowsInOneFrame());
    RunScript({
        {"started", Always, [&] { R->RequestShow(); }},
        {"the first run", OpenNow(), [] { MainForm->CloseLauncher(); }},
        {"hidden, its next frame drawn", [&] { return HiddenAfterRun(1)() && MainForm->FramePrepared(); },
         [&] {
             preparedBefore = true;
             // As it shows, before any paint of it.
             R->OnShown = [&] { asShown = ShownPixels(); };
             R->RequestShow();
         }},
        {"the second run", OpenNow(),
         [&] {
             settled = FreshlyPainted();
             MainForm->CloseLauncher();
         }},
        {"hidden again", HiddenAfterRun(2), [] {}},
    });
    EXPECT_TRUE(preparedBefore);
    // Nothing was painted, yet all of it is there: the tree's selected row as the focus that
    // came with the showing draws it, the picture, the names, the buttons.
    ASSERT_FALSE(asShown.empty());
    EXPECT_EQ(Differing(asShown, settled), 0);
}

TEST_F(Resident, AChangeBetweenTwoShowingsIsInTheFirstFrame)
{
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    const std::wstring added = User + L"\\Zr Frisch.lnk";
    struct Cleanup {
        std::wstring Path;
        ~Cleanup() { DeleteFileW(Path.c_str()); }
    } cleanup{added};
    struct Change {
        const char* Name;
        std::function<void()> Make;
        std::function<bool()> Taken;  // the hidden launcher has taken it in, where it does so itself
        bool Seen;                    // the window shows it
    };
    const std::wstring link = L"Zr Schnell\t" + Notepad;
    const std::vector<Change> changes = {
        {"a shortcut added", [&] { ASSERT_TRUE(CreateShortcut(added, Notepad)); },
         [&] { return NodeOf(added) != nullptr; }, true},
        {"the font size option changed", [] { SetDword(OptionsKey, L"ShellStartMenuFolderSize", 12); }, Always, true},
        {"a quick link added", [&] { WriteFileBytes(LinkFilePath(), Ansi(link + L"\r\n")); }, Always, false},
        {"the DPI changed",
         [] {
             RECT r{};
             GetWindowRect(MainForm->Handle(), &r);
             RECT wider{r.left, r.top, r.left + (r.right - r.left) * 3 / 2, r.top + (r.bottom - r.top) * 3 / 2};
             SendMessageW(MainForm->Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&wider));
         },
         [] { return MainForm->PixelsPerInch() == 144; }, true},
    };
    std::vector<uint32_t> before, first, fresh;
    std::vector<Step> steps = {
        {"started", Always, [&] { R->RequestShow(); }},
        {"the first run", OpenNow(),
         [&] {
             before = FreshlyPainted();
             MainForm->CloseLauncher();
         }},
    };
    int run = 1;
    for (const Change& change : changes) {
        steps.push_back({change.Name, [this, run] { return HiddenAfterRun(run)() && MainForm->FramePrepared(); },
                         [&change] { change.Make(); }});
        steps.push_back({"taken in", change.Taken, [&] {
                             R->OnShown = [&] { first = FirstFrame(); };
                             R->RequestShow();
                         }});
        steps.push_back({"shown", OpenNow(), [&, change] {
                             SCOPED_TRACE(change.Name);
                             fresh = FreshlyPainted();
                             ASSERT_FALSE(first.empty());
                             EXPECT_EQ(Differing(first, fresh), 0) << "the first frame is not what the window holds";
                             if (change.Seen) {
                                 EXPECT_GT(Differing(first, before), 0) << "nothing to be seen changed";
                             }
                             before = fresh;
                             first.clear();
                             MainForm->CloseLauncher();
                         }});
        ++run;
    }
    Start();
    RunScript(steps);
    EXPECT_EQ(Runs, run);
    ASSERT_EQ(LinkList->Count(), 1);
    EXPECT_EQ((*LinkList)[0], link);
}

namespace {
// Counts the paints the tree control gets: of its frame (its scroll bar, its edge), and of its
// inside (each of which draws its scroll bar too).
struct FramePaintCounter {
    static inline int Count = 0;
    static inline int Inside = 0;
    static inline WNDPROC Next = nullptr;
    HWND Wnd;
    explicit FramePaintCounter(HWND wnd) : Wnd(wnd)
    {
        Count = Inside = 0;
        Next = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
    }
    ~FramePaintCounter() { SetWindowLongPtrW(Wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Next)); }
    static LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        if (msg == WM_NCPAINT) ++Count;
        if (msg == WM_PAINT) ++Inside;
        return CallWindowProcW(Next, wnd, msg, wParam, lParam);
    }
};
}  // namespace

TEST_F(Resident, ATreeWithAScrollBarIsNotPaintedAtAShowingWhileWhatWasKeptOfItStillFits)
{
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    // Enough rows for a scroll bar, and as many again for another thumb.
    struct Cleanup {
        std::vector<std::wstring> Paths;
        ~Cleanup()
        {
            for (const std::wstring& path : Paths) DeleteFileW(path.c_str());
        }
    } added;
    auto addShortcuts = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            added.Paths.push_back(User + L"\\Zr Menge " + std::to_wstring(100 + i) + L".lnk");
            ASSERT_TRUE(CreateShortcut(added.Paths.back(), Notepad));
        }
    };
    addShortcuts(0, 40);
    struct Showing {
        const char* Name;
        std::function<void()> Change;
        std::function<bool()> Taken;
        bool KeptFrameFits;  // the tree's frame as kept from the showing before is what it shows
    };
    const std::vector<Showing> showings = {
        {"nothing changed", [] {}, Always, true},
        {"as many rows again", [&] { addShortcuts(40, 80); }, [&] { return NodeOf(added.Paths.back()) != nullptr; },
         false},
    };
    std::unique_ptr<FramePaintCounter> counter;
    std::vector<uint32_t> first;
    int paintsAtFirst = -1, insideAtFirst = -1;
    std::vector<Step> steps = {
        {"started", Always, [&] { R->RequestShow(); }},
        {"the first run, its tree's frame kept", [&] { return Open() && MainForm->FramePartsKept(); },
         [] {
             SCROLLINFO info{};
             info.cbSize = sizeof(info);
             info.fMask = SIF_ALL;
             const HWND tree = MainForm->ShellTreeView1->Handle();
             EXPECT_TRUE((GetWindowLongW(tree, GWL_STYLE) & WS_VSCROLL) && GetScrollInfo(tree, SB_VERT, &info) &&
                         info.nMax >= static_cast<int>(info.nPage) && info.nPage > 0)
                 << "no scroll bar to keep: " << info.nMin << " " << info.nMax << " " << info.nPage;
             MainForm->CloseLauncher();
         }},
    };
    int run = 1;
    for (const Showing& showing : showings) {
        steps.push_back({showing.Name, [this, run] { return HiddenAfterRun(run)() && MainForm->FramePrepared(); },
                         [&showing] { showing.Change(); }});
        steps.push_back({"taken in", showing.Taken, [&] {
                             counter = std::make_unique<FramePaintCounter>(MainForm->ShellTreeView1->Handle());
                             R->OnShown = [&] {
                                 first = FirstFrame();
                                 paintsAtFirst = FramePaintCounter::Count;
                                 insideAtFirst = FramePaintCounter::Inside;
                             };
                             R->RequestShow();
                         }});
        steps.push_back({"shown", [&] { return Open() && MainForm->FramePartsKept(); }, [&, showing] {
                             SCOPED_TRACE(showing.Name);
                             counter.reset();
                             ASSERT_FALSE(first.empty());
                             EXPECT_EQ(Differing(first, FreshlyPainted()), 0) << "the first frame is not what the window holds";
                             if (showing.KeptFrameFits) {
                                 EXPECT_EQ(paintsAtFirst, 0);
                                 // Its selected row is in the frame as the focus draws it.
                                 EXPECT_EQ(insideAtFirst, 0);
                             } else {
                                 EXPECT_GT(paintsAtFirst, 0);
                             }
                             first.clear();
                             MainForm->CloseLauncher();
                         }});
        ++run;
    }
    Start();
    RunScript(steps);
    EXPECT_EQ(Runs, run);
}
