// What the shell tree leaves until it is needed: a node's icon is looked up when the control
// first draws the node (or its index is read), and a folder's content is read when the folder
// is opened, never before.
#include "ShellTreeFixture.h"

#include "win/ShellTreeView.h"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace shelltree;

namespace {

// Records each node whose icon the tree asks for, and each folder whose content it lists.
class RecordingTree : public TCustomShellTreeView {
public:
    using TCustomShellTreeView::TCustomShellTreeView;
    std::vector<TTreeNode*> IconsAsked;
    std::vector<std::wstring> FoldersListed;

protected:
    void GetImageIndex(TTreeNode* node) override
    {
        IconsAsked.push_back(node);
        TCustomShellTreeView::GetImageIndex(node);
    }
    std::vector<std::unique_ptr<TShellFolder>> ListFolder(PCIDLIST_ABSOLUTE folder, size_t limit) override
    {
        wchar_t path[MAX_PATH] = {};
        SHGetPathFromIDListW(folder, path);
        FoldersListed.push_back(path);
        return TCustomShellTreeView::ListFolder(folder, limit);
    }
};

// The icon index that the shell gives for the file or folder at the path.
int ShellIconIndex(const std::wstring& path)
{
    SHFILEINFOW info{};
    if (!SHGetFileInfoW(path.c_str(), 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON)) return -2;
    return info.iIcon;
}

TTreeNode* Child(const TTreeNode* node, const std::wstring& text)
{
    for (int i = 0; i < node->Count(); ++i)
        if (node->Item(i)->Text() == text) return node->Item(i);
    return nullptr;
}

class OnDemandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fixture.AddFolder(L"Ordner");
        fixture.AddFile(L"Ordner\\Inhalt");
        fixture.AddFolder(L"Ordner\\Tiefer");
        fixture.AddFolder(L"Leer");
        fixture.AddProgram(L"Programm.exe");
        fixture.AddShortcut(L"Verknüpfung.lnk");
        fixture.AddFile(L"Text.txt");
        for (int i = 1; i <= 12; ++i) fixture.AddShortcut(L"Eintrag " + std::to_wstring(i) + L".lnk");
        form = ShownForm(320, 480);
    }

    // A tree set up as the start menu's program tree, with the fixture folder opened.
    TTreeNode* ShowFixture(int height)
    {
        tree = new RecordingTree(form.get());
        tree->SetBounds(0, 0, 320, height);
        tree->SetShowButtons(false);
        tree->SetShowLines(false);
        tree->SetShowRoot(false);
        tree->SetHideSelection(false);
        tree->SetRowSelect(true);
        tree->SetToolTips(false);
        tree->SetParent(form.get());
        tree->SetRoot(L"rfPrograms");
        TTreeNode* node = Child(tree->Items().GetFirstNode(), fixture.Name());
        if (node) node->Expand();
        return node;
    }

    std::wstring PathOf(TTreeNode* node) const { return tree->Folders(node->AbsoluteIndex())->PathName(); }

    StartMenuFolder fixture{CSIDL_PROGRAMS};
    FormPtr form;
    RecordingTree* tree = nullptr;
};

TEST_F(OnDemandTest, IconsAreLookedUpForDrawnNodesOnceAndAreTheShellsIcons)
{
    TTreeNode* folder = ShowFixture(100);
    ASSERT_NE(folder, nullptr);
    // The fixture's row at the top: its first entries are in view, the later ones below it.
    SendMessageW(tree->Handle(), TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(folder->ItemId()));
    EXPECT_TRUE(tree->IconsAsked.empty());
    UpdateWindow(tree->Handle());

    RECT client;
    GetClientRect(tree->Handle(), &client);
    auto asked = [&](TTreeNode* node) {
        return std::count(tree->IconsAsked.begin(), tree->IconsAsked.end(), node);
    };
    // Rows wholly in view are drawn, rows below the view are not (the row on the edge may be).
    int shown = 0, hidden = 0;
    for (int i = 0; i < folder->Count(); ++i) {
        TTreeNode* child = folder->Item(i);
        SCOPED_TRACE(child->Text());
        RECT row = child->DisplayRect(false);
        if (row.bottom <= client.bottom) {
            ++shown;
            EXPECT_EQ(asked(child), 1);
        } else if (row.top > client.bottom) {
            ++hidden;
            EXPECT_EQ(asked(child), 0);
        }
    }
    ASSERT_GT(shown, 0);
    ASSERT_GT(hidden, 0);

    // Drawn again, nothing is asked again.
    size_t lookups = tree->IconsAsked.size();
    RedrawWindow(tree->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(tree->IconsAsked.size(), lookups);

    // Each node shows, and reports, the icon that the shell gives for its item; entries of
    // different kinds have different icons, so that a node showing another's icon is seen.
    for (int i = 0; i < folder->Count(); ++i) {
        TTreeNode* child = folder->Item(i);
        SCOPED_TRACE(child->Text());
        int expected = ShellIconIndex(PathOf(child));
        ASSERT_GE(expected, 0);
        EXPECT_EQ(child->ImageIndex(), expected);
        EXPECT_EQ(child->SelectedIndex(), expected);
        TVITEMW item{};
        item.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        item.hItem = child->ItemId();
        ASSERT_TRUE(SendMessageW(tree->Handle(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
        EXPECT_EQ(item.iImage, expected);
        EXPECT_EQ(item.iSelectedImage, expected);
        EXPECT_LE(asked(child), 1);
    }
    EXPECT_NE(ShellIconIndex(fixture.Path() + L"\\Programm.exe"), ShellIconIndex(fixture.Path() + L"\\Ordner"));
}

TEST_F(OnDemandTest, AFolderThatIsNeverOpenedIsNeverListed)
{
    TTreeNode* folder = ShowFixture(480);
    ASSERT_NE(folder, nullptr);
    // Drawn, highlighted and read as the start menu does before a click.
    UpdateWindow(tree->Handle());
    for (int i = 0; i < folder->Count(); ++i) {
        TTreeNode* child = folder->Item(i);
        tree->SetSelected(child);
        EXPECT_FALSE(tree->Path().empty());
        EXPECT_GE(child->ImageIndex(), 0);
    }
    UpdateWindow(tree->Handle());
    folder->Collapse();
    folder->Expand();
    UpdateWindow(tree->Handle());
    const std::vector<std::wstring> opened = {ProgramsFolder(CSIDL_PROGRAMS), fixture.Path()};
    EXPECT_EQ(tree->FoldersListed, opened);

    TTreeNode* inner = Child(folder, L"Ordner");
    ASSERT_NE(inner, nullptr);
    inner->Expand();
    EXPECT_EQ(tree->FoldersListed.size(), 3u);
    EXPECT_EQ(tree->FoldersListed.back(), fixture.Path() + L"\\Ordner");
    EXPECT_EQ(inner->Count(), 2);
    // "Leer" and "Ordner\Tiefer" stayed closed and unread.
    for (const std::wstring& listed : tree->FoldersListed) EXPECT_EQ(listed.find(L"Leer"), std::wstring::npos);
}

TEST_F(OnDemandTest, TheControlsOwnExpansionReadsTheFolderThen)
{
    TTreeNode* folder = ShowFixture(480);
    ASSERT_NE(folder, nullptr);
    UpdateWindow(tree->Handle());
    // Opened by the system control itself (as by the keyboard), which was never told whether
    // the folders hold anything: a folder with content opens, an empty one stays closed.
    const struct {
        const wchar_t* Text;
        bool Opens;
        int Children;
    } folders[] = {{L"Ordner", true, 2}, {L"Leer", false, 0}};
    for (const auto& f : folders) {
        SCOPED_TRACE(f.Text);
        TTreeNode* node = Child(folder, f.Text);
        ASSERT_NE(node, nullptr);
        SendMessageW(tree->Handle(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(node->ItemId()));
        EXPECT_EQ(node->Expanded(), f.Opens);
        EXPECT_EQ(node->Count(), f.Children);
        EXPECT_EQ(node->HasChildren(), f.Opens);
        EXPECT_EQ(tree->FoldersListed.back(), fixture.Path() + L"\\" + f.Text);
    }
}

}  // namespace
