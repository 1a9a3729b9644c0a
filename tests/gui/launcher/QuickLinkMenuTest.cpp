// The quick-link menu of the launcher window: built from LinkList at every click of the arrow
// button, shown at the pointer, and opening the chosen link through the shell.
#include "LauncherTestSupport.h"
#include "controls/GraphicButton.h"
#include "launcher/Globals.h"
#include "launcher/MainForm.h"
#include "launcher/QuickLinks.h"
#include "launcher/Startup.h"
#include "support/TestSupport.h"
#include "util/ShellUtils.h"
#include "win/Application.h"
#include "win/ImageList.h"
#include "win/Menus.h"
#include "win/StringList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace launchertest;
using namespace orbtest;

namespace {

struct QuickLinkMenu : ::testing::Test {
    ScratchFolder Scratch;
    std::wstring Editor = WindowsFolder() + L"\\notepad.exe";
    std::wstring Folder = Scratch.File(L"Ordner, mit Blank");
    std::wstring Missing = Scratch.File(L"fehlt.exe");

    void SetUp() override
    {
        ResetProgramState();
        Recorded().Reset();
        ASSERT_TRUE(CreateDirectoryW(Folder.c_str(), nullptr));
        DataFolder = Scratch.Path();
        // The fixture list as a user's links.dat: an entry with a TAB in its path, one without a
        // TAB, one named "-", one whose file is gone.
        WriteFileBytes(Scratch.File(L"links.dat"), "\xEF\xBB\xBF");
        CreateSystemImageList();
        LoadLinkList();
        for (const std::wstring& entry : {L"Editor\t" + Editor, std::wstring(L"-"), L"Ordner\t" + Folder,
                                          std::wstring(L"Ohne Tab"), std::wstring(L"a\tb\tc"), L"Fehlt\t" + Missing})
            LinkList->Add(entry);
        MainForm = new TMainForm(nullptr);
    }
    void TearDown() override
    {
        if (MainForm) ExitSequence();
        ResetProgramState();
    }

    // The modal run with an action inside it; a run the action does not end ends after a while.
    TModalResult RunModal(std::function<void()> action)
    {
        return launchertest::RunLauncherModal(std::move(action), TimedOut);
    }
    bool StillRunning() const { return launchertest::LauncherStillRunning(); }

    // Clicks the arrow button with the pointer in its middle; while the menu is open, look runs
    // and then the keys are pressed in the menu. Returns when the menu has closed.
    void ClickArrowButton(const std::function<void(HWND menu)>& look, std::vector<WORD> keys)
    {
        HWND button = MainForm->GraphicButton5->Handle();
        RECT r;
        GetClientRect(button, &r);
        POINT middle{r.right / 2, r.bottom / 2};
        Pointer = middle;
        ClientToScreen(button, &Pointer);
        SetCursorPos(Pointer.x, Pointer.y);
        LaterScope later;
        later(150, [&, keys] {
            HWND menu = FindWindowW(L"#32768", nullptr);
            MenuSeen = menu != nullptr && IsWindowVisible(menu);
            if (look) look(menu);
            for (WORD key : keys) {
                PostMessageW(menu, WM_KEYDOWN, key, 0);
                PostMessageW(menu, WM_KEYUP, key, 0xC0000000);
            }
        });
        later(3000, [] { EndMenu(); });
        MenuSeen = false;
        ClickAt(button, middle.x, middle.y);
    }
    // Chooses the n-th item that the keyboard reaches (separators are passed over).
    void Choose(int n)
    {
        std::vector<WORD> keys(static_cast<size_t>(n), VK_DOWN);
        keys.push_back(VK_RETURN);
        ClickArrowButton(nullptr, keys);
    }

    std::vector<std::wstring> Captions() const
    {
        std::vector<std::wstring> out;
        TMenuItem* items = MainForm->PopupMenu2->Items();
        for (int i = 0; i < items->Count(); ++i) out.push_back(items->Items(i)->Caption());
        return out;
    }
    std::vector<int> ImageIndexes() const
    {
        std::vector<int> out;
        TMenuItem* items = MainForm->PopupMenu2->Items();
        for (int i = 0; i < items->Count(); ++i) out.push_back(items->Items(i)->ImageIndex());
        return out;
    }
    std::vector<std::wstring> OpenedFiles() const
    {
        std::vector<std::wstring> out;
        for (const ShellExecuteCall& call : Recorded().ShellExecutes) out.push_back(call.File);
        return out;
    }

    POINT Pointer{};
    bool MenuSeen = false;
    bool TimedOut = false;
};

// The colours in the image column of one menu item, painted by the menu's own drawing.
std::vector<COLORREF> ImageColumnColors(TMenuItem* item, int width, int height)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(dc, bitmap);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_MENU;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.hDC = dc;
    dis.rcItem = RECT{0, 0, width, height};
    dis.itemData = reinterpret_cast<ULONG_PTR>(item);
    LRESULT result = 0;
    TPopupMenu::HandleMenuMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis), result);
    std::vector<COLORREF> colors;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 24; ++x) colors.push_back(GetPixel(dc, x, y));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return colors;
}

TEST_F(QuickLinkMenu, ShowsEveryLinkAtThePointerWithItsNameAndShellIcon)
{
    int shownItems = -1;
    UINT separatorType = 0;
    RECT menuRect{};
    std::vector<COLORREF> editorColumn, missingColumn;
    RunModal([&] {
        ClickArrowButton(
            [&](HWND menu) {
                GetWindowRect(menu, &menuRect);
                HMENU handle = reinterpret_cast<HMENU>(SendMessageW(menu, MN_GETHMENU, 0, 0));
                shownItems = GetMenuItemCount(handle);
                MENUITEMINFOW info{};
                info.cbSize = sizeof(info);
                info.fMask = MIIM_FTYPE;
                GetMenuItemInfoW(handle, 1, TRUE, &info);
                separatorType = info.fType;
                // Drawn as the open menu draws them: an icon for the editor, none for the gone file.
                TMenuItem* items = MainForm->PopupMenu2->Items();
                editorColumn = ImageColumnColors(items->Items(0), 200, 22);
                missingColumn = ImageColumnColors(items->Items(5), 200, 22);
            },
            {VK_ESCAPE});
        EXPECT_TRUE(StillRunning());
        MainForm->CloseLauncher();
    });
    EXPECT_FALSE(TimedOut);
    ASSERT_TRUE(MenuSeen);
    EXPECT_EQ(menuRect.left, Pointer.x);
    EXPECT_EQ(menuRect.top, Pointer.y);
    EXPECT_EQ(shownItems, 6);
    EXPECT_TRUE(separatorType & MFT_SEPARATOR);
    EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"Editor", L"-", L"Ordner", L"Ohne Tab", L"a", L"Fehlt"}));

    const int editorIcon = SmallIconIndex(Editor), folderIcon = SmallIconIndex(Folder);
    ASSERT_GE(editorIcon, 0);
    ASSERT_GE(folderIcon, 0);
    EXPECT_NE(editorIcon, folderIcon);
    EXPECT_EQ(ImageIndexes(), (std::vector<int>{editorIcon, NoIconIndex, folderIcon, NoIconIndex, NoIconIndex, NoIconIndex}));
    EXPECT_EQ(MainForm->PopupMenu2->Images(), SystemImageList);
    EXPECT_TRUE(MainForm->PopupMenu2->OwnerDraw());

    ASSERT_FALSE(missingColumn.empty());
    const COLORREF background = missingColumn[0];
    auto differing = [background](const std::vector<COLORREF>& colors) {
        int count = 0;
        for (COLORREF c : colors) count += c != background;
        return count;
    };
    EXPECT_EQ(differing(missingColumn), 0);
    EXPECT_GT(differing(editorColumn), 20);
    EXPECT_TRUE(Recorded().ShellExecutes.empty());
}

TEST_F(QuickLinkMenu, ChoosingAnItemOpensItsQuotedPathAlsoAfterTheListChanged)
{
    RunModal([&] {
        // Down reaches the items in order and passes over the separator.
        Choose(1);  // Editor
        Choose(2);  // Ordner
        Choose(3);  // Ohne Tab: no path
        Choose(4);  // a, with the path "b TAB c"
        EXPECT_TRUE(StillRunning());  // the launcher closes when the started program takes over

        // The link manager may change the list between two clicks.
        LinkList->Delete(0);
        LinkList->Insert(0, L"Neu\t" + Missing);
        LinkList->Insert(0, L"-");
        Choose(1);  // Neu, now behind a separator
        Choose(2);  // Ordner, now one place further down
        LinkList->Clear();
        LinkList->Add(L"Einzig\t" + Editor);
        Choose(1);
        MainForm->CloseLauncher();
    });
    EXPECT_FALSE(TimedOut);
    EXPECT_EQ(OpenedFiles(), (std::vector<std::wstring>{L"\"" + Editor + L"\"", L"\"" + Folder + L"\"", L"\"\"",
                                                         L"\"b\tc\"", L"\"" + Missing + L"\"", L"\"" + Folder + L"\"",
                                                         L"\"" + Editor + L"\""}));
    EXPECT_EQ(Captions(), std::vector<std::wstring>{L"Einzig"});
    for (const ShellExecuteCall& call : Recorded().ShellExecutes) {
        EXPECT_EQ(call.Owner, MainForm->Handle());
        EXPECT_EQ(call.Operation, L"open");
        EXPECT_TRUE(call.ParametersNull);
        EXPECT_TRUE(call.DirectoryNull);
        EXPECT_EQ(call.ShowCmd, SW_SHOW);
    }
}

TEST_F(QuickLinkMenu, AnEmptyListGivesAMenuFromWhichNothingCanBeChosen)
{
    LinkList->Clear();
    RunModal([&] {
        Choose(1);
        // An item that is not one of the menu's opens nothing.
        MainForm->LinkItemClick(MainForm->Open1);
        EXPECT_TRUE(StillRunning());
        MainForm->CloseLauncher();
    });
    EXPECT_FALSE(TimedOut);
    EXPECT_TRUE(Captions().empty());
    EXPECT_TRUE(Recorded().ShellExecutes.empty());
}

}  // namespace
