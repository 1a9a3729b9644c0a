// The directory tree on the drives of the test prefix, with a scratch folder tree of its own:
// lazy loading, walking to a path, the order of siblings, creating and renaming folders.
#include "DirFixture.h"

#include "controls/DirectoryTreeView.h"
#include "util/ShellUtils.h"
#include "util/TextUtils.h"
#include "win/Application.h"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <cwctype>
#include <stdexcept>
#include <string>
#include <vector>

using namespace dirtest;

namespace {

// Lists the direct children as the tree holds them now, in tree order. A folder that has not been
// read yet gives an empty list, even when it has subfolders on disk.
std::vector<std::wstring> ChildTexts(const TTreeNode* node)
{
    std::vector<std::wstring> texts;
    for (int i = 0; i < node->Count(); ++i) texts.push_back(node->Item(i)->Text());
    return texts;
}

// Finds a direct child by its text, ignoring the case of ASCII letters, so "windows" also finds
// "Windows". It throws instead of returning null, which lets callers chain on the result. The
// parent must have been read first, otherwise there are no children to search.
TTreeNode* Child(const TTreeNode* node, const std::wstring& text)
{
    for (int i = 0; i < node->Count(); ++i)
        if (SameTextAscii(node->Item(i)->Text(), text)) return node->Item(i);
    throw std::runtime_error("no node " + std::string(text.begin(), text.end()));
}

// True for a file as well as for a folder, since both have attributes.
bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Gives each test its own folders on disk and a fresh tree on a shown form. The tree is built
// after the folders and starts with nothing below the drives read, so a test can still add folders
// before it walks to them.
class DirectoryTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        orbtest::Recorded().Reset();
        // Parents come before their children, because AddFolder creates a single level per call.
        fixture.AddFolder(L"alpha");
        fixture.AddFolder(L"alpha\\beta");
        fixture.AddFolder(L"alpha\\beta\\gamma");
        deep = fixture.AddFolder(L"alpha\\beta\\gamma\\delta");
        // Created out of order, and with numbers that plain text order would sort wrongly:
        // "Folder10" would come before "Folder9".
        fixture.AddFolder(L"Folder10");
        fixture.AddFolder(L"Folder10\\inner");
        fixture.AddFolder(L"Folder9");
        fixture.AddFolder(L"folder2");
        fixture.AddFolder(L".dotted");
        fixture.AddFolder(L".dotted\\x");
        fixture.AddFolder(L"hiddenfolder", FILE_ATTRIBUTE_HIDDEN);
        fixture.AddFolder(L"onlyhidden");
        // The only subfolder here is hidden, and the one of onlysystem below is a system folder.
        // Both parents therefore have content on disk but must look childless in the tree.
        fixture.AddFolder(L"onlyhidden\\secret", FILE_ATTRIBUTE_HIDDEN);
        fixture.AddFolder(L"onlysystem");
        fixture.AddFolder(L"onlysystem\\sys", FILE_ATTRIBUTE_SYSTEM);
        fixture.AddFile(L"file.txt");
        form = ShownForm(360, 480);
        tree = new TDirectoryTreeView(form.get());
        tree->SetBounds(0, 0, 360, 480);
        tree->SetParent(form.get());
        // Counts selection changes; tests set the counter back to 0 before the step they want to
        // observe.
        tree->OnChange = [this](TObject*, TTreeNode*) { ++changes; };
    }

    // The node of the fixture's root, reached by walking the tree, and opened.
    TTreeNode* RootNode()
    {
        // OpenPath selects the node it reaches, so Selected() is the fixture's root here.
        // Expanding it makes sure its children are read before a test looks them up. Calling this
        // moves the selection as a side effect.
        if (!tree->OpenPath(fixture.Root())) throw std::runtime_error("fixture root not reached");
        tree->Selected()->Expand(false);
        return tree->Selected();
    }

    // Declared before the form, so it is destroyed after it: the control is gone before its
    // folders are deleted from disk.
    FolderTree fixture;
    std::wstring deep;
    FormPtr form;
    TDirectoryTreeView* tree = nullptr;
    int changes = 0;
};

TEST_F(DirectoryTreeTest, TheComputerIsOpenWithItsDrivesAndNothingBelowIsRead)
{
    TDirectoryNode* computer = tree->ComputerNode();
    ASSERT_NE(computer, nullptr);
    EXPECT_EQ(tree->Items().GetFirstNode(), computer);
    EXPECT_TRUE(computer->Expanded());
    EXPECT_EQ(tree->GetPath(computer), L"");
    int drives = 0;
    // Each step clears the lowest set bit of the drive mask, so the loop runs once per drive. With
    // C and D the mask goes from 1100 to 1000 to 0 in binary, which gives 2.
    for (DWORD mask = GetLogicalDrives(); mask; mask &= mask - 1) ++drives;
    ASSERT_EQ(computer->Count(), drives);
    for (int i = 0; i < computer->Count(); ++i) {
        auto drive = static_cast<TDirectoryNode*>(computer->Item(i));
        EXPECT_EQ(drive->Kind(), dnDrive);
        // An unread drive claims to have children while its count is still 0. That pair of values
        // is how these tests recognise a node that has not been read.
        EXPECT_TRUE(drive->HasChildren());
        EXPECT_EQ(drive->Count(), 0);
        // The drives stand in rising order of their letters, so each is compared with the one
        // before it.
        if (i > 0) {
            EXPECT_LT(static_cast<TDirectoryNode*>(computer->Item(i - 1))->DriveLetter(), drive->DriveLetter());
        }
        const std::wstring root = std::wstring(1, drive->DriveLetter()) + L":\\";
        EXPECT_EQ(tree->GetPath(drive), root);
        // The expected label is the shell's own display name for the root, because it depends on
        // the machine and cannot be written down here.
        SHFILEINFOW info{};
        SHGetFileInfoW(root.c_str(), 0, &info, sizeof(info), SHGFI_DISPLAYNAME);
        EXPECT_EQ(drive->Text(), info.szDisplayName);
        EXPECT_EQ(drive->ImageIndex(), SysIconIndex(root, SHGFI_SMALLICON));
        EXPECT_EQ(drive->SelectedIndex(), SysOpenIconIndex(root, SHGFI_SMALLICON));
    }
}

TEST_F(DirectoryTreeTest, DirectoryWalksToADeepPathAndReadsOnlyTheFoldersOnTheWay)
{
    // The trailing backslash must not matter: Directory gives the path without it below.
    tree->SetDirectory(deep + L"\\");
    TTreeNode* selected = tree->Selected();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->Text(), L"delta");
    // Compared without regard to case, since the temporary path may be spelled differently from
    // the names on disk.
    EXPECT_TRUE(SameText(tree->Directory(), deep));
    EXPECT_EQ(tree->GetPath(selected), tree->Directory());
    EXPECT_GT(changes, 0);

    TTreeNode* root = RootNode();
    EXPECT_TRUE(root->Expanded());
    // Reading the root lists Folder10 and notes that something is below it, but does not load
    // "inner" until the node is expanded. Folder9 is empty on disk and so has no children to
    // offer.
    TTreeNode* folder10 = Child(root, L"Folder10");
    EXPECT_TRUE(folder10->HasChildren());
    EXPECT_EQ(folder10->Count(), 0);
    EXPECT_FALSE(Child(root, L"Folder9")->HasChildren());
    EXPECT_EQ(static_cast<TDirectoryNode*>(folder10)->Kind(), dnFolder);
    folder10->Expand(false);
    EXPECT_EQ(ChildTexts(folder10), std::vector<std::wstring>{L"inner"});

    // The folders beside the way stay unread.
    TTreeNode* drive = tree->ComputerNode()->Item(0);
    // Looks for the drive whose letter starts the fixture's path. GetNextSibling gives null after
    // the last drive, which ends the loop and fails the assertion below.
    while (drive && static_cast<TDirectoryNode*>(drive)->DriveLetter() != fixture.Root()[0])
        drive = drive->GetNextSibling();
    ASSERT_NE(drive, nullptr);
    // The drive itself was read on the way, so this folder is listed, but its own content is not
    // loaded.
    TTreeNode* windows = Child(drive, L"windows");
    EXPECT_TRUE(windows->HasChildren());
    EXPECT_EQ(windows->Count(), 0);
}

TEST_F(DirectoryTreeTest, SiblingsInNaturalOrderWithHiddenFoldersListedButNotCounted)
{
    TTreeNode* root = RootNode();
    // Digits compare as numbers, so 2, 9 and 10 follow each other, and letter case plays no part.
    // The hidden folder is listed, while ".dotted" and "file.txt" are absent.
    EXPECT_EQ(ChildTexts(root), (std::vector<std::wstring>{L"alpha", L"folder2", L"Folder9", L"Folder10",
                                                           L"hiddenfolder", L"onlyhidden", L"onlysystem"}));
    // The subfolder inside has the hidden attribute, and such folders do not count when a node
    // decides whether it has children. alpha, with the ordinary folder beta, does.
    EXPECT_FALSE(Child(root, L"onlyhidden")->HasChildren());
    EXPECT_FALSE(Child(root, L"onlysystem")->HasChildren());
    EXPECT_TRUE(Child(root, L"alpha")->HasChildren());
}

TEST_F(DirectoryTreeTest, TheSortEventOrdersTheSiblings)
{
    int calls = 0;
    // The handler receives 0 in compare and writes its own result there. Swapping the two texts
    // reverses the order: for a "Folder9" and b "Folder10" the result is positive, so Folder9 goes
    // after Folder10.
    tree->OnSort = [&](TObject* sender, TTreeNode* a, TTreeNode* b, std::int32_t& compare) {
        ++calls;
        EXPECT_EQ(sender, tree);
        EXPECT_EQ(compare, 0);
        compare = NaturalCompare(b->Text(), a->Text());
    };
    TTreeNode* root = RootNode();
    tree->UpdatePath(root);
    EXPECT_GT(calls, 0);
    EXPECT_EQ(ChildTexts(root), (std::vector<std::wstring>{L"onlysystem", L"onlyhidden", L"hiddenfolder", L"Folder10",
                                                           L"Folder9", L"folder2", L"alpha"}));
}

TEST_F(DirectoryTreeTest, AMissingPathLeavesTheTreeAsItWas)
{
    tree->SetDirectory(fixture.Root() + L"\\alpha");
    TTreeNode* alpha = tree->Selected();
    ASSERT_NE(alpha, nullptr);
    const std::wstring directory = tree->Directory();
    // The fixture's root has been read on the way to alpha, so a failed search below it has no
    // reason to add nodes and the count must stay the same.
    const int nodes = tree->Items().Count();
    // Walking to alpha has already raised OnChange, so counting starts again here.
    changes = 0;

    EXPECT_FALSE(tree->OpenPath(fixture.Root() + L"\\missing\\x"));
    // A network path has no drive node to start from, even though its last part is the name of a
    // folder that exists in the fixture.
    EXPECT_FALSE(tree->OpenPath(L"\\\\server\\share\\alpha"));
    // The computer node's path is empty too, yet an empty path does not lead to it.
    EXPECT_FALSE(tree->OpenPath(L""));
    tree->SetDirectory(fixture.Root() + L"\\missing");
    EXPECT_EQ(tree->Selected(), alpha);
    EXPECT_EQ(tree->Directory(), directory);
    EXPECT_EQ(tree->Items().Count(), nodes);
    EXPECT_EQ(changes, 0);
}

TEST_F(DirectoryTreeTest, TheComputerAndTheDrivesHaveTheirPaths)
{
    tree->SetSelected(tree->ComputerNode()->Item(0));
    const std::wstring first = tree->Directory();
    // A drive's path is its letter, a colon and a backslash, three characters, while the computer
    // has no path at all.
    EXPECT_EQ(first.size(), 3u);
    EXPECT_EQ(first.substr(1), L":\\");
    tree->SetSelected(tree->ComputerNode());
    EXPECT_EQ(tree->Directory(), L"");

    const std::wstring windowsFolder = WindowsFolder();
    std::wstring lower = windowsFolder;
    for (auto& c : lower) c = static_cast<wchar_t>(towlower(c));
    ASSERT_TRUE(tree->OpenPath(lower));
    EXPECT_TRUE(SameText(tree->Directory(), windowsFolder));
    // Walking to a folder opens its parent, so the selected node can be seen.
    EXPECT_TRUE(tree->Selected()->Parent()->Expanded());
}

// Every ASCII letter in the other case: "C:\Abc" gives "c:\aBC".
std::wstring OtherCase(const std::wstring& path)
{
    std::wstring other = path;
    for (wchar_t& c : other) {
        // A letter keeps its distance from the start of the alphabet: 'b' is 1 after 'a' and
        // becomes 'B'. The else matters, because a second separate test would turn the new capital
        // straight back. Other characters, such as the colon, backslashes and digits, stay as they
        // are.
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
        else if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return other;
}

TEST_F(DirectoryTreeTest, APathInAnotherLetterCaseReachesTheFolderAsTheDiskNamesIt)
{
    // Mixed case on disk, asked for with every letter of the whole path the other way round.
    fixture.AddFolder(L"GroSS und Klein");
    // Both folders are added before the tree has read the fixture's root, so the walk finds them
    // without a refresh.
    const std::wstring inner = fixture.AddFolder(L"GroSS und Klein\\UnterOrdner");
    tree->SetDirectory(OtherCase(inner));
    TTreeNode* selected = tree->Selected();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->Text(), L"UnterOrdner");
    EXPECT_EQ(selected->Parent()->Text(), L"GroSS und Klein");
    // Directory follows the selection: the names as the tree shows them.
    const std::wstring directory = tree->Directory();
    EXPECT_EQ(directory, tree->GetPath(selected));
    const std::wstring tail = L"\\GroSS und Klein\\UnterOrdner";
    ASSERT_GT(directory.size(), tail.size());
    // The tail must match exactly, because these two names come from the disk. The part before it
    // is checked without regard to case below, as the temporary path may be spelled another way.
    EXPECT_EQ(directory.substr(directory.size() - tail.size()), tail);
    EXPECT_TRUE(SameText(directory, inner)) << directory;

    // The same folder in yet another case, with a trailing backslash, is no change.
    changes = 0;
    // Here the whole path is already selected, so neither the case nor the backslash may raise
    // OnChange or replace the node.
    tree->SetDirectory(OtherCase(directory) + L"\\");
    EXPECT_EQ(tree->Selected(), selected);
    EXPECT_EQ(tree->Directory(), directory);
    EXPECT_EQ(changes, 0);
}

TEST_F(DirectoryTreeTest, NewDirectoryCreatesTheFolderAndSelectsIt)
{
    TTreeNode* alpha = Child(RootNode(), L"alpha");
    // alpha has not been opened yet. Afterwards it must hold both the folder that was there, beta,
    // and the new one, in sorted order.
    tree->NewDirectory(alpha, L"Neu");
    EXPECT_TRUE(FolderExists(fixture.Root() + L"\\alpha\\Neu"));
    ASSERT_NE(tree->Selected(), nullptr);
    EXPECT_EQ(tree->Selected()->Text(), L"Neu");
    EXPECT_TRUE(SameText(tree->Directory(), fixture.Root() + L"\\alpha\\Neu"));
    EXPECT_EQ(ChildTexts(alpha), (std::vector<std::wstring>{L"beta", L"Neu"}));

    // An existing name: nothing new, and the folder is selected all the same.
    tree->NewDirectory(alpha, L"beta");
    EXPECT_EQ(tree->Selected()->Text(), L"beta");
    // Still beta and Neu: asking for an existing name adds no second node.
    EXPECT_EQ(alpha->Count(), 2);
}

TEST_F(DirectoryTreeTest, EditingANodeRenamesTheFolderWithoutInvalidCharacters)
{
    TTreeNode* root = RootNode();
    TTreeNode* folder9 = Child(root, L"Folder9");
    tree->SetSelected(folder9);
    // Renames through the real label editor: the edit window exists only while a label is being
    // edited, so EditNode has to come first. Enter then commits the text.
    auto editTo = [this](TTreeNode* node, const std::wstring& text) {
        if (!tree->EditNode(node)) throw std::runtime_error("no edit");
        HWND edit = reinterpret_cast<HWND>(SendMessageW(tree->Handle(), TVM_GETEDITCONTROL, 0, 0));
        SetWindowTextW(edit, text.c_str());
        orbtest::PressKey(edit, VK_RETURN);
    };

    // The colon and the asterisk are not allowed in file names and are dropped, which leaves
    // "Ordner9".
    editTo(folder9, L"Ord:ner*9");
    EXPECT_FALSE(tree->IsEditing());
    EXPECT_EQ(folder9->Text(), L"Ordner9");
    EXPECT_TRUE(FolderExists(fixture.Root() + L"\\Ordner9"));
    EXPECT_FALSE(Exists(fixture.Root() + L"\\Folder9"));
    // The renamed node is the selected one, so Directory must give the new path.
    EXPECT_TRUE(SameText(tree->Directory(), fixture.Root() + L"\\Ordner9"));

    // A name that is taken: the folder and the node keep theirs.
    editTo(folder9, L"Folder10");
    EXPECT_EQ(folder9->Text(), L"Ordner9");
    EXPECT_TRUE(FolderExists(fixture.Root() + L"\\Ordner9"));

    // Drives and the computer are not renamed; a read-only tree renames nothing.
    EXPECT_FALSE(tree->EditNode(tree->ComputerNode()));
    EXPECT_FALSE(tree->EditNode(tree->ComputerNode()->Item(0)));
    tree->SetReadOnly(true);
    EXPECT_FALSE(tree->EditNode(folder9));
    // Read-only also takes the edit style from the window, so the native control does not start an
    // edit by itself.
    EXPECT_EQ(GetWindowLongW(tree->Handle(), GWL_STYLE) & TVS_EDITLABELS, 0);
}

TEST_F(DirectoryTreeTest, AFormsOwnEditedHandlerReplacesTheRename)
{
    TTreeNode* folder2 = Child(RootNode(), L"folder2");
    std::vector<std::wstring> seen;
    // When the handler runs, the node still has its old text and s holds the new one, hence
    // "folder2->anders".
    tree->OnEdited = [&](TObject*, TTreeNode* node, std::wstring& s) { seen.push_back(node->Text() + L"->" + s); };
    ASSERT_TRUE(tree->EditNode(folder2));
    HWND edit = reinterpret_cast<HWND>(SendMessageW(tree->Handle(), TVM_GETEDITCONTROL, 0, 0));
    SetWindowTextW(edit, L"anders");
    orbtest::PressKey(edit, VK_RETURN);
    EXPECT_EQ(seen, std::vector<std::wstring>{L"folder2->anders"});
    EXPECT_EQ(folder2->Text(), L"anders");
    // With a handler set, the tree leaves the disk alone: the node takes the new text but the
    // folder keeps its name.
    EXPECT_TRUE(FolderExists(fixture.Root() + L"\\folder2"));
}

TEST_F(DirectoryTreeTest, ClickExpandOpensANodeByItsLabel)
{
    TTreeNode* root = RootNode();
    TTreeNode* folder10 = Child(root, L"Folder10");
    // The rectangle of the label alone, so that its centre hits the text and not the expand
    // button, which would open the node in either mode.
    RECT r = folder10->DisplayRect(true);
    orbtest::ClickAt(tree->Handle(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    EXPECT_EQ(tree->Selected(), folder10);
    // Without ClickExpand a click on the label selects the node and does not open it.
    EXPECT_FALSE(folder10->Expanded());

    tree->SetClickExpand(true);
    TTreeNode* alpha = Child(root, L"alpha");
    r = alpha->DisplayRect(true);
    orbtest::ClickAt(tree->Handle(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    EXPECT_EQ(tree->Selected(), alpha);
    EXPECT_TRUE(alpha->Expanded());
    // A second click does not close it.
    orbtest::ClickAt(tree->Handle(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    EXPECT_TRUE(alpha->Expanded());
}

TEST_F(DirectoryTreeTest, RefreshAndALargerIconStyleReadTheDrivesAgain)
{
    tree->SetDirectory(deep);
    // beta has been read on the way to delta, so the tree does not know this folder until it is
    // refreshed.
    fixture.AddFolder(L"alpha\\beta\\later");
    tree->RefreshPath();
    EXPECT_TRUE(SameText(tree->Directory(), deep));
    // From delta up to gamma, then to beta. The node is taken from the selection after the
    // refresh, not kept from before it.
    TTreeNode* beta = tree->Selected()->Parent()->Parent();
    EXPECT_EQ(ChildTexts(beta), (std::vector<std::wstring>{L"gamma", L"later"}));

    const int smallWidth = tree->Images()->Width();
    tree->SetIconStyle(isLarge);
    EXPECT_GT(tree->Images()->Width(), smallWidth);
    EXPECT_EQ(tree->Indent(), 32);
    ASSERT_NE(tree->ComputerNode(), nullptr);
    EXPECT_TRUE(tree->ComputerNode()->Expanded());
    // Changing the style reads the drives again, so this one is back to its unread state.
    EXPECT_EQ(tree->ComputerNode()->Item(0)->Count(), 0);
    const std::wstring root = std::wstring(1, static_cast<TDirectoryNode*>(tree->ComputerNode()->Item(0))->DriveLetter()) + L":\\";
    // Flags of 0 ask the shell for the large icon, where the first test used SHGFI_SMALLICON.
    EXPECT_EQ(tree->ComputerNode()->Item(0)->ImageIndex(), SysIconIndex(root, 0));
}

}  // namespace
