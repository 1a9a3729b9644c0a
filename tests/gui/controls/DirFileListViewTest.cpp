// The directory file list on scratch folders of the test prefix: order and texts, the hidden
// and system rules, the mask, the drives, moving between folders, opening files, renaming, and
// a large folder that asks the shell only for what is shown.
#include "DirFixture.h"

#include "controls/DirFileListView.h"
#include "util/ShellUtils.h"
#include "win/Application.h"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace dirtest;
using orbtest::Recorded;

namespace {

// The captions in list order, so one comparison checks both which items are there and how they are
// sorted.
std::vector<std::wstring> Captions(const TListView* list)
{
    std::vector<std::wstring> out;
    for (int i = 0; i < list->Items().Count(); ++i) out.push_back(list->Items()[i]->Caption());
    return out;
}

// Compares with letter case. A missing item throws, which fails the test at once instead of
// handing a null item to the next step.
TListItem* ItemNamed(const TListView* list, const std::wstring& caption)
{
    for (int i = 0; i < list->Items().Count(); ++i)
        if (list->Items()[i]->Caption() == caption) return list->Items()[i];
    throw std::runtime_error("no item " + std::string(caption.begin(), caption.end()));
}

// The text the system control shows for an item and column.
std::wstring ShownText(TListView* list, int index, int column)
{
    wchar_t buffer[260] = {};
    LVITEMW item{};
    // Column 0 is the caption, so column n shows SubItems()[n - 1].
    item.iSubItem = column;
    item.pszText = buffer;
    item.cchTextMax = 260;
    SendMessageW(list->Handle(), LVM_GETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return buffer;
}

// The expected type text comes from the shell itself, since it depends on the system's language
// and registered file types.
std::wstring TypeNameOf(const std::wstring& path)
{
    SHFILEINFOW info{};
    SHGetFileInfoW(path.c_str(), 0, &info, sizeof(info), SHGFI_TYPENAME);
    return info.szTypeName;
}

// Files carry their times in UTC while the list shows local time. Converting from local time lets
// the tests expect fixed texts in whatever time zone they run.
FILETIME UtcOfLocal(WORD year, WORD month, WORD day, WORD hour, WORD minute)
{
    SYSTEMTIME local{};
    local.wYear = year;
    local.wMonth = month;
    local.wDay = day;
    local.wHour = hour;
    local.wMinute = minute;
    FILETIME localTime, utc;
    SystemTimeToFileTime(&local, &localTime);
    LocalFileTimeToFileTime(&localTime, &utc);
    return utc;
}

void SetWriteTime(const std::wstring& path, const FILETIME& time)
{
    // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder; without it the time of a
    // folder could not be set.
    HANDLE h = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("no handle for the time");
    SetFileTime(h, nullptr, nullptr, &time);
    CloseHandle(h);
}

// The exact name of a file on disk.
std::wstring NameOnDisk(const std::wstring& path)
{
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(path.c_str(), &data);
    // The search ignores letter case but returns the name as stored, so a rename that changes only
    // the case is noticed. An empty result means there is no such file.
    if (h == INVALID_HANDLE_VALUE) return L"";
    FindClose(h);
    return data.cFileName;
}

class DirFileListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The record is shared between tests, so it is emptied before and after each one;
        // otherwise counts would include earlier calls.
        Recorded().Reset();
        form = ShownForm(640, 400);
        list = new TDirFileListView(form.get());
        list->SetBounds(0, 0, 640, 400);
        list->SetViewStyle(vsReport);
        list->SetParent(form.get());
        // Connected last, so pathChanges holds what a test causes and nothing from the set-up.
        list->OnPathChange = [this](TObject* sender) {
            EXPECT_EQ(sender, list);
            pathChanges.push_back(list->Path());
        };
    }
    void TearDown() override { Recorded().Reset(); }

    void DoubleClick(TListItem* item)
    {
        // The item must be scrolled into view first, because DisplayRect gives its place in the
        // view as it stands now.
        item->MakeVisible();
        RECT r = item->DisplayRect(drLabel);
        // A point just inside the label at half its height: a label from 20 to 38 is clicked at y
        // = 29.
        int x = r.left + 4, y = (r.top + r.bottom) / 2;
        HWND wnd = list->Handle();
        // Down, up, double-click, up is the sequence Windows sends for a real double click; the
        // second press arrives as WM_LBUTTONDBLCLK.
        orbtest::PostMouse(wnd, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
        orbtest::PostMouse(wnd, WM_LBUTTONUP, x, y);
        orbtest::PostMouse(wnd, WM_LBUTTONDBLCLK, x, y, MK_LBUTTON);
        orbtest::PostMouse(wnd, WM_LBUTTONUP, x, y);
        Application->ProcessMessages();
    }
    void PressEnterOn(TListItem* item)
    {
        // Enter acts on the selected item, and the list needs the focus to get the key as it would
        // from a user.
        list->SetFocus();
        list->SetSelected(item);
        orbtest::PressKey(list->Handle(), VK_RETURN);
    }
    void EditTo(TListItem* item, const std::wstring& text)
    {
        // EditCaption answers false where names cannot be edited. Otherwise the list view has an
        // edit field open, which takes the new text, and Enter there ends the edit as a user
        // would.
        if (!item->EditCaption()) throw std::runtime_error("no edit");
        HWND edit = reinterpret_cast<HWND>(SendMessageW(list->Handle(), LVM_GETEDITCONTROL, 0, 0));
        SetWindowTextW(edit, text.c_str());
        orbtest::PressKey(edit, VK_RETURN);
    }

    // Declared before the form and therefore destroyed after it, so the folders outlast the list
    // that shows them.
    FolderTree fixture;
    FormPtr form;
    // Created with the form as its owner; the fixture does not delete it.
    TDirFileListView* list = nullptr;
    std::vector<std::wstring> pathChanges;
};

TEST_F(DirFileListTest, StartsAtTheSystemDriveWithItsFourColumns)
{
    // No path has been set, so this is the list's own starting point: the Windows folder's drive
    // letter with a colon and a backslash, as in C:\.
    EXPECT_EQ(list->Path(), WindowsFolder().substr(0, 1) + L":\\");
    EXPECT_EQ(list->Mask(), L"*.*");
    EXPECT_TRUE(list->ShowFolders());
    EXPECT_TRUE(list->ShowFiles());
    ASSERT_EQ(list->Columns().Count(), 4);
    const wchar_t* captions[] = {L"Dateiname", L"Größe", L"Typ", L"Geändert am"};
    const int widths[] = {200, 100, 120, 120};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list->Columns()[i]->Caption(), captions[i]);
        EXPECT_EQ(list->Columns()[i]->Width(), widths[i]);
    }
    EXPECT_GT(list->Items().Count(), 0);
    EXPECT_NO_THROW(ItemNamed(list, L"windows"));
}

TEST_F(DirFileListTest, FoldersFirstThenFilesEachInCaseInsensitiveOrderWithTheirTexts)
{
    // The folder is called z so that it would come last by name alone; at the top it shows that
    // folders go before files.
    const std::wstring z = fixture.AddFolder(L"z");
    fixture.AddFile(L"b.txt", 1);
    // 1536 bytes are 1.5 times 1024, which gives the text 1.5 KB below.
    const std::wstring a = fixture.AddFile(L"A.txt", 1536);
    SetWriteTime(a, UtcOfLocal(2021, 3, 4, 5, 6));
    SetWriteTime(z, UtcOfLocal(2019, 11, 12, 13, 14));
    list->SetPath(fixture.Root());
    ASSERT_EQ(Captions(list), (std::vector<std::wstring>{L"z", L"A.txt", L"b.txt"}));

    // The time separator is a system setting, so it is asked for and not written into the expected
    // texts.
    const std::wstring sep = SystemTimeSeparator();
    // The sub-items are size, type and time. A folder has an empty size, so the other two keep
    // their columns.
    EXPECT_EQ(list->Items()[0]->SubItems(),
              (std::vector<std::wstring>{L"", L"Dateiordner", L"12.11.19 13" + sep + L"14"}));
    EXPECT_EQ(list->Items()[1]->SubItems(),
              (std::vector<std::wstring>{L"1.5 KB", TypeNameOf(a), L"04.03.21 05" + sep + L"06"}));
    EXPECT_FALSE(TypeNameOf(a).empty());
    EXPECT_EQ(list->Items()[2]->SubItems()[0], L"1 Byte");
    EXPECT_EQ(list->Items()[1]->ImageIndex(), SmallIconIndex(a));
    EXPECT_EQ(list->Items()[0]->ImageIndex(), SmallIconIndex(z));
    // What the control shows is the same.
    EXPECT_EQ(ShownText(list, 1, 0), L"A.txt");
    EXPECT_EQ(ShownText(list, 1, 1), L"1.5 KB");
    EXPECT_EQ(ShownText(list, 0, 2), L"Dateiordner");
}

TEST_F(DirFileListTest, HiddenAndSystemFoldersStayOutButHiddenAndSystemFilesShow)
{
    fixture.AddFolder(L"v");
    fixture.AddFolder(L"hf", FILE_ATTRIBUTE_HIDDEN);
    fixture.AddFolder(L"sf", FILE_ATTRIBUTE_SYSTEM);
    fixture.AddFolder(L".dot");
    fixture.AddFile(L"h.txt", 1, FILE_ATTRIBUTE_HIDDEN);
    fixture.AddFile(L"s.txt", 1, FILE_ATTRIBUTE_SYSTEM);
    fixture.AddFile(L"r.txt", 1, FILE_ATTRIBUTE_READONLY);
    list->SetPath(fixture.Root());
    // The hidden folder, the system folder and .dot are missing, while files with the same
    // attributes are listed.
    EXPECT_EQ(Captions(list), (std::vector<std::wstring>{L"v", L"h.txt", L"r.txt", L"s.txt"}));
}

TEST_F(DirFileListTest, TheMaskAndTheShowSwitchesChooseWhatIsListed)
{
    fixture.AddFolder(L"f");
    for (const wchar_t* name : {L"a.txt", L"b.LNK", L"c.htm", L"d.html", L"noext"}) fixture.AddFile(name);
    list->SetPath(fixture.Root());
    struct Case {
        std::wstring Mask;
        std::vector<std::wstring> Expected;
    };
    // Each mask replaces the one before on the same folder. Folder f passes them all, *.lnk finds
    // b.LNK whatever its letter case, and *.html is expected to list c.htm too.
    const Case cases[] = {
        {L"*.txt;*.lnk", {L"f", L"a.txt", L"b.LNK"}},
        {L"*.html", {L"f", L"c.htm", L"d.html"}},
        {L"*.doc", {L"f"}},
        {L"", {L"f", L"a.txt", L"b.LNK", L"c.htm", L"d.html", L"noext"}},
    };
    for (const Case& c : cases) {
        list->SetMask(c.Mask);
        EXPECT_EQ(Captions(list), c.Expected) << testing::PrintToString(c.Mask);
    }
    // The last case set an empty mask, which reads back as *.* and also lists noext, a name
    // without a dot.
    EXPECT_EQ(list->Mask(), L"*.*");

    list->SetShowFolders(false);
    EXPECT_EQ(Captions(list), (std::vector<std::wstring>{L"a.txt", L"b.LNK", L"c.htm", L"d.html", L"noext"}));
    list->SetShowFiles(false);
    EXPECT_TRUE(Captions(list).empty());
    list->SetShowFolders(true);
    EXPECT_EQ(Captions(list), std::vector<std::wstring>{L"f"});
    // The one change is from SetPath; masks and show switches rebuild the list without reporting a
    // new path.
    EXPECT_EQ(pathChanges.size(), 1u);
}

TEST_F(DirFileListTest, TheDrivesListShowsOneItemPerDriveAndLeadsIntoIt)
{
    list->SetPath(L"drives");
    EXPECT_TRUE(list->ShowsDrives());
    // The expected list is built from the system, as drives differ between machines: each letter
    // that has a root, in alphabetical order, under the shell's display name.
    std::vector<std::wstring> expected;
    for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) {
        const std::wstring root = std::wstring(1, letter) + L":\\";
        if (GetDriveTypeW(root.c_str()) == DRIVE_NO_ROOT_DIR) continue;
        SHFILEINFOW info{};
        SHGetFileInfoW(root.c_str(), 0, &info, sizeof(info), SHGFI_DISPLAYNAME);
        expected.push_back(info.szDisplayName);
    }
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(Captions(list), expected);
    for (int i = 0; i < list->Items().Count(); ++i) EXPECT_TRUE(list->Items()[i]->SubItems().empty());
    // Drive names cannot be edited.
    EXPECT_FALSE(list->Items()[0]->EditCaption());

    const std::wstring systemRoot = WindowsFolder().substr(0, 1) + L":\\";
    // Finds the drive by its path because the caption is a display name. It looks anew at each
    // call, since the items are replaced when the list moves to another path.
    auto driveItem = [this, &systemRoot]() -> TListItem* {
        for (int i = 0; i < list->Items().Count(); ++i)
            if (list->ItemPath(list->Items()[i]) == systemRoot) return list->Items()[i];
        throw std::runtime_error("no system drive");
    };
    PressEnterOn(driveItem());
    EXPECT_EQ(list->Path(), systemRoot);
    list->SetPath(L"DRIVES");
    DoubleClick(driveItem());
    EXPECT_EQ(list->Path(), systemRoot);
    // The word is accepted in any letter case and reported as it was given. Entering a drive
    // reports its root.
    EXPECT_EQ(pathChanges, (std::vector<std::wstring>{L"drives", systemRoot, L"DRIVES", systemRoot}));
}

TEST_F(DirFileListTest, MovingIntoAFolderAndBackUp)
{
    fixture.AddFolder(L"z");
    fixture.AddFolder(L"z\\sub");
    fixture.AddFile(L"z\\inner.txt");
    fixture.AddFile(L"top.txt");
    // Kept without a closing backslash, so the paths expected below can be joined to it.
    const std::wstring root = fixture.Root();
    list->SetPath(root);
    ASSERT_EQ(Captions(list), (std::vector<std::wstring>{L"z", L"top.txt"}));

    DoubleClick(ItemNamed(list, L"z"));
    EXPECT_EQ(list->Path(), root + L"\\z");
    EXPECT_EQ(Captions(list), (std::vector<std::wstring>{L"sub", L"inner.txt"}));
    // Enter on a file stays; Enter on a folder moves into it.
    PressEnterOn(ItemNamed(list, L"inner.txt"));
    EXPECT_EQ(list->Path(), root + L"\\z");
    PressEnterOn(ItemNamed(list, L"sub"));
    EXPECT_EQ(list->Path(), root + L"\\z\\sub");
    EXPECT_TRUE(Captions(list).empty());

    list->SetPath(root);
    EXPECT_EQ(Captions(list), (std::vector<std::wstring>{L"z", L"top.txt"}));
    EXPECT_EQ(pathChanges, (std::vector<std::wstring>{root, root + L"\\z", root + L"\\z\\sub", root}));
    // The same text again is no change; a folder that cannot be listed shows nothing.
    list->SetPath(root);
    EXPECT_EQ(pathChanges.size(), 4u);
    list->SetPath(root + L"\\missing");
    EXPECT_TRUE(Captions(list).empty());
    // Enter on inner.txt above neither moved the list nor opened the file through the shell.
    EXPECT_TRUE(Recorded().ShellExecutes.empty());
}

TEST_F(DirFileListTest, ADoubleClickOnAFileOpensItThroughTheShell)
{
    const std::wstring file = fixture.AddFile(L"doc.txt");
    list->SetPath(fixture.Root());
    int doubles = 0;
    list->OnDblClick = [&](TObject*) { ++doubles; };
    DoubleClick(ItemNamed(list, L"doc.txt"));
    // The call is looked up in the record that SetUp emptied, so exactly one entry means the
    // double click opened the file once.
    ASSERT_EQ(Recorded().ShellExecutes.size(), 1u);
    const auto& call = Recorded().ShellExecutes[0];
    EXPECT_EQ(call.Owner, list->Handle());
    EXPECT_TRUE(call.OperationNull);
    EXPECT_EQ(call.File, file);
    EXPECT_TRUE(call.ParametersNull);
    // The working directory is the file's folder, here with a closing backslash, although Path()
    // has none.
    EXPECT_EQ(call.Directory, fixture.Root() + L"\\");
    // Shown: a program started hidden would run unseen.
    EXPECT_EQ(call.ShowCmd, SW_SHOWNORMAL);
    EXPECT_EQ(list->Path(), fixture.Root());
    // Opening the file does not swallow the event: the handler set on the list still runs, once
    // for the double click.
    EXPECT_EQ(doubles, 1);
}

TEST_F(DirFileListTest, RenamingInPlaceRenamesOnDiskOrKeepsTheName)
{
    fixture.AddFile(L"A.txt");
    fixture.AddFile(L"b.txt");
    const std::wstring root = fixture.Root() + L"\\";
    list->SetPath(fixture.Root());
    TListItem* a = ItemNamed(list, L"A.txt");

    EditTo(a, L"C.txt");
    EXPECT_EQ(a->Caption(), L"C.txt");
    EXPECT_EQ(NameOnDisk(root + L"C.txt"), L"C.txt");
    // The old name must be gone, which tells a rename from a copy.
    EXPECT_EQ(NameOnDisk(root + L"A.txt"), L"");

    struct Case {
        const wchar_t* Text;
        const char* Why;
    };
    // The cases run in turn on the same item, and each has to leave it as C.txt for the next. For
    // c.TXT the stored name is what counts, as a search would find the file under either spelling.
    const Case kept[] = {{L"c.TXT", "letter case only"}, {L"x:y.txt", "invalid character"}, {L"b.txt", "name taken"},
                         {L"", "empty"}};
    for (const Case& c : kept) {
        EditTo(a, c.Text);
        EXPECT_EQ(a->Caption(), L"C.txt") << c.Why;
        EXPECT_EQ(NameOnDisk(root + L"C.txt"), L"C.txt") << c.Why;
    }
    // The file whose name was asked for in the third case must still be there.
    EXPECT_EQ(NameOnDisk(root + L"b.txt"), L"b.txt");
}

TEST_F(DirFileListTest, ALargeFolderAsksTheShellOnlyForTheRowsShown)
{
    // The numbers run from 1000 to 1199, all of four digits, so order by name is order by number
    // and item 199 is file1199.txt.
    for (int i = 0; i < 200; ++i) fixture.AddFile(L"file" + std::to_wstring(1000 + i) + L".txt", 2048);
    list->SetPath(fixture.Root());
    // Paints now instead of when the queue gets to it, so the first rows are asked for before the
    // checks.
    UpdateWindow(list->Handle());
    ASSERT_EQ(list->Items().Count(), 200);
    // The first paint asks the shell for a while; the rows on screen it had no time for
    // follow from the message queue.
    EXPECT_FALSE(list->Items()[0]->Deferred());
    // The number of rows that fit completely, so item rows - 1 is the last one in full view while
    // the list is at its top.
    const int rows = static_cast<int>(SendMessageW(list->Handle(), LVM_GETCOUNTPERPAGE, 0, 0));
    ASSERT_GT(rows, 5);
    TListItem* lastShown = list->Items()[rows - 1];
    orbtest::PumpUntil([&] { return !lastShown->Deferred(); });
    int completed = 0;
    // Deferred() tells whether the shell still has to be asked about an item. Reading the texts
    // here would spoil the count, as an item gets them when they are read.
    for (int i = 0; i < 200; ++i) completed += list->Items()[i]->Deferred() ? 0 : 1;
    EXPECT_GT(completed, 0);
    // Well above the rows that fit into a list 400 pixels high and far below 200, so filling the
    // whole folder would fail here.
    EXPECT_LT(completed, 40);
    EXPECT_FALSE(list->Items()[0]->Deferred());
    EXPECT_TRUE(list->Items()[199]->Deferred());

    // Read through the list, an item off screen has its texts and icon all the same.
    TListItem* last = list->Items()[199];
    const std::wstring path = fixture.Root() + L"\\file1199.txt";
    EXPECT_EQ(last->Caption(), L"file1199.txt");
    // 2048 bytes are exactly 2 times 1024, shown without decimals.
    EXPECT_EQ(last->SubItems()[0], L"2 KB");
    EXPECT_EQ(last->SubItems()[1], TypeNameOf(path));
    EXPECT_EQ(last->ImageIndex(), SmallIconIndex(path));
}

TEST_F(DirFileListTest, AnEmptyPathListsTheRootOfTheCurrentDrive)
{
    // The current directory belongs to the whole process, so it is saved here and put back before
    // the results are compared.
    wchar_t previous[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryW(fixture.Root().c_str()));
    // The first three characters of the scratch path are its drive root, as in C:\. That listing
    // is what the empty path has to match while the current directory lies on the same drive.
    list->SetPath(fixture.Root().substr(0, 3));
    const std::vector<std::wstring> driveRoot = Captions(list);
    list->SetPath(L"");
    const std::vector<std::wstring> empty = Captions(list);
    SetCurrentDirectoryW(previous);
    EXPECT_FALSE(driveRoot.empty());
    EXPECT_EQ(empty, driveRoot);
}

TEST(DirFileListForm, AFormBuildsTheListOnceAndReportsThePathOnce)
{
    FolderTree fixture;
    fixture.AddFile(L"one.txt");
    auto* form = new TForm(nullptr);
    auto* list = CreateNamed<TDirFileListView>(form, L"DirFileListView1");
    list->SetParent(form);
    list->SetViewStyle(vsReport);
    list->SetPath(fixture.Root());
    int changes = 0;
    // Connected after SetPath, so the count covers what FinishCreate reports: one change, although
    // the path was set earlier.
    list->OnPathChange = [&](TObject*) { ++changes; };
    form->FinishCreate();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Captions(list), std::vector<std::wstring>{L"one.txt"});
    // The form was made without an owner and has to be freed by hand.
    TComponent::Free(form);
}

}  // namespace
