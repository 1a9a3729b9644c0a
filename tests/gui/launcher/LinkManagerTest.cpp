// The link manager dialog on its own: rows copied from LinkList at each showing and written
// back at each closing, adding the selected file, removing and moving rows, renaming in place,
// the sort of the file list, the two panes following each other, the check box and the
// remembered folder.
#include "LauncherTestSupport.h"
#include "controls/DirFileListView.h"
#include "controls/DirectoryTreeView.h"
#include "framework/FormManager.h"
#include "launcher/Globals.h"
#include "launcher/LinkForm.h"
#include "launcher/QuickLinks.h"
#include "support/TestSupport.h"
#include "util/ShellUtils.h"
#include "util/TextUtils.h"
#include "win/Application.h"
#include "win/CheckBox.h"
#include "win/ExtCtrls.h"
#include "win/ImageList.h"
#include "win/StdControls.h"
#include "win/StringList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace launchertest;
using namespace orbtest;

namespace {

// The copy lets a whole list be compared with one EXPECT_EQ, and it stays as it was when the list
// changes later.
std::vector<std::wstring> Entries(const TStringList& list)
{
    std::vector<std::wstring> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list[i]);
    return out;
}

// The list object itself stays and only its lines are replaced, so code holding the global
// LinkList pointer sees the new lines. Clearing first lets the tests with several showings start
// each one from a known content.
void SetEntries(TStringList& list, const std::vector<std::wstring>& entries)
{
    list.Clear();
    for (const std::wstring& e : entries) list.Add(e);
}

// Only the name column is read, in the order of the rows. It serves both lists of the dialog, the
// files and the links; where the path matters too, the tests use Rows() instead.
std::vector<std::wstring> Captions(const TListView* list)
{
    std::vector<std::wstring> out;
    for (int i = 0; i < list->Items().Count(); ++i) out.push_back(list->Items()[i]->Caption());
    return out;
}

// The match is exact, including case, and the first of several equal captions wins. A missing item
// throws instead of giving null, so callers can pass the result straight on to ClickItem or
// DoubleClickItem.
TListItem* ItemNamed(const TListView* list, const std::wstring& caption)
{
    for (int i = 0; i < list->Items().Count(); ++i)
        if (list->Items()[i]->Caption() == caption) return list->Items()[i];
    throw std::runtime_error("no item " + std::string(caption.begin(), caption.end()));
}

// A left click in the middle of a control's client area.
void ClickMiddle(TWinControl* control)
{
    // A client rectangle starts at 0,0, so half of right and bottom is the middle without
    // subtracting left and top.
    RECT r;
    GetClientRect(control->Handle(), &r);
    ClickAt(control->Handle(), r.right / 2, r.bottom / 2);
}

// A click on an item's caption, as the user selects it.
void ClickItem(TListView* list, TListItem* item)
{
    // Scrolling the item into view has to come before its rectangle is read, since scrolling moves
    // the label and a click at the old place would hit another row or none.
    item->MakeVisible();
    RECT r = item->DisplayRect(drLabel);
    // The point is 4 pixels inside the left edge of the label and halfway down the row, so it does
    // not depend on the width of the column or the length of the caption.
    ClickAt(list->Handle(), r.left + 4, (r.top + r.bottom) / 2);
}

// Sends the sequence Windows produces for a double click: down, up, double-click in place of the
// second down, and up again. ProcessMessages at the end has the queued messages handled before the
// return, so a caller can read the new folder or rows on its next line.
void DoubleClickItem(TListView* list, TListItem* item)
{
    item->MakeVisible();
    RECT r = item->DisplayRect(drLabel);
    const int x = r.left + 4, y = (r.top + r.bottom) / 2;
    HWND wnd = list->Handle();
    PostMouse(wnd, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    PostMouse(wnd, WM_LBUTTONUP, x, y);
    PostMouse(wnd, WM_LBUTTONDBLCLK, x, y, MK_LBUTTON);
    PostMouse(wnd, WM_LBUTTONUP, x, y);
    Application->ProcessMessages();
}

void ClickColumnHeader(TListView* list, int column)
{
    // The header is a window of its own inside the list view, and HDM_GETITEMRECT answers in the
    // header's coordinates. The click therefore goes to the header's handle; the same point sent
    // to the list would land elsewhere once the list is scrolled sideways.
    HWND header = reinterpret_cast<HWND>(SendMessageW(list->Handle(), LVM_GETHEADER, 0, 0));
    RECT r{};
    SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&r));
    ClickAt(header, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Gives each test a scratch folder as data folder, a registry key of its own, a fresh LinkList and
// a dialog that is created on first use. The path members are initialised in the order they are
// declared: Tools needs Scratch, and Editor, Archive and Sub need Tools, so they must not be
// reordered.
struct LinkManager : ::testing::Test {
    ScratchFolder Scratch;
    // The folder the panes open: two files and a folder.
    std::wstring Tools = Scratch.File(L"Werkzeuge");
    std::wstring Editor = Tools + L"\\editor.exe";
    std::wstring Archive = Tools + L"\\archiv.tar.gz";
    std::wstring Sub = Tools + L"\\Unterordner";
    std::wstring Notepad = WindowsFolder() + L"\\notepad.exe";

    // Global state is cleared before anything is set. The browse folder has to be in the registry
    // before a test first calls Form(), and DataFolder has to point to the scratch folder before
    // LoadLinkList. No links.dat is written here, so the tests fill LinkList themselves. If one of
    // the ASSERTs fails, gtest skips the test body but still runs TearDown.
    void SetUp() override
    {
        DeleteProgramKey();
        ResetProgramState();
        Recorded().Reset();
        SetProgramRegistryKey(ProgramKey);
        ASSERT_TRUE(CreateDirectoryW(Tools.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW(Sub.c_str(), nullptr));
        WriteFileBytes(Editor, "MZ");
        WriteFileBytes(Archive, "gz");
        // The one file in the subfolder shows that the file list really went there: its caption is
        // the only one expected after the double click on the folder.
        WriteFileBytes(Sub + L"\\liesmich.txt", "text");
        SetText(OptionsKey, OptionLinkDirectory, Tools);
        DataFolder = Scratch.Path();
        CreateSystemImageList();
        LoadLinkList();
    }
    // The form goes first because it uses the image list and writes its folder to the registry
    // when it is freed. Deleting the program key comes after that, so the folder written last does
    // not reach the next test.
    void TearDown() override
    {
        if (LinkForm) TComponent::Free(LinkForm);
        // LinkForm is a global that Form() tests for null. Left set, it would hand the next test a
        // form that has been freed.
        LinkForm = nullptr;
        FreeLinkList();
        FreeSystemImageList();
        SetProgramRegistryKey(L"");
        DeleteProgramKey();
        ResetProgramState();
    }

    // The same form serves each showing until a test frees it and sets LinkForm to null. A
    // registry value meant for the form must be set before the first call, whereas LinkList can be
    // filled later, because the rows are copied at each showing.
    TLinkForm* Form()
    {
        if (!LinkForm) LinkForm = new TLinkForm(nullptr);
        return static_cast<TLinkForm*>(LinkForm);
    }
    // One modal showing of the dialog with the action inside it; the action closes the
    // dialog. A showing the action does not end ends after a while.
    TModalResult Show(const std::function<void(TLinkForm&)>& action)
    {
        TLinkForm* form = Form();
        LaterScope later;
        // ShowModal does not return until the dialog closes, so the action is queued beforehand
        // and runs from inside the modal loop. The locals that the tests capture by reference are
        // still alive then, since Show itself has not returned.
        later(100, [form, action] { action(*form); });
        // The time limit acts only while the dialog is still modal and has no result, so a dialog
        // already closing keeps its own. TimedOut tells a hang apart from a wrong result. It is
        // not reset between showings, so in a test with several of them one hang also fails the
        // later checks.
        later(15000, [this, form] {
            if (form->Modal() && form->ModalResult() == mrNone) {
                TimedOut = true;
                form->SetModalResult(mrAbort);
            }
        });
        return form->ShowModal();
    }
    // The rows as "name | path", a row without a path column as its name alone.
    static std::vector<std::wstring> Rows(const TLinkForm& form)
    {
        std::vector<std::wstring> out;
        const TListItems& rows = form.ListView1->Items();
        for (int i = 0; i < rows.Count(); ++i) {
            // An empty SubItems means the line had no TAB, which is different from an empty path.
            // "-" comes out as "-", while "-" followed by a TAB comes out as "- | ".
            const auto& sub = rows[i]->SubItems();
            out.push_back(sub.empty() ? rows[i]->Caption() : rows[i]->Caption() + L" | " + sub[0]);
        }
        return out;
    }
    // The order is remove, up, down. SpeedButton1 is left out because it depends on the selection
    // in the file list, not on the selected link row.
    static std::vector<bool> RowButtons(const TLinkForm& form)
    {
        return {form.SpeedButton2->Enabled(), form.SpeedButton3->Enabled(), form.SpeedButton4->Enabled()};
    }

    bool TimedOut = false;
};

TEST_F(LinkManager, TheDesignPlacesEveryComponent)
{
    TLinkForm* form = Form();
    ASSERT_EQ(form->PixelsPerInch(), 96) << "the bounds below are design pixels";
    EXPECT_EQ(form->Caption(), L"Dateilinks verwalten");
    EXPECT_EQ(form->BorderStyle(), bsDialog);
    EXPECT_EQ(form->Position(), poScreenCenter);
    EXPECT_EQ(form->ClientWidth(), 993);
    EXPECT_EQ(form->ClientHeight(), 677);
    EXPECT_EQ(form->Font().Name(), L"Tahoma");
    EXPECT_EQ(form->Font().Height(), -11);
    EXPECT_EQ(form->Owner(), nullptr);

    const struct {
        TControl* Control;
        RECT Bounds;  // left, top, width, height
    } layout[] = {
        {form->DirectoryTreeView1, {8, 8, 321, 314}}, {form->DirFileListView1, {335, 8, 650, 314}},
        {form->ListView1, {8, 328, 977, 313}},        {form->SpeedButton1, {8, 648, 33, 25}},
        {form->SpeedButton2, {48, 648, 33, 25}},      {form->SpeedButton3, {96, 647, 33, 25}},
        {form->SpeedButton4, {136, 647, 33, 25}},     {form->CheckBox1, {264, 652, 217, 17}},
        {form->Button1, {910, 647, 75, 25}},
    };
    for (const auto& row : layout) {
        SCOPED_TRACE(testing::PrintToString(row.Control->Name()));
        EXPECT_EQ(row.Control->Left(), row.Bounds.left);
        EXPECT_EQ(row.Control->Top(), row.Bounds.top);
        // The check box grows where the system's font needs more room for its caption.
        if (row.Control == form->CheckBox1) EXPECT_GE(row.Control->Width(), row.Bounds.right);
        else EXPECT_EQ(row.Control->Width(), row.Bounds.right);
        EXPECT_EQ(row.Control->Height(), row.Bounds.bottom);
        EXPECT_EQ(row.Control->Parent(), form);
        EXPECT_EQ(row.Control->Font().Name(), L"Tahoma");
    }

    EXPECT_TRUE(form->DirectoryTreeView1->ReadOnly());
    EXPECT_FALSE(form->DirectoryTreeView1->HideSelection());
    TDirFileListView* files = form->DirFileListView1;
    EXPECT_EQ(files->ViewStyle(), vsReport);
    EXPECT_TRUE(files->ReadOnly());
    EXPECT_EQ(files->Mask(), L"*.*");
    EXPECT_TRUE(files->ShowFolders());
    EXPECT_TRUE(files->ShowFiles());
    EXPECT_EQ(files->SortType(), stData);
    std::vector<std::wstring> fileColumns;
    for (int i = 0; i < files->Columns().Count(); ++i)
        fileColumns.push_back(files->Columns()[i]->Caption() + L" " + std::to_wstring(files->Columns()[i]->Width()));
    EXPECT_EQ(fileColumns, (std::vector<std::wstring>{L"Dateiname 280", L"Größe 100", L"Typ 120", L"Geändert am 120"}));

    TListView* links = form->ListView1;
    EXPECT_EQ(links->ViewStyle(), vsReport);
    EXPECT_FALSE(links->ReadOnly());
    // The same image list object is expected, not a similar one. This is why SetUp creates
    // SystemImageList before any test creates the form.
    EXPECT_EQ(links->SmallImages(), SystemImageList);
    std::vector<std::wstring> linkColumns;
    for (int i = 0; i < links->Columns().Count(); ++i)
        linkColumns.push_back(links->Columns()[i]->Caption() + L" " + std::to_wstring(links->Columns()[i]->Width()));
    EXPECT_EQ(linkColumns, (std::vector<std::wstring>{L"Linkname 280", L"Dateipfad 650"}));

    EXPECT_EQ(form->CheckBox1->Caption(), L"Menüauswahl automatisch hinzufügen");
    EXPECT_EQ(form->Button1->Caption(), L"Schließen");
    EXPECT_TRUE(form->Button1->Default());
    // The tests that close the dialog with this button expect the same 8 back from ShowModal, and
    // so does the one that closes it with Esc.
    EXPECT_EQ(form->Button1->ModalResult(), 8);
    EXPECT_TRUE(form->FormManager1->AutoRes());
    EXPECT_TRUE(form->FormManager1->AutoLevel());
    EXPECT_EQ(form->FormManager1->Strings().Count(), 0);
}

// Each glyph bitmap is 32 by 16 and holds two 16 by 16 pictures side by side, the enabled one on
// the left and the disabled one on the right. The test first reads the pixels of the bitmaps, then
// captures a button from the screen to see which of the two pictures is drawn.
TEST_F(LinkManager, GlyphsAreBlueWhenEnabledAndGreyWhenDisabledOnMagenta)
{
    TLinkForm* form = Form();
    TSpeedButton* buttons[] = {form->SpeedButton1, form->SpeedButton2, form->SpeedButton3, form->SpeedButton4};
    // The shape of each glyph: one character per pixel of the enabled image, "." where it is
    // transparent; the disabled image has the same shape.
    std::vector<std::string> shapes;
    for (TSpeedButton* button : buttons) {
        SCOPED_TRACE(testing::PrintToString(button->Name()));
        TBitmap& glyph = button->Glyph();
        ASSERT_EQ(glyph.Width(), 32);
        ASSERT_EQ(glyph.Height(), 16);
        EXPECT_EQ(button->NumGlyphs(), 2);
        EXPECT_EQ(glyph.PixelColor(0, 15), clFuchsia);
        std::string shape;
        int blue = 0, grey = 0, other = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // The two pictures are read in step: column 3 of the enabled one is compared with
                // column 19 of the bitmap, which is column 3 of the disabled one.
                const TColor enabled = glyph.PixelColor(x, y), disabled = glyph.PixelColor(16 + x, y);
                shape += enabled == clFuchsia ? '.' : '#';
                EXPECT_EQ(enabled == clFuchsia, disabled == clFuchsia) << x << "," << y;
                // Background pixels are skipped before the colours are counted. Magenta is neither
                // blue nor grey by the rules below and would end up in other.
                if (enabled == clFuchsia) continue;
                // A TColor keeps red in its lowest byte, then green, then blue, so pure blue is
                // 0xFF0000 and gives r = 0, g = 0, b = 255.
                const int r = enabled & 0xFF, g = (enabled >> 8) & 0xFF, b = (enabled >> 16) & 0xFF;
                // The comparison adds 1 or 0. With r = 40, g = 80, b = 200 the pixel counts, since
                // 200 is above 100 and above 80; a grey pixel cannot count, because its b equals
                // its r.
                blue += b > r + 60 && b > g;
                const int dr = disabled & 0xFF, dg = (disabled >> 8) & 0xFF, db = (disabled >> 16) & 0xFF;
                grey += dr == dg && dg == db;
                // A pixel is counted here if its enabled side is not blue or its disabled side is
                // not grey. Zero at the end means that each drawn pixel meets both rules.
                other += !(b > r + 60 && b > g) || !(dr == dg && dg == db);
            }
        // The lower bound catches an empty glyph, for which the two checks after it would hold
        // with 0 equal to 0.
        EXPECT_GT(blue, 20);
        EXPECT_EQ(grey, blue);
        EXPECT_EQ(other, 0);
        shapes.push_back(shape);
    }
    // Plus, minus, up and down are four different pictures; down is up turned over.
    for (size_t i = 0; i < shapes.size(); ++i)
        for (size_t j = i + 1; j < shapes.size(); ++j) EXPECT_NE(shapes[i], shapes[j]) << i << " " << j;
    // A shape is one string of 16 rows with 16 characters each, so row y starts at y * 16. Row 0
    // of the up picture, at offset 0, is compared with row 15 of the down picture, at offset 240.
    for (int y = 0; y < 16; ++y) EXPECT_EQ(shapes[2].substr(y * 16, 16), shapes[3].substr((15 - y) * 16, 16));

    // Drawn on the button: blue while it can act, grey while it cannot.
    auto bluePixels = [](TSpeedButton* button) {
        TBitmap shot;
        // The picture comes from the button's window and not from its bitmap, so choosing the
        // wrong half of the glyph would show up in the count.
        CaptureWindow(button->Handle(), shot);
        int count = 0;
        for (int y = 0; y < shot.Height(); ++y)
            for (int x = 0; x < shot.Width(); ++x) {
                const TColor c = shot.PixelColor(x, y);
                const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
                count += b > r + 60 && b > g;
            }
        return count;
    };
    // The dialog is not shown in this test and no row is selected, so the button is switched
    // directly instead of through a selection.
    form->SpeedButton2->SetEnabled(true);
    EXPECT_GT(bluePixels(form->SpeedButton2), 20);
    form->SpeedButton2->SetEnabled(false);
    EXPECT_EQ(bluePixels(form->SpeedButton2), 0);
}

TEST_F(LinkManager, OpeningAndClosingWithoutChangesKeepsEveryLineInItsPlace)
{
    // Lines without a TAB among the links: a separator ("-"), a note, an empty line.
    const std::vector<std::wstring> entries = {L"Editor\t" + Notepad, L"Ohne Tab", L"a\tb\tc", L"-", L"-\t",
                                               L"Doppelt\t" + Editor, L"Doppelt\t" + Editor, L"\tnur Pfad", L""};
    // Rows are split at the first TAB only: the third line becomes the name "a" with the path "b",
    // TAB, "c". The line starting with a TAB has an empty name, and the two equal lines must both
    // survive, so rows cannot be identified by their content.
    SetEntries(*LinkList, entries);
    std::vector<std::wstring> rows;
    std::vector<int> images;
    std::vector<bool> rowButtons;
    LONG exStyle = 0;
    TModalResult result = Show([&](TLinkForm& form) {
        rows = Rows(form);
        for (int i = 0; i < form.ListView1->Items().Count(); ++i) images.push_back(form.ListView1->Items()[i]->ImageIndex());
        rowButtons = RowButtons(form);
        exStyle = GetWindowLongW(form.Handle(), GWL_EXSTYLE);
        ClickMiddle(form.Button1);
    });
    EXPECT_FALSE(TimedOut);
    EXPECT_EQ(result, 8);
    // A line without a TAB is all name: no path column and no icon.
    EXPECT_EQ(rows, (std::vector<std::wstring>{L"Editor | " + Notepad, L"Ohne Tab", L"a | b\tc", L"-", L"- | ",
                                               L"Doppelt | " + Editor, L"Doppelt | " + Editor, L" | nur Pfad", L""}));
    // An ASSERT, because the checks below index up to 8 and would read past the end of a shorter
    // vector.
    ASSERT_EQ(images.size(), 9u);
    EXPECT_EQ(images[0], SmallIconIndex(Notepad));
    // Without this, the check above would also pass if both sides were -1, the index that stands
    // for no icon.
    EXPECT_GE(images[0], 0);
    EXPECT_EQ(images[1], -1);
    EXPECT_EQ(images[2], SmallIconIndex(L"b\tc"));
    EXPECT_EQ(images[3], -1);
    EXPECT_EQ(images[5], SmallIconIndex(Editor));
    EXPECT_EQ(images[8], -1);
    // Nothing is selected when the dialog opens, so the three buttons that act on a row start
    // disabled.
    EXPECT_EQ(rowButtons, (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
    // This comparison covers what the rows alone do not: on the way back, "-" must be written
    // without a TAB and "-" with an empty path must keep its TAB.
    EXPECT_EQ(Entries(*LinkList), entries);

    // The next showing starts again from LinkList, whatever changed it meanwhile; Esc closes.
    SetEntries(*LinkList, {L"Neu\t" + Editor, L"auch ohne Tab"});
    // Form() returns the form of the first showing, so rows that were not cleared would show up
    // here beside the two new ones.
    result = Show([&](TLinkForm& form) {
        rows = Rows(form);
        PressKey(form.ListView1->Handle(), VK_ESCAPE);
    });
    EXPECT_FALSE(TimedOut);
    EXPECT_EQ(result, 8);
    EXPECT_EQ(rows, (std::vector<std::wstring>{L"Neu | " + Editor, L"auch ohne Tab"}));
    EXPECT_EQ(Entries(*LinkList), (std::vector<std::wstring>{L"Neu\t" + Editor, L"auch ohne Tab"}));
}

TEST_F(LinkManager, ALineWithoutTabMovesAndGoesLikeAnyRow)
{
    SetEntries(*LinkList, {L"A\tC:\\a.exe", L"-", L"B\tC:\\b.txt", L"Notiz"});
    std::vector<std::wstring> moved, removed;
    Show([&](TLinkForm& form) {
        // Row 1 is the "-" line. Moving it down swaps it with the B row, giving A, B, "-", Notiz.
        // The rows are read after each step, because LinkList is not written until the dialog
        // closes.
        ClickItem(form.ListView1, form.ListView1->Items()[1]);
        ClickMiddle(form.SpeedButton4);
        moved = Rows(form);
        ClickItem(form.ListView1, ItemNamed(form.ListView1, L"Notiz"));
        ClickMiddle(form.SpeedButton2);
        removed = Rows(form);
        ClickMiddle(form.Button1);
    });
    EXPECT_FALSE(TimedOut);
    EXPECT_EQ(moved, (std::vector<std::wstring>{L"A | C:\\a.exe", L"B | C:\\b.txt", L"-", L"Notiz"}));
    EXPECT_EQ(removed, (std::vector<std::wstring>{L"A | C:\\a.exe", L"B | C:\\b.txt", L"-"}));
    // Moved, the line is still written without a TAB.
    EXPECT_EQ(Entries(*LinkList), (std::vector<std::wstring>{L"A\tC:\\a.exe", L"B\tC:\\b.txt", L"-"}));
}

TEST_F(LinkManager, TheAddButtonAppendsTheSelectedFileEachTimeItIsClicked)
{
    SetEntries(*LinkList, {L"Editor\t" + Notepad});
    std::wstring listPath;
    std::vector<bool> addEnabled;
    std::vector<std::wstring> rowsAfterFolder, rows;
    std::vector<int> images;
    // Starts with the value the test does not expect, so the check at the end also fails if the
    // action stopped before reaching the assignment.
    bool anySelected = true;
    Show([&](TLinkForm& form) {
        TDirFileListView* files = form.DirFileListView1;
        listPath = files->Path();
        addEnabled.push_back(form.SpeedButton1->Enabled());  // nothing selected
        ClickItem(files, ItemNamed(files, L"Unterordner"));
        addEnabled.push_back(form.SpeedButton1->Enabled());  // a folder
        ClickMiddle(form.SpeedButton1);
        form.SpeedButton1Click(form.SpeedButton1);  // even a stray click adds no folder
        rowsAfterFolder = Rows(form);
        ClickItem(files, ItemNamed(files, L"editor.exe"));
        addEnabled.push_back(form.SpeedButton1->Enabled());
        // Two clicks in a row add the same file twice. This shows that adding keeps the selection
        // in the file list and does not filter duplicates.
        ClickMiddle(form.SpeedButton1);
        ClickMiddle(form.SpeedButton1);
        ClickItem(files, ItemNamed(files, L"archiv.tar.gz"));
        ClickMiddle(form.SpeedButton1);
        rows = Rows(form);
        for (int i = 0; i < form.ListView1->Items().Count(); ++i) images.push_back(form.ListView1->Items()[i]->ImageIndex());
        // Adding a row does not select it, so the remove and move buttons do not become active by
        // it.
        anySelected = form.ListView1->Selected() != nullptr;
        ClickMiddle(form.Button1);
    });
    EXPECT_FALSE(TimedOut);
    // SameText ignores case and AddBackslash evens out a missing final backslash. The expected
    // rows below are built from the path the list reported, so a different spelling of the folder
    // does not fail them.
    EXPECT_TRUE(SameText(AddBackslash(listPath), AddBackslash(Tools))) << listPath;
    EXPECT_EQ(addEnabled, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(rowsAfterFolder, std::vector<std::wstring>{L"Editor | " + Notepad});
    EXPECT_EQ(rows.size(), 4u);
    ASSERT_EQ(images.size(), 4u);
    // The path as the list shows the folder, the name without the last extension.
    const std::wstring folder = AddBackslash(listPath);
    EXPECT_EQ(rows, (std::vector<std::wstring>{L"Editor | " + Notepad, L"editor | " + folder + L"editor.exe",
                                               L"editor | " + folder + L"editor.exe",
                                               L"archiv.tar | " + folder + L"archiv.tar.gz"}));
    EXPECT_EQ(images[1], SmallIconIndex(folder + L"editor.exe"));
    EXPECT_EQ(images[2], images[1]);
    EXPECT_FALSE(anySelected);
    EXPECT_EQ(Entries(*LinkList),
              (std::vector<std::wstring>{L"Editor\t" + Notepad, L"editor\t" + folder + L"editor.exe",
                                         L"editor\t" + folder + L"editor.exe", L"archiv.tar\t" + folder + L"archiv.tar.gz"}));
}

// The two ends behave differently: up on the first row wraps round, so A, B, C becomes B, C, A,
// while down on the last row leaves the order alone. The selection must follow the row each time,
// so that a second click moves the same link again.
TEST_F(LinkManager, MovingARowUpOrDownSelectsItAtItsNewPlace)
{
    const struct {
        const wchar_t* Selected;
        bool Up;
        std::vector<std::wstring> Order;
    } cases[] = {
        {L"A", true, {L"B", L"C", L"A"}},   // the first row up goes to the end
        {L"C", false, {L"A", L"B", L"C"}},  // the last row down stays last
        {L"B", true, {L"B", L"A", L"C"}},
        {L"B", false, {L"A", L"C", L"B"}},
        {L"A", false, {L"B", L"A", L"C"}},
        {L"C", true, {L"A", L"C", L"B"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.Selected) + (c.Up ? L" up" : L" down")));
        SetEntries(*LinkList, {L"A\tC:\\a.exe", L"B\tC:\\b.txt", L"C\tC:\\c"});
        std::vector<std::wstring> order;
        std::wstring selected;
        std::vector<bool> before, after;
        Show([&](TLinkForm& form) {
            // From the second case on, the form was last closed with a row selected and its
            // buttons enabled. This reading shows that a new showing starts without a selection.
            before = RowButtons(form);
            ClickItem(form.ListView1, ItemNamed(form.ListView1, c.Selected));
            ClickMiddle(c.Up ? form.SpeedButton3 : form.SpeedButton4);
            order = Captions(form.ListView1);
            // If no row is selected the string stays empty and the comparison with the expected
            // name fails, instead of the test running into a null pointer.
            if (TListItem* row = form.ListView1->Selected()) selected = row->Caption();
            after = RowButtons(form);
            ClickMiddle(form.Button1);
        });
        EXPECT_FALSE(TimedOut);
        EXPECT_EQ(before, (std::vector<bool>{false, false, false}));
        EXPECT_EQ(order, c.Order);
        EXPECT_EQ(selected, c.Selected);
        EXPECT_EQ(after, (std::vector<bool>{true, true, true}));
        // Each link keeps its path.
        std::vector<std::wstring> expected;
        for (const std::wstring& name : c.Order)
            expected.push_back(name + L"\t" + (name == L"A" ? L"C:\\a.exe" : name == L"B" ? L"C:\\b.txt" : L"C:\\c"));
        EXPECT_EQ(Entries(*LinkList), expected);
    }
}

// The handlers are called directly as well, because a disabled button would hide a missing check
// for no selection inside them. After a removal no neighbouring row takes over the selection, so
// the buttons go back to disabled and a second click cannot remove another link.
TEST_F(LinkManager, RemovingTakesTheSelectedRowAndNothingWithoutOne)
{
    SetEntries(*LinkList, {L"A\tC:\\a.exe", L"B\tC:\\b.txt", L"C\tC:\\c"});
    std::vector<std::wstring> afterStray, afterRemove;
    std::vector<bool> buttons;
    Show([&](TLinkForm& form) {
        // Without a selection neither a stray click nor the handler changes anything.
        form.SpeedButton2Click(form.SpeedButton2);
        form.SpeedButton3Click(form.SpeedButton3);
        form.SpeedButton4Click(form.SpeedButton4);
        afterStray = Captions(form.ListView1);
        ClickItem(form.ListView1, ItemNamed(form.ListView1, L"B"));
        ClickMiddle(form.SpeedButton2);
        afterRemove = Captions(form.ListView1);
        buttons = RowButtons(form);
        ClickMiddle(form.Button1);
    });
    EXPECT_FALSE(TimedOut);
    EXPECT_EQ(afterStray, (std::vector<std::wstring>{L"A", L"B", L"C"}));
    EXPECT_EQ(afterRemove, (std::vector<std::wstring>{L"A", L"C"}));
    EXPECT_EQ(buttons, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(Entries(*LinkList), (std::vector<std::wstring>{L"A\tC:\\a.exe", L"C\tC:\\c"}));
}

TEST_F(LinkManager, TheTypeColumnOrdersFilesByExtensionThenNameWithFoldersFirst)
{
    // A folder of its own with folders (one with a dot) and files of several types, two without one.
    const std::wstring sorted = Scratch.File(L"Sortiert");
    ASSERT_TRUE(CreateDirectoryW(sorted.c_str(), nullptr));
    // "Zeta.d" would land among the files if its ending were taken for an extension. "Ordner9" and
    // "Ordner10" show that numbers in names are compared by value, as a plain comparison of
    // characters would put 10 before 9.
    for (const wchar_t* name : {L"Ordner10", L"Ordner9", L"alpha", L"Zeta.d"})
        ASSERT_TRUE(CreateDirectoryW((sorted + L"\\" + name).c_str(), nullptr));
    // The names mix upper and lower case to show that case does not matter: a.txt comes before
    // B.TXT. README and Makefile have no extension and must therefore lead the files when sorted
    // by type.
    for (const wchar_t* name : {L"B.TXT", L"a.txt", L"c.exe", L"z.bat", L"x10.log", L"x9.log", L"README", L"Makefile"})
        WriteFileBytes(sorted + L"\\" + name, "x");
    // Replaces the folder set in SetUp. It has to happen before Show, which creates the form that
    // reads it.
    SetText(OptionsKey, OptionLinkDirectory, sorted);

    const std::vector<std::wstring> folders = {L"alpha", L"Ordner9", L"Ordner10", L"Zeta.d"};
    std::vector<std::wstring> byType, byName, bySize, ownOrder, afterMove;
    std::vector<long> tags;
    Show([&](TLinkForm& form) {
        TDirFileListView* files = form.DirFileListView1;
        tags.push_back(files->Tag());
        ownOrder = Captions(files);
        // Column 2 is the type column, and Tag afterwards holds the number of the column clicked
        // last. It is 0 before any click too, the same as for the name column, so Tag alone does
        // not tell whether a sort has taken place.
        ClickColumnHeader(files, 2);
        tags.push_back(files->Tag());
        byType = Captions(files);
        ClickColumnHeader(files, 0);
        tags.push_back(files->Tag());
        byName = Captions(files);
        ClickColumnHeader(files, 1);
        tags.push_back(files->Tag());
        bySize = Captions(files);
        // Another folder and back: the list's own order until the next click.
        ClickColumnHeader(files, 2);
        // Going to another folder and back makes the list read the folder again. The type sort
        // from the click just before must not be applied to the new content, so the result is
        // compared with the order seen at the start.
        form.DirectoryTreeView1->SetDirectory(Tools);
        form.DirectoryTreeView1->SetDirectory(sorted);
        afterMove = Captions(files);
        ClickMiddle(form.Button1);
    });
    EXPECT_FALSE(TimedOut);
    EXPECT_EQ(tags, (std::vector<long>{0, 2, 0, 1}));
    EXPECT_EQ(byType, (std::vector<std::wstring>{L"alpha", L"Ordner9", L"Ordner10", L"Zeta.d", L"Makefile", L"README",
                                                 L"z.bat", L"c.exe", L"x9.log", L"x10.log", L"a.txt", L"B.TXT"}));
    EXPECT_EQ(byName, (std::vector<std::wstring>{L"alpha", L"Ordner9", L"Ordner10", L"Zeta.d", L"a.txt", L"B.TXT",
                                                 L"c.exe", L"Makefile", L"README", L"x9.log", L"x10.log", L"z.bat"}));
    // Size (as date): folders first in their order, the files after them in any order.
    ASSERT_EQ(bySize.size(), 12u);
    EXPECT_EQ(std::vector<std::wstring>(bySize.begin(), bySize.begin() + 4), folders);
    std::vector<std::wstring> filesBySize(bySize.begin() + 4, bySize.end()), filesByName(byName.begin() + 4, byName.end());
    // Sorting both copies removes their order, so this only checks that the sort by size neither
    // lost nor doubled a file.
    std::sort(filesBySize.begin(), filesBySize.end());
    std::sort(filesByName.begin(), filesByName.end());
    EXPECT_EQ(filesBySize, filesByName);
    EXPECT_EQ(afterMove, ownOrder);
    EXPECT_NE(ownOrder, byName) << "the list's own order differs, so the clicks did sort";
}

TEST_F(LinkManager, ALinkNameEditedInPlaceReachesLinkList)
{
    SetEntries(*LinkList, {L"Alt\t" + Editor, L"Zweiter\t" + Notepad});
    std::wstring shown, afterCancel;
    bool openAfterEsc = false;
    TModalResult result = Show([&](TLinkForm& form) {
        TListView* links = form.ListView1;
        TListItem* row = links->Items()[0];
        ClickItem(links, row);
        // A failed ASSERT leaves only this lambda, not the test. The dialog would then stay open
        // until the time limit in Show ends it.
        ASSERT_TRUE(row->EditCaption());
        // The edit control exists only while a caption is being edited, so its handle is asked for
        // after EditCaption, and once more for the second edit below.
        HWND edit = reinterpret_cast<HWND>(SendMessageW(links->Handle(), LVM_GETEDITCONTROL, 0, 0));
        SetWindowTextW(edit, L"Mein Editor");
        // Enter goes to the edit control and must end the edit there, although the dialog has a
        // default button. The second edit below depends on the dialog still being open.
        PressKey(edit, VK_RETURN);
        shown = row->Caption();
        // Esc while editing ends the edit, not the dialog.
        ASSERT_TRUE(links->Items()[1]->EditCaption());
        edit = reinterpret_cast<HWND>(SendMessageW(links->Handle(), LVM_GETEDITCONTROL, 0, 0));
        SetWindowTextW(edit, L"verworfen");
        PressKey(edit, VK_ESCAPE);
        afterCancel = links->Items()[1]->Caption();
        openAfterEsc = form.ModalResult() == mrNone;
        ClickMiddle(form.Button1);
    });
    EXPECT_FALSE(TimedOut);
    EXPECT_EQ(result, 8);
    EXPECT_EQ(shown, L"Mein Editor");
    EXPECT_EQ(afterCancel, L"Zweiter");
    EXPECT_TRUE(openAfterEsc);
    EXPECT_EQ(Entries(*LinkList), (std::vector<std::wstring>{L"Mein Editor\t" + Editor, L"Zweiter\t" + Notepad}));
}

TEST_F(LinkManager, TheCheckBoxSwitchesRecordingAtOnce)
{
    const std::wstring started = Scratch.File(L"Gestartet.lnk");
    // Set before the form is created, so that the state of the box on opening can be checked
    // against a known setting.
    AddMenuSelection = false;
    std::vector<bool> states;
    bool checkedAtStart = true;
    Show([&](TLinkForm& form) {
        checkedAtStart = form.CheckBox1->Checked();
        ClickMiddle(form.CheckBox1);
        // Read while the dialog is still open, which shows that the click itself changes the
        // setting and not the closing of the dialog.
        states.push_back(AddMenuSelection);
        ClickMiddle(form.Button1);
    });
    EXPECT_FALSE(TimedOut);
    EXPECT_FALSE(checkedAtStart);
    EXPECT_EQ(states, std::vector<bool>{true});
    // The tree records a started program from then on.
    RecordLaunchedProgram(started);
    EXPECT_EQ(Entries(*LinkList), std::vector<std::wstring>{L"Gestartet\t" + started});

    // The box keeps its state between showings; clearing it stops the recording at once.
    Show([&](TLinkForm& form) {
        // The vector goes on from the first showing: its second value is the box on reopening, its
        // third the setting after the box was cleared.
        states.push_back(form.CheckBox1->Checked());
        ClickMiddle(form.CheckBox1);
        states.push_back(AddMenuSelection);
        ClickMiddle(form.Button1);
    });
    EXPECT_EQ(states, (std::vector<bool>{true, true, false}));
    RecordLaunchedProgram(Scratch.File(L"Anderes.lnk"));
    // The count is still 1, from the program recorded earlier; with the box cleared, the second
    // one was not added.
    EXPECT_EQ(LinkList->Count(), 1);
}

// Every ASCII letter in the other case.
std::wstring OtherCase(const std::wstring& path)
{
    std::wstring other = path;
    for (wchar_t& c : other) {
        // Taking away the start of one alphabet and adding the other turns "a" (97) into 97 - 97 +
        // 65 = 65, "A". The else is needed: without it the second test would turn the new capital
        // straight back.
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
        else if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return other;
}

TEST_F(LinkManager, ThePanesFollowEachOtherAndADoubleClickedLinkShowsItsFolder)
{
    // The link's path in other letter case than the disk's names ("wERKZEUGE").
    SetEntries(*LinkList, {L"Editor\t" + Notepad, L"Werkzeug\t" + OtherCase(Editor)});
    std::wstring treeAfterFileList, listAfterTree, treeAfterLink, listAfterLink, nodeAfterLink;
    std::vector<std::wstring> subCaptions;
    Show([&](TLinkForm& form) {
        TDirFileListView* files = form.DirFileListView1;
        // Into a folder in the file list: the tree moves along.
        DoubleClickItem(files, ItemNamed(files, L"Unterordner"));
        subCaptions = Captions(files);
        // The tree is read without having been touched by the test, so its folder can only have
        // come from the file list. The next step checks the other direction in the same way.
        treeAfterFileList = form.DirectoryTreeView1->Directory();
        // A folder chosen in the tree: the file list shows it.
        form.DirectoryTreeView1->SetDirectory(WindowsFolder());
        listAfterTree = files->Path();
        // A double-clicked link: both show the folder of its path.
        DoubleClickItem(form.ListView1, form.ListView1->Items()[1]);
        treeAfterLink = form.DirectoryTreeView1->Directory();
        listAfterLink = files->Path();
        // With no selected node the string stays empty and fails the check. The node's text is
        // compared exactly, unlike most folders here, because it must read "Werkzeuge" although
        // the link says "wERKZEUGE".
        if (TTreeNode* node = form.DirectoryTreeView1->Selected()) nodeAfterLink = node->Text();
        ClickMiddle(form.Button1);
    });
    EXPECT_FALSE(TimedOut);
    EXPECT_EQ(subCaptions, std::vector<std::wstring>{L"liesmich.txt"});
    EXPECT_TRUE(SameText(treeAfterFileList, Sub)) << treeAfterFileList;
    EXPECT_TRUE(SameText(listAfterTree, WindowsFolder())) << listAfterTree;
    EXPECT_TRUE(SameText(treeAfterLink, Tools)) << treeAfterLink;
    // Both show the folder under its own name, whatever case the link spelt it in.
    EXPECT_EQ(nodeAfterLink, L"Werkzeuge");
    EXPECT_EQ(listAfterLink, treeAfterLink);
    // Double-clicking a link opens nothing.
    EXPECT_TRUE(Recorded().ShellExecutes.empty());
}

TEST_F(LinkManager, TheBrowseFolderIsRememberedAndAStoredValueOfAnotherTypeIsIgnored)
{
    // The folder in which the dialog was left is written when it goes.
    Show([&](TLinkForm& form) {
        form.DirectoryTreeView1->SetDirectory(Sub);
        ClickMiddle(form.Button1);
    });
    // Closing only hides the dialog; freeing it is what writes the folder. The pointer must be set
    // to null as well, so that the next Show creates a new form, which reads the stored value
    // again.
    TComponent::Free(LinkForm);
    LinkForm = nullptr;
    std::wstring stored = TFormManager::ReadOption(OptionLinkDirectory, L"");
    EXPECT_TRUE(SameText(stored, Sub)) << stored;

    // A number where text belongs: the dialog opens at the Windows folder and stores text.
    SetDword(OptionsKey, OptionLinkDirectory, 7);
    bool shown = false;
    std::wstring listPath;
    Show([&](TLinkForm& form) {
        shown = true;
        listPath = form.DirFileListView1->Path();
        ClickMiddle(form.Button1);
    });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(SameText(listPath, WindowsFolder())) << listPath;
    TComponent::Free(LinkForm);
    LinkForm = nullptr;
    DWORD type = 0, value = 0;
    // The value's type is what matters here: it has to be text again after the form was freed,
    // which shows that the number was replaced and not left in place.
    GetDword(OptionsKey, OptionLinkDirectory, type, value);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    stored = TFormManager::ReadOption(OptionLinkDirectory, L"");
    EXPECT_TRUE(SameText(stored, WindowsFolder())) << stored;

    // A folder that is gone leaves both panes where they start.
    SetText(OptionsKey, OptionLinkDirectory, Scratch.File(L"gibt es nicht"));
    // The form is created but not shown, so what is checked is where its constructor leaves the
    // panes. With Windows in C:\Windows the file list stays at C:\, and the tree has no folder
    // chosen. TearDown frees the form.
    TLinkForm* form = Form();
    EXPECT_EQ(form->DirFileListView1->Path(), WindowsFolder().substr(0, 1) + L":\\");
    EXPECT_TRUE(form->DirectoryTreeView1->Directory().empty()) << form->DirectoryTreeView1->Directory();
}

}  // namespace
