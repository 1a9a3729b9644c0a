// The run dialog from the keyboard and for screen readers: Del and the context menu keys in
// the history, and the name of the browse button. Keys go through the system's input.
#include "RunDialogFixture.h"

#include "win/ExtCtrls.h"
#include "win/ListBox.h"
#include "win/Menus.h"

#include <oleacc.h>

using namespace orbtest;
using namespace rundialogtest;

namespace {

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
    POINT expected{row.left, row.bottom};
    ClientToScreen(Form->ListBox1->Handle(), &expected);
    for (const std::vector<WORD>& keys : {std::vector<WORD>{VK_SHIFT, VK_F10}, std::vector<WORD>{VK_APPS}}) {
        RECT menu{};
        bool deleteEnabled = false;
        LaterScope later;
        later(300, [&] {
            if (HWND wnd = FindWindowW(L"#32768", nullptr); wnd && IsWindowVisible(wnd)) GetWindowRect(wnd, &menu);
            deleteEnabled = Form->Delete1->Enabled();
            EndMenu();
        });
        for (WORD key : keys) SendKey(key, true);
        for (auto key = keys.rbegin(); key != keys.rend(); ++key) SendKey(*key, false);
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

TEST_F(RunDialog, AScreenReaderReadsTheBrowseButtonAsDurchsuchen)
{
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    Open();
    AccessibleInfo read = ReadAccessible(Form->SpeedButton1->Handle());
    EXPECT_EQ(read.Name, L"Durchsuchen");
    EXPECT_EQ(read.Role, ROLE_SYSTEM_PUSHBUTTON);
    EXPECT_EQ(Form->SpeedButton1->Caption(), L"...");
    CoUninitialize();
}

}  // namespace
