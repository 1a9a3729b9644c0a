// The run dialog from the keyboard and for screen readers: Del and the context menu keys in
// the history, and the name of the browse button. Keys go through the system's input.
#include "RunDialogFixture.h"

#include "win/ExtCtrls.h"
#include "win/ListBox.h"
#include "win/Menus.h"

#include "win/Handles.h"
#include "win/SideEffects.h"

#include <oleacc.h>

#include <thread>

using namespace orbtest;
using namespace rundialogtest;

namespace {

// The middle of three entries goes, so the check also shows that its neighbours keep their order,
// first in the list and then in the file.
TEST_F(RunDialog, DelRemovesTheSelectedEntryAndTheHistoryFileLacksItAfterClosing)
{
    WriteFileBytes(HistoryPath(), AnsiLines({"C:\\Eins\\a.exe", "C:\\Zwei\\b.exe", "C:\\Drei\\c.exe"}));
    Open();
    Form->ListBox1->SetFocus();
    Form->ListBox1->SetItemIndex(1);
    SendKeys({VK_DELETE});
    EXPECT_EQ(Entries(), (std::vector<std::wstring>{L"C:\\Eins\\a.exe", L"C:\\Drei\\c.exe"}));
    // Without a selection Del removes nothing.
    Form->ListBox1->SetItemIndex(-1);
    SendKeys({VK_DELETE});
    EXPECT_EQ(Entries().size(), 2u);
    EXPECT_FALSE(Closed());

    SendKeys({VK_ESCAPE});
    EXPECT_TRUE(Closed());
    Free();
    EXPECT_EQ(ReadFileBytes(HistoryPath()), AnsiLines({"C:\\Eins\\a.exe", "C:\\Drei\\c.exe"}));
}

TEST_F(RunDialog, TheMenuKeysOpenTheHistoryMenuAtTheSelectedRow)
{
    WriteFileBytes(HistoryPath(), AnsiLines({"C:\\Eins\\a.exe", "C:\\Zwei\\b.exe"}));
    Open();
    Form->ListBox1->SetFocus();
    Form->ListBox1->SetItemIndex(1);
    const RECT row = Form->ListBox1->ItemRect(1);
    // The menu's top left corner is expected at the lower left corner of the selected row.
    // ClientToScreen is needed because GetWindowRect gives the menu in screen coordinates.
    POINT expected{row.left, row.bottom};
    ClientToScreen(Form->ListBox1->Handle(), &expected);
    for (const std::vector<WORD>& keys : {std::vector<WORD>{VK_SHIFT, VK_F10}, std::vector<WORD>{VK_APPS}}) {
        RECT menu{};
        bool deleteEnabled = false;
        LaterScope later;
        // An open menu runs a message loop of its own until it ends, so the look at it is arranged
        // before the keys are sent. EndMenu then closes it without choosing an item.
        later(300, [&] {
            // "#32768" is the system's window class for menus. If none is visible, the rectangle
            // stays zero and the position checks below fail.
            if (HWND wnd = FindWindowW(L"#32768", nullptr); wnd && IsWindowVisible(wnd)) GetWindowRect(wnd, &menu);
            deleteEnabled = Form->Delete1->Enabled();
            EndMenu();
        });
        for (WORD key : keys) SendKey(key, true);
        // Released in reverse order: F10 goes up while Shift is still down, as with a real key
        // combination.
        for (auto key = keys.rbegin(); key != keys.rend(); ++key) SendKey(*key, false);
        // Longer than the 300 ms above, so the callback has filled the two variables before they
        // are compared.
        PumpFor(400);
        EXPECT_EQ(menu.left, expected.x);
        EXPECT_EQ(menu.top, expected.y);
        EXPECT_TRUE(deleteEnabled);
    }
    EXPECT_EQ(Entries().size(), 2u);
}

TEST_F(RunDialog, TabReachesTheBrowseButtonWhichShowsItsFocusAndTheBlankOrEnterBrowse)
{
    WriteFileBytes(HistoryPath(), AnsiLines({"C:\\Eins\\a.exe"}));
    Open();
    // The round is counted from the path field, so the focus must have arrived there before the
    // first Tab.
    ASSERT_TRUE(PumpUntil([this] { return GetFocus() == Form->Edit1->Handle(); }, 2000));
    // "Ok" is off without a path: the round is path, browse button, history, "Abbruch".
    std::vector<HWND> round;
    for (int i = 0; i < 4; ++i) {
        SendKeys({VK_TAB});
        round.push_back(GetFocus());
    }
    EXPECT_EQ(round, (std::vector<HWND>{Form->SpeedButton1->Handle(), Form->ListBox1->Handle(),
                                         Form->Button2->Handle(), Form->Edit1->Handle()}));
    // Focused, the button shows a focus cue.
    TBitmap unfocused, focused;
    // The fourth Tab has brought the focus back to the path field, so this first picture shows the
    // button without it.
    CaptureClient(Form->SpeedButton1->Handle(), unfocused);
    Form->SpeedButton1->SetFocus();
    CaptureClient(Form->SpeedButton1->Handle(), focused);
    int changed = 0;
    for (int y = 0; y < focused.Height(); ++y)
        for (int x = 0; x < focused.Width(); ++x) changed += focused.PixelColor(x, y) != unfocused.PixelColor(x, y);
    EXPECT_GT(changed, 20) << "no focus cue";

    SendKeys({VK_SPACE});
    EXPECT_EQ(Recorded().OpenDialogs.size(), 1u);
    SendKeys({VK_RETURN});
    EXPECT_EQ(Recorded().OpenDialogs.size(), 2u);
    EXPECT_FALSE(Closed());
}

// A key pressed in the file dialog, which takes the press and closes; the key stays down.
void HoldKeyInTheFileDialog(WORD key)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    SendInput(1, &input, sizeof(input));
    MSG msg;
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < 2000) {
        if (PeekMessageW(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
            if (msg.message == WM_KEYDOWN && msg.wParam == key) return;
            continue;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_KEY);
    }
}
void HoldEnterInTheFileDialog() { HoldKeyInTheFileDialog(VK_RETURN); }

TEST_F(RunDialog, EnterHeldWhenTheFileDialogClosesPressesNeitherTheBrowseButtonNorOk)
{
    struct Release {
        ~Release()
        {
            if (GetKeyState(VK_RETURN) < 0) SendKey(VK_RETURN, false);
        }
    } release;
    struct Case {
        const char* What;
        bool FromField;
    };
    // Opened from the focused "...", the repeats would press it again; opened with a click
    // while the path field has the keyboard, they would press "Ok" and start the file chosen.
    for (const Case& c : {Case{"\"...\" focused", false}, Case{"path field focused", true}}) {
        SCOPED_TRACE(c.What);
        Recorded().Reset();
        Recorded().OpenDialogAnswer = Tool;
        CloseCount = 0;
        Open();
        const auto record = SideEffects().GetOpenFileNameFn;
        SideEffects().GetOpenFileNameFn = [record](OPENFILENAMEW* info) {
            HoldEnterInTheFileDialog();
            return record(info);
        };
        if (c.FromField) Form->Edit1->SetFocus();
        else Form->SpeedButton1->SetFocus();
        Form->SpeedButton1Click(Form->SpeedButton1);
        SideEffects().GetOpenFileNameFn = record;
        ASSERT_TRUE(GetKeyState(VK_RETURN) < 0) << "Enter is not held after the dialog";
        EXPECT_EQ(Form->Edit1->Text(), Tool);

        for (int i = 0; i < 3; ++i) SendKey(VK_RETURN, true);
        EXPECT_EQ(Recorded().OpenDialogs.size(), 1u);
        EXPECT_FALSE(Closed());
        EXPECT_TRUE(Recorded().ShellExecutes.empty());
        SendKey(VK_RETURN, false);

        // Released and pressed anew, Enter acts as ever: the chosen file is in the path field,
        // which has the focus, and starts.
        SendKeys({VK_RETURN});
        EXPECT_TRUE(Closed());
        ASSERT_EQ(Recorded().ShellExecutes.size(), 1u);
        EXPECT_EQ(Recorded().ShellExecutes[0].File, L"\"" + Tool + L"\"");
        Free();
    }
}

TEST_F(RunDialog, EscHeldWhenTheFileDialogIsCancelledLeavesTheRunDialogOpen)
{
    struct Release {
        ~Release()
        {
            if (GetKeyState(VK_ESCAPE) < 0) SendKey(VK_ESCAPE, false);
        }
    } release;
    Open();
    const auto record = SideEffects().GetOpenFileNameFn;
    SideEffects().GetOpenFileNameFn = [record](OPENFILENAMEW* info) {
        HoldKeyInTheFileDialog(VK_ESCAPE);
        record(info);
        return FALSE;  // cancelled
    };
    Form->SpeedButton1->SetFocus();
    Form->SpeedButton1Click(Form->SpeedButton1);
    SideEffects().GetOpenFileNameFn = record;
    ASSERT_TRUE(GetKeyState(VK_ESCAPE) < 0) << "Esc is not held after the dialog";
    // Its repeats would be "Abbruch".
    for (int i = 0; i < 3; ++i) SendKey(VK_ESCAPE, true);
    EXPECT_FALSE(Closed());
    SendKey(VK_ESCAPE, false);
    // Released and pressed anew, Esc closes the dialog as ever.
    SendKeys({VK_ESCAPE});
    EXPECT_TRUE(Closed());
}

// A window of another thread, standing for another program's window behind the run dialog.
class OtherProgramWindow {
public:
    OtherProgramWindow()
        : FThread([this] {
              FThreadId = GetCurrentThreadId();
              FWindow = CreateWindowExW(0, L"STATIC", L"Anderes Programm", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40,
                                        200, 100, nullptr, nullptr, nullptr, nullptr);
              SetEvent(FReady.get());
              MSG msg;
              while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
              DestroyWindow(FWindow);
          })
    {
        WaitForSingleObject(FReady.get(), 10000);
    }
    ~OtherProgramWindow()
    {
        PostThreadMessageW(FThreadId, WM_QUIT, 0, 0);
        FThread.join();
    }
    HWND Handle() const { return FWindow; }

private:
    UniqueKernelHandle FReady{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    HWND FWindow = nullptr;
    DWORD FThreadId = 0;
    std::thread FThread;
};

TEST_F(RunDialog, AfterTheFileDialogTheRunDialogHasTheKeyboardWithTheFocusWhereItWasOrOnTheChosenPath)
{
    OtherProgramWindow other;
    ASSERT_NE(other.Handle(), nullptr);
    struct Case {
        const char* What;
        bool Choose;
        bool FromField;  // the dialog opened while the path field had the focus (a click on "...")
    };
    for (const Case& c : {Case{"cancelled from \"...\"", false, false}, Case{"cancelled from the path", false, true},
                          Case{"a file chosen", true, false}}) {
        SCOPED_TRACE(c.What);
        Recorded().Reset();
        Recorded().OpenDialogAnswer = c.Choose ? Tool : L"";
        Open();
        SetForegroundWindow(Form->Handle());
        ASSERT_TRUE(PumpUntil([this] { return GetForegroundWindow() == Form->Handle(); }));
        const auto record = SideEffects().GetOpenFileNameFn;
        SideEffects().GetOpenFileNameFn = [record, &other](OPENFILENAMEW* info) {
            // As the dialog goes, the system hands the activation to the window behind.
            SetForegroundWindow(other.Handle());
            PumpUntil([&other] { return GetForegroundWindow() == other.Handle(); });
            return record(info);
        };
        TWinControl* focused = c.FromField ? static_cast<TWinControl*>(Form->Edit1) : Form->SpeedButton1;
        focused->SetFocus();
        Form->SpeedButton1Click(Form->SpeedButton1);
        SideEffects().GetOpenFileNameFn = record;
        EXPECT_EQ(GetForegroundWindow(), Form->Handle());
        EXPECT_EQ(GetFocus(), c.Choose ? Form->Edit1->Handle() : focused->Handle());
        if (c.Choose) {
            EXPECT_EQ(Form->Edit1->Text(), Tool);
        }
        Free();
    }
}

TEST_F(RunDialog, AWindowManagerThatHandsTheKeyboardOnLateAfterTheFileDialogIsUndone)
{
    // A moment after the dialog went, the window behind gets the activation (as a window
    // manager's choice arrives): taken back, unless the user clicked or typed meanwhile.
    OtherProgramWindow other;
    ASSERT_NE(other.Handle(), nullptr);
    for (bool userActed : {false, true}) {
        SCOPED_TRACE(userActed ? "the user acted" : "nobody acted");
        Recorded().Reset();
        Open();
        SetForegroundWindow(Form->Handle());
        ASSERT_TRUE(PumpUntil([this] { return GetForegroundWindow() == Form->Handle(); }));
        Form->SpeedButton1->SetFocus();
        Form->SpeedButton1Click(Form->SpeedButton1);
        ASSERT_EQ(GetForegroundWindow(), Form->Handle());
        if (userActed) {
            INPUT move{};
            move.type = INPUT_MOUSE;
            move.mi.dx = 1;
            move.mi.dwFlags = MOUSEEVENTF_MOVE;
            SendInput(1, &move, sizeof(INPUT));
        }
        SetForegroundWindow(other.Handle());
        if (userActed) {
            PumpFor(1500);
            EXPECT_EQ(GetForegroundWindow(), other.Handle()) << "the keyboard was taken from where the user sent it";
        } else {
            EXPECT_TRUE(PumpUntil([this] { return GetForegroundWindow() == Form->Handle(); }, 5000));
            EXPECT_EQ(GetFocus(), Form->SpeedButton1->Handle());
        }
        Free();
    }
}

TEST_F(RunDialog, AScreenReaderReadsTheBrowseButtonAsDurchsuchen)
{
    // Accessible objects are COM objects, so COM must be initialised on this thread before the
    // button is read.
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    Open();
    AccessibleInfo read = ReadAccessible(Form->SpeedButton1->Handle());
    EXPECT_EQ(read.Name, L"Durchsuchen");
    EXPECT_EQ(read.Role, ROLE_SYSTEM_PUSHBUTTON);
    // The caption stays "...", so the spoken name cannot simply be the button's text.
    EXPECT_EQ(Form->SpeedButton1->Caption(), L"...");
    CoUninitialize();
}

}  // namespace
