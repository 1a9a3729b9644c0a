// The keys that close a search, and the program tree that the search gives back: pressed again
// or held down, they must not act in the tree or close the launcher; and the tree, back under a
// pointer that rests, keeps its selection. Held keys go through the system's input, so that
// the thread's key state and the repeats' flag are the keyboard's.
#include "LauncherTestSupport.h"
#include "launcher/Globals.h"
#include "launcher/MainForm.h"
#include "launcher/ProgramSearch.h"
#include "launcher/ProgramTree.h"
#include "launcher/QuickLinks.h"
#include "launcher/Startup.h"
#include "support/TestSupport.h"
#include "util/ShellUtils.h"
#include "win/Application.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <functional>
#include <set>
#include <string>

using namespace launchertest;
using namespace orbtest;

namespace {

// What the tree shows: the selection, the scroll position and which folders are open.
struct TreeState {
    TTreeNode* Selected;
    HTREEITEM FirstVisible;
    std::set<TTreeNode*> Expanded;
    bool operator==(const TreeState& o) const
    {
        return Selected == o.Selected && FirstVisible == o.FirstVisible && Expanded == o.Expanded;
    }
};

struct SearchKeys : ::testing::Test {
    ScratchFolder Scratch;
    std::wstring Folder = UserProgramsFolder() + L"\\Zk Tasten";
    std::wstring Inner = Folder + L"\\Zk Ordner";
    std::wstring Entry = Folder + L"\\Zk Eintrag.lnk";
    std::wstring Second = Folder + L"\\Zk Zweiter.lnk";
    bool TimedOut = false;

    void SetUp() override
    {
        ResetProgramState();
        Recorded().Reset();
        CreateDirectoryW(Folder.c_str(), nullptr);
        CreateDirectoryW(Inner.c_str(), nullptr);
        const std::wstring notepad = WindowsFolder() + L"\\notepad.exe";
        for (const std::wstring& link : {Entry, Second, Inner + L"\\Zk Innen.lnk"})
            ASSERT_TRUE(CreateShortcut(link, notepad)) << testing::PrintToString(link);
        DataFolder = Scratch.Path();
        CreateSystemImageList();
        LoadLinkList();
        MainForm = new TMainForm(nullptr);
        MainForm->SetTreeRoot(L"rfPrograms");
    }
    void TearDown() override
    {
        // No key of the system's input may stay down for the next test.
        for (WORD key : {VK_BACK, VK_RETURN, VK_ESCAPE})
            if (GetKeyState(key) < 0) SendKey(key, false);
        if (MainForm) ExitSequence();
        ResetProgramState();
        DeleteTree(Folder);
    }
    TModalResult RunModal(std::function<void()> action)
    {
        return launchertest::RunLauncherModal(std::move(action), TimedOut);
    }
    bool StillRunning() const { return launchertest::LauncherStillRunning(); }
    TShellTreeView* Tree() const { return MainForm->ShellTreeView1; }
    bool Searching() const { return MainForm->Search() && MainForm->Search()->Active(); }
    TTreeNode* NodeOf(const std::wstring& path) const
    {
        for (TTreeNode* n = Tree()->Items().GetFirstNode(); n; n = n->GetNext()) {
            TShellFolder* item = static_cast<TShellTreeNode*>(n)->Folder();
            if (item && SameText(item->PathName(), path)) return n;
        }
        return nullptr;
    }
    TreeState State() const
    {
        TreeState s{Tree()->Selected(), TreeView_GetFirstVisible(Tree()->Handle()), {}};
        for (TTreeNode* n = Tree()->Items().GetFirstNode(); n; n = n->GetNext())
            if (n->Expanded()) s.Expanded.insert(n);
        return s;
    }
    // The folder open and its first entry selected, with the keyboard in the tree.
    TTreeNode* SelectEntry()
    {
        NodeOf(Folder)->Expand(false);
        TTreeNode* entry = NodeOf(Entry);
        Tree()->SetSelected(entry);
        Tree()->SetFocus();
        return entry;
    }
    // Characters typed where the keyboard is, and handled.
    static void Type(const std::wstring& text)
    {
        for (wchar_t c : text) {
            if (c == L' ') PostMessageW(GetFocus(), WM_KEYDOWN, VK_SPACE, 0x00390001);
            else PostMessageW(GetFocus(), WM_CHAR, c, 1);
        }
        Application->ProcessMessages();
    }
    static void Press(WORD key) { PressKey(GetFocus(), key); }
};

TEST_F(SearchKeys, BackspacePressedAgainAfterItClosedTheSearchLeavesTheTreeUntilAnotherKey)
{
    RunModal([&] {
        TTreeNode* entry = SelectEntry();
        ASSERT_NE(entry, nullptr);
        Type(L"zk");
        ASSERT_TRUE(Searching());
        Press(VK_BACK);
        Press(VK_BACK);
        ASSERT_FALSE(Searching());
        ASSERT_TRUE(Tree()->Focused());
        Press(VK_BACK);
        Press(VK_BACK);
        EXPECT_EQ(Tree()->Selected(), entry) << "the tree took a Backspace after the search";
        // Any other key ends the deleting: Backspace is the tree's own again (the parent folder).
        Press(VK_SHIFT);
        Press(VK_BACK);
        EXPECT_EQ(Tree()->Selected(), NodeOf(Folder));
        // And a search closed otherwise leaves Backspace to the tree at once.
        Tree()->SetSelected(entry);
        Type(L"z");
        Press(VK_ESCAPE);
        ASSERT_FALSE(Searching());
        Press(VK_BACK);
        EXPECT_EQ(Tree()->Selected(), NodeOf(Folder));
        EXPECT_TRUE(StillRunning());
        MainForm->CloseLauncher();
    });
    EXPECT_FALSE(TimedOut);
    EXPECT_TRUE(Recorded().ShellExecutes.empty());
}

TEST_F(SearchKeys, AKeyThatClosedTheSearchActsNoMoreWhileItIsHeld)
{
    struct Case {
        const char* What;
        const wchar_t* Typed;
        WORD Key;
    };
    // Enter on the folder found shows it in the tree; held, it would close the folder again.
    const Case cases[] = {
        {"Backspace", L"z", VK_BACK},
        {"Enter on a folder", L"zk ordner", VK_RETURN},
        {"Esc", L"zk", VK_ESCAPE},
    };
    TModalResult result = RunModal([&] {
        SelectEntry();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.What);
            Type(c.Typed);
            ASSERT_TRUE(Searching());
            SendKey(c.Key, true);
            ASSERT_FALSE(Searching());
            const TreeState closed = State();
            // The keyboard repeats the key while it is held.
            for (int i = 0; i < 3; ++i) SendKey(c.Key, true);
            EXPECT_TRUE(StillRunning());
            EXPECT_TRUE(State() == closed) << "a repeat acted in the tree";
            SendKey(c.Key, false);
        }
        EXPECT_EQ(Tree()->Selected(), NodeOf(Inner));
        // Released and pressed anew, Esc closes the launcher as ever.
        SendKey(VK_ESCAPE, true);
        SendKey(VK_ESCAPE, false);
    });
    EXPECT_FALSE(TimedOut);
    EXPECT_EQ(result, mrCancel);
    EXPECT_TRUE(Recorded().ShellExecutes.empty());
}

TEST_F(SearchKeys, TheTreeBackUnderARestingPointerKeepsItsSelectionUntilThePointerMoves)
{
    RunModal([&] {
        TTreeNode* entry = SelectEntry();
        // The middle of a node's row in the tree, and the pointer put there.
        auto pointAt = [this](TTreeNode* node) {
            const RECT r = node->DisplayRect(true);
            const POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
            const POINT screen = Tree()->ClientToScreen(p);
            SetCursorPos(screen.x, screen.y);
            return p;
        };
        const POINT second = pointAt(NodeOf(Second));
        PostMouse(Tree()->Handle(), WM_MOUSEMOVE, second.x, second.y);
        Application->ProcessMessages();
        ASSERT_EQ(Tree()->Selected(), NodeOf(Second)) << "the highlight does not follow the pointer";
        Tree()->SetSelected(entry);

        // While the search covers the tree the pointer moves over its list, and comes to rest
        // where the folder's row of the tree lies.
        Type(L"zk");
        ASSERT_TRUE(Searching());
        const POINT folder = pointAt(NodeOf(Folder));
        Press(VK_ESCAPE);
        ASSERT_FALSE(Searching());
        // The move that the system reports when the tree appears under the pointer.
        PostMouse(Tree()->Handle(), WM_MOUSEMOVE, folder.x, folder.y);
        Application->ProcessMessages();
        EXPECT_EQ(Tree()->Selected(), entry);
        // A real move takes the highlight as ever.
        const POINT inner = pointAt(NodeOf(Inner));
        PostMouse(Tree()->Handle(), WM_MOUSEMOVE, inner.x, inner.y);
        Application->ProcessMessages();
        EXPECT_EQ(Tree()->Selected(), NodeOf(Inner));
        MainForm->CloseLauncher();
    });
    EXPECT_FALSE(TimedOut);
    EXPECT_TRUE(Recorded().ShellExecutes.empty());
}

}  // namespace
