// The shell tree view on the real Start menu programs folders of the test prefix, with a
// fixture folder of its own in them.
#include "ShellTreeFixture.h"

#include "support/TestSupport.h"
#include "win/Application.h"
#include "win/Exceptions.h"
#include "win/ShellTreeView.h"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace shelltree;

namespace {

std::vector<std::wstring> ChildTexts(const TTreeNode* node)
{
    std::vector<std::wstring> texts;
    for (int i = 0; i < node->Count(); ++i) texts.push_back(node->Item(i)->Text());
    return texts;
}

// Texts are compared whole and with letter case, and the first match among the direct children
// wins. Nothing is opened here, so a child of a node that was never opened isn't found and the
// result is null.
TTreeNode* Child(const TTreeNode* node, const std::wstring& text)
{
    for (int i = 0; i < node->Count(); ++i)
        if (node->Item(i)->Text() == text) return node->Item(i);
    return nullptr;
}

// The child with that text; a missing one ends the test with a failure.
TTreeNode* Existing(const TTreeNode* node, const std::wstring& text)
{
    if (TTreeNode* child = Child(node, text)) return child;
    // Thrown rather than asserted, because the ASSERT macros need a function that returns void.
    // GoogleTest reports the exception as a failure of the running test.
    throw std::runtime_error("no node " + std::string(text.begin(), text.end()));
}

// Asks the system control, not the node object, so a test sees the pictures the window really
// holds. The node needs a live item handle for this.
TVITEMW ItemOf(TTreeView* tree, TTreeNode* node)
{
    TVITEMW item{};
    item.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    item.hItem = node->ItemId();
    SendMessageW(tree->Handle(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return item;
}

// The fixture in the current user's programs folder, in the order the shell shows it.
const std::vector<std::wstring> FixtureOrder = {L"alpha", L"group 2", L"Group 10", L"Zeta",
                                                L"apple", L"Beta",    L"item 2",   L"Item 10"};

class ShellTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The entries are made in an order unlike FixtureOrder, so a tree that merely kept the
        // order of creation would fail. Zeta stays empty to have a folder without children; the
        // two groups get a file so that they have one.
        fixture.AddFolder(L"Zeta");
        fixture.AddFolder(L"alpha");
        fixture.AddFile(L"alpha\\Inner");
        fixture.AddFolder(L"alpha\\Deep");
        fixture.AddFile(L"alpha\\Deep\\Leaf");
        fixture.AddFolder(L"Group 10");
        fixture.AddFile(L"Group 10\\x");
        fixture.AddFolder(L"group 2");
        fixture.AddFile(L"group 2\\x");
        fixture.AddShortcut(L"Item 10.lnk");
        fixture.AddShortcut(L"item 2.lnk");
        fixture.AddFile(L"Beta");
        fixture.AddFile(L"apple");
        fixture.AddFile(L"Secret", FILE_ATTRIBUTE_HIDDEN);
        form = ShownForm(320, 480);
        tree = MakeTree();
    }

    // Virtual so that a derived fixture can supply its own tree class. SetUp calls it after making
    // the form, which becomes the tree's owner and parent.
    virtual TCustomShellTreeView* MakeTree()
    {
        auto* t = new TCustomShellTreeView(form.get());
        t->SetBounds(0, 0, 320, 480);
        t->SetParent(form.get());
        return t;
    }

    // The fixture's node below the root, opened.
    TTreeNode* OpenFixture()
    {
        TTreeNode* node = Child(tree->Items().GetFirstNode(), fixture.Name());
        if (node) node->Expand();
        return node;
    }

    // Members are destroyed in reverse order: the form goes first and takes the tree with it, then
    // the folder is deleted. The tree pointer owns nothing and dangles once a test resets the
    // form.
    StartMenuFolder fixture{CSIDL_PROGRAMS};
    FormPtr form;
    TCustomShellTreeView* tree = nullptr;
};

TEST_F(ShellTreeTest, RootIsTheProgramsFolderAloneOpenedAndSelected)
{
    tree->SetRoot(L"rfPrograms");
    TTreeNode* root = tree->Items().GetFirstNode();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetNextSibling(), nullptr);
    EXPECT_TRUE(root->Expanded());
    EXPECT_TRUE(root->Selected());
    EXPECT_EQ(tree->Root(), L"rfPrograms");
    EXPECT_EQ(tree->Path(), ProgramsFolder(CSIDL_PROGRAMS));
    EXPECT_EQ(tree->Folders(0)->PathName(), ProgramsFolder(CSIDL_PROGRAMS));
    EXPECT_TRUE(tree->Folders(0)->IsFolder());
    TTreeNode* node = Child(root, fixture.Name());
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(node->Expanded());
}

TEST_F(ShellTreeTest, EntriesShowAsTheShellShowsThem)
{
    tree->SetRoot(L"rfPrograms");
    TTreeNode* node = OpenFixture();
    ASSERT_NE(node, nullptr);
    // Folders first, numbers by value, letter case ignored, shortcuts without ".lnk", the
    // hidden file left out.
    EXPECT_EQ(ChildTexts(node), FixtureOrder);

    const struct {
        const wchar_t* Text;
        bool IsFolder, HasChildren;
    } items[] = {{L"alpha", true, true},   {L"Zeta", true, false},     // an empty folder shows no button
                 {L"apple", false, false}, {L"item 2", false, false}};
    for (const auto& item : items) {
        SCOPED_TRACE(item.Text);
        TTreeNode* child = Child(node, item.Text);
        ASSERT_NE(child, nullptr);
        // Folders takes a position in the whole tree, not among the siblings, hence AbsoluteIndex.
        // The fixture's first child has sibling index 0 but comes after at least the root and the
        // fixture.
        EXPECT_EQ(tree->Folders(child->AbsoluteIndex())->IsFolder(), item.IsFolder);
        EXPECT_EQ(child->HasChildren(), item.HasChildren);
    }
    for (int i = 0; i < node->Count(); ++i) {
        TVITEMW shown = ItemOf(tree, node->Item(i));
        EXPECT_GE(shown.iImage, 0) << i;
        EXPECT_EQ(shown.iSelectedImage, shown.iImage) << i;
    }
}

TEST_F(ShellTreeTest, ChildrenAreReadWhenANodeFirstOpens)
{
    tree->SetRoot(L"rfPrograms");
    TTreeNode* node = Child(tree->Items().GetFirstNode(), fixture.Name());
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->HasChildren());
    // The node promises children, which gives it a button, although none has been read yet.
    EXPECT_EQ(node->Count(), 0);

    node->Expand();
    TTreeNode* alpha = Child(node, L"alpha");
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->Count(), 0);
    // Opened by the system control itself, as by the keyboard.
    SendMessageW(tree->Handle(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(alpha->ItemId()));
    EXPECT_TRUE(alpha->Expanded());
    EXPECT_EQ(ChildTexts(alpha), (std::vector<std::wstring>{L"Deep", L"Inner"}));
    EXPECT_EQ(Existing(alpha, L"Deep")->Count(), 0);
}

TEST_F(ShellTreeTest, RootChangesOnlyForAnotherFolder)
{
    StartMenuFolder common(CSIDL_COMMON_PROGRAMS);
    tree->SetRoot(L"rfPrograms");
    // These pointers show that the next two calls reload nothing: a name that differs in letter
    // case and an unknown name must both leave the same node objects in place.
    TTreeNode* root = tree->Items().GetFirstNode();
    TTreeNode* node = OpenFixture();

    tree->SetRoot(L"RFPROGRAMS");
    EXPECT_EQ(tree->Root(), L"rfPrograms");
    EXPECT_EQ(tree->Items().GetFirstNode(), root);
    EXPECT_EQ(Child(root, fixture.Name()), node);
    EXPECT_TRUE(node->Expanded());

    EXPECT_THROW(tree->SetRoot(L"rfNoSuchFolder"), EInvalidOperation);
    EXPECT_EQ(tree->Root(), L"rfPrograms");
    EXPECT_EQ(tree->Items().GetFirstNode(), root);

    const struct {
        const wchar_t* Root;
        int Csidl;
        const std::wstring& Shown;
        const std::wstring& NotShown;
    } switches[] = {{L"rfCommonPrograms", CSIDL_COMMON_PROGRAMS, common.Name(), fixture.Name()},
                    {L"rfPrograms", CSIDL_PROGRAMS, fixture.Name(), common.Name()}};
    for (const auto& s : switches) {
        SCOPED_TRACE(s.Root);
        // The first round moves to the common folder, the second back again. A change of root
        // frees the old nodes, so root and node must not be used from here on.
        tree->SetRoot(s.Root);
        TTreeNode* top = tree->Items().GetFirstNode();
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->GetNextSibling(), nullptr);
        EXPECT_EQ(tree->Folders(0)->PathName(), ProgramsFolder(s.Csidl));
        EXPECT_TRUE(top->Expanded());
        EXPECT_EQ(tree->Selected(), top);
        EXPECT_NE(Child(top, s.Shown), nullptr);
        EXPECT_EQ(Child(top, s.NotShown), nullptr);
    }
}

TEST_F(ShellTreeTest, PathAndFoldersDescribeTheNodesItems)
{
    tree->SetRoot(L"rfPrograms");
    TTreeNode* node = OpenFixture();
    ASSERT_NE(node, nullptr);
    const struct {
        const wchar_t* Text;
        const wchar_t* File;
        bool IsFolder;
    } items[] = {{L"item 2", L"item 2.lnk", false}, {L"Beta", L"Beta", false}, {L"group 2", L"group 2", true}};
    for (const auto& item : items) {
        SCOPED_TRACE(item.Text);
        TTreeNode* child = Child(node, item.Text);
        ASSERT_NE(child, nullptr);
        // Text and file name differ for a shortcut: "item 2" stands for item 2.lnk, and both Path
        // and PathName must give the real file name.
        std::wstring path = fixture.Path() + L"\\" + item.File;
        tree->SetSelected(child);
        EXPECT_EQ(tree->Path(), path);
        int index = child->AbsoluteIndex();
        EXPECT_EQ(tree->Items().Item(index), child);
        EXPECT_EQ(tree->Folders(index)->PathName(), path);
        EXPECT_EQ(tree->Folders(index)->IsFolder(), item.IsFolder);
    }
    tree->SetSelected(nullptr);
    EXPECT_EQ(tree->Selected(), nullptr);
    EXPECT_EQ(tree->Path(), L"");
    EXPECT_THROW(tree->Folders(tree->Items().Count()), EListError);
    EXPECT_THROW(tree->Folders(-1), EListError);
}

TEST_F(ShellTreeTest, RefreshReadsTheFolderAgainAndKeepsWhatWasOpenAndSelected)
{
    tree->SetRoot(L"rfPrograms");
    TTreeNode* node = OpenFixture();
    ASSERT_NE(node, nullptr);
    Existing(node, L"alpha")->Expand();
    tree->SetSelected(Existing(node, L"Beta"));
    fixture.AddFile(L"banana");
    fixture.AddShortcut(L"Item 3.lnk");
    // RemoveDirectoryW deletes empty folders only, and Zeta is empty. Eight entries less Zeta plus
    // the two new ones make the nine expected below.
    RemoveDirectoryW((fixture.Path() + L"\\Zeta").c_str());

    // The refreshed node object stays valid and is used below, but its children are looked up
    // again by name because a refresh may replace them.
    tree->Refresh(node);
    EXPECT_EQ(ChildTexts(node), (std::vector<std::wstring>{L"alpha", L"group 2", L"Group 10", L"apple", L"banana",
                                                           L"Beta", L"item 2", L"Item 3", L"Item 10"}));
    EXPECT_TRUE(node->Expanded());
    TTreeNode* alpha = Existing(node, L"alpha");
    EXPECT_TRUE(alpha->Expanded());
    EXPECT_EQ(ChildTexts(alpha), (std::vector<std::wstring>{L"Deep", L"Inner"}));
    EXPECT_FALSE(Existing(node, L"group 2")->Expanded());
    EXPECT_EQ(tree->Path(), fixture.Path() + L"\\Beta");

    // A node whose item has gone goes with it.
    orbtest::DeleteTree(fixture.Path() + L"\\group 2");
    // This frees the node that is passed in, so the checks go through its parent. Nine children
    // less this one leave 8.
    tree->Refresh(Existing(node, L"group 2"));
    EXPECT_EQ(Child(node, L"group 2"), nullptr);
    EXPECT_EQ(node->Count(), 8);
}

// Counts the node objects of the tree that exist.
int LiveNodes = 0;

// Counting in the constructor and destructor makes a leaked node show as a difference between
// LiveNodes and the tree's item count. The tree gets these nodes through CreateNode, which
// CountingTree overrides.
class CountedNode : public TShellTreeNode {
public:
    explicit CountedNode(TTreeView* owner) : TShellTreeNode(owner) { ++LiveNodes; }
    ~CountedNode() override { --LiveNodes; }
};

class CountingTree : public TCustomShellTreeView {
public:
    using TCustomShellTreeView::TCustomShellTreeView;

protected:
    std::unique_ptr<TTreeNode> CreateNode() override { return std::make_unique<CountedNode>(this); }
};

class ShellTreeOwnershipTest : public ShellTreeTest {
protected:
    TCustomShellTreeView* MakeTree() override
    {
        auto* t = new CountingTree(form.get());
        t->SetParent(form.get());
        return t;
    }
};

TEST_F(ShellTreeOwnershipTest, TheTreeFreesItsNodesOnReloadRefreshAndDestruction)
{
    LiveNodes = 0;
    tree->SetRoot(L"rfPrograms");
    TTreeNode* node = OpenFixture();
    ASSERT_NE(node, nullptr);
    Existing(node, L"alpha")->Expand();
    EXPECT_EQ(LiveNodes, tree->Items().Count());
    tree->Refresh(tree->Items().GetFirstNode());
    EXPECT_EQ(LiveNodes, tree->Items().Count());
    tree->SetRoot(L"rfCommonPrograms");
    EXPECT_EQ(LiveNodes, tree->Items().Count());
    tree->SetRoot(L"");
    EXPECT_EQ(tree->Items().Count(), 0);
    EXPECT_EQ(LiveNodes, 0);

    tree->SetRoot(L"rfPrograms");
    // Makes sure that nodes exist again before the form goes; otherwise the zero at the end would
    // prove nothing.
    EXPECT_GT(LiveNodes, 1);
    form.reset();
    EXPECT_EQ(LiveNodes, 0);
}

TEST_F(ShellTreeTest, TheSystemImageListIsUsedAndNeverDestroyed)
{
    SHFILEINFOW info{};
    // With SHGFI_USEFILEATTRIBUTES the file x need not exist. The return value is the system's
    // small-icon image list, which the shell shares within the process: a control may show it but
    // must not destroy it.
    auto system = reinterpret_cast<HIMAGELIST>(SHGetFileInfoW(
        L"x", FILE_ATTRIBUTE_NORMAL, &info, sizeof(info), SHGFI_USEFILEATTRIBUTES | SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
    ASSERT_NE(system, nullptr);
    int images = ImageList_GetImageCount(system);
    EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessageW(tree->Handle(), TVM_GETIMAGELIST, TVSIL_NORMAL, 0)), system);
    form.reset();
    EXPECT_EQ(ImageList_GetImageCount(system), images);
    // Two counts of zero would be equal as well, so this makes sure that the comparison above
    // meant something.
    EXPECT_GT(images, 0);
}

// An entry deep enough that its path passes MAX_PATH still has its whole path, so a click can
// start it.
TEST_F(ShellTreeTest, AnEntryWhosePathIsLongerThanMaxPathHasItsFullPath)
{
    // Folders of 60 characters up to where the shell still lists their content, then an entry
    // whose long name takes its path past MAX_PATH.
    std::vector<std::wstring> names;
    std::wstring path = fixture.Path();
    // Each step adds 61 characters, a backslash and 60 letters, while the result stays under 240.
    // A fixture path of 100 characters grows to 161 and then 222; 283 would be too long, so the
    // loop stops with two folders.
    while (path.size() + 61 < MAX_PATH - 20) {
        names.push_back(std::wstring(60, static_cast<wchar_t>(L'a' + names.size())));
        path += L"\\" + names.back();
        ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + path).c_str(), nullptr)) << path.size();
    }
    // The padding makes up for the folder part, so the full path has the same length wherever the
    // loop stopped: at 222, a backslash, nine characters and 58 times z give 290, which is 30 more
    // than MAX_PATH.
    const std::wstring entryName = L"Programm " + std::wstring(MAX_PATH + 20 - path.size(), L'z');
    const std::wstring entry = path + L"\\" + entryName;
    HANDLE file = CreateFileW((L"\\\\?\\" + entry).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    // Removes the long entries however the test is left from here, also by a failed ASSERT or the
    // exception from Existing. As a local it is destroyed before the fixture folder.
    struct Remove {
        std::wstring Entry, Path;
        ~Remove()
        {
            DeleteFileW((L"\\\\?\\" + Entry).c_str());
            // Works from the deepest folder upwards, since a folder must be empty to be removed. A
            // path of 222 characters is cut to 161 and then to 100, where the loop ends because
            // that isn't over 130.
            for (std::wstring p = Path; p.size() > MAX_PATH / 2; p.erase(p.rfind(L'\\')))
                RemoveDirectoryW((L"\\\\?\\" + p).c_str());
        }
    } remove{entry, path};

    tree->SetRoot(L"rfPrograms");
    TTreeNode* node = OpenFixture();
    ASSERT_NE(node, nullptr);
    for (const std::wstring& name : names) {
        node = Existing(node, name);
        node->Expand();
    }
    tree->SetSelected(Existing(node, entryName));
    EXPECT_EQ(tree->Path(), entry);
    EXPECT_GT(tree->Path().size(), static_cast<size_t>(MAX_PATH));
}

}  // namespace
