// Esc while the shell's path completion shows its list of suggestions: the list closes, the
// dialog stays. Wine's completion shows no list, so a stand-in window of the list's class
// plays it; a subclass of the path field closes it on Esc, as the completion does.
#include "RunDialogFixture.h"

#include "rundialog/PathEdit.h"

#include <commctrl.h>

#include <thread>

using namespace orbtest;
using namespace rundialogtest;

namespace {

// A window of the completion list's class, shown without taking the activation.
HWND ShowStandInList()
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    if (!GetClassInfoExW(GetModuleHandleW(nullptr), CompletionListClass, &wc)) {
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = CompletionListClass;
        RegisterClassExW(&wc);
    }
    HWND list = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, CompletionListClass, L"",
                                WS_POPUP | WS_BORDER, 100, 100, 300, 120, nullptr, nullptr, GetModuleHandleW(nullptr),
                                nullptr);
    if (list) ShowWindow(list, SW_SHOWNOACTIVATE);
    return list;
}

// What the completion does with the keys of its field: Esc hides its open list.
struct CompletionStandIn {
    HWND List = nullptr;
    int EscapesSeen = 0;

    static LRESULT CALLBACK FieldProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
    {
        auto self = reinterpret_cast<CompletionStandIn*>(data);
        if (msg == WM_KEYDOWN && wParam == VK_ESCAPE && self->List && IsWindowVisible(self->List)) {
            ++self->EscapesSeen;
            ShowWindow(self->List, SW_HIDE);
            return 0;
        }
        return DefSubclassProc(wnd, msg, wParam, lParam);
    }
};

TEST_F(RunDialog, EscWithTheCompletionListOpenClosesTheListAndNotTheDialog)
{
    Open();
    Form->Edit1->SetText(Tool);
    CompletionStandIn completion;
    HWND field = Form->Edit1->Handle();
    ASSERT_TRUE(SetWindowSubclass(field, CompletionStandIn::FieldProc, 1, reinterpret_cast<DWORD_PTR>(&completion)));
    completion.List = ShowStandInList();
    ASSERT_NE(completion.List, nullptr);
    EXPECT_TRUE(CompletionListOpen());

    PressKey(field, VK_ESCAPE);
    EXPECT_EQ(completion.EscapesSeen, 1);
    EXPECT_FALSE(IsWindowVisible(completion.List));
    EXPECT_EQ(CloseCount, 0);
    EXPECT_TRUE(IsWindowVisible(Form->Handle()));
    EXPECT_EQ(Form->Edit1->Text(), Tool);

    // With the list gone, Esc closes the dialog as ever, starting nothing.
    EXPECT_FALSE(CompletionListOpen());
    PressKey(field, VK_ESCAPE);
    EXPECT_EQ(completion.EscapesSeen, 1);
    EXPECT_TRUE(Closed());
    EXPECT_TRUE(Recorded().ShellExecutes.empty());
    RemoveWindowSubclass(field, CompletionStandIn::FieldProc, 1);
    DestroyWindow(completion.List);
}

TEST_F(RunDialog, EscHeldAfterItClosedTheCompletionListDoesNotCloseTheDialog)
{
    struct Release {
        ~Release()
        {
            if (GetKeyState(VK_ESCAPE) < 0) SendKey(VK_ESCAPE, false);
        }
    } release;
    Open();
    CompletionStandIn completion;
    HWND field = Form->Edit1->Handle();
    ASSERT_TRUE(SetWindowSubclass(field, CompletionStandIn::FieldProc, 1, reinterpret_cast<DWORD_PTR>(&completion)));
    completion.List = ShowStandInList();
    ASSERT_NE(completion.List, nullptr);
    Form->Edit1->SetFocus();

    // Through the system's input: the press closes the list, and the keyboard repeats it.
    SendKey(VK_ESCAPE, true);
    EXPECT_EQ(completion.EscapesSeen, 1);
    EXPECT_FALSE(IsWindowVisible(completion.List));
    for (int i = 0; i < 3; ++i) SendKey(VK_ESCAPE, true);
    EXPECT_EQ(CloseCount, 0) << "a repeat of the held Esc closed the dialog";
    EXPECT_TRUE(IsWindowVisible(Form->Handle()));
    SendKey(VK_ESCAPE, false);

    // Released and pressed anew, Esc closes the dialog as ever.
    SendKeys({VK_ESCAPE});
    EXPECT_TRUE(Closed());
    EXPECT_TRUE(Recorded().ShellExecutes.empty());
    RemoveWindowSubclass(field, CompletionStandIn::FieldProc, 1);
    DestroyWindow(completion.List);
}

TEST_F(RunDialog, AListOfAnotherThreadIsNotThePathFieldsOwn)
{
    Open();
    HANDLE shown = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread other([&] {
        HWND list = ShowStandInList();
        SetEvent(shown);
        while (MsgWaitForMultipleObjects(1, &done, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        }
        DestroyWindow(list);
    });
    WaitForSingleObject(shown, 5000);
    EXPECT_FALSE(CompletionListOpen());
    PressKey(Form->Edit1->Handle(), VK_ESCAPE);
    EXPECT_TRUE(Closed());
    SetEvent(done);
    other.join();
    CloseHandle(shown);
    CloseHandle(done);
}

}  // namespace
