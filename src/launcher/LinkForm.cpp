#include "launcher/LinkForm.h"

#include "controls/DirFileListView.h"
#include "controls/DirectoryTreeView.h"
#include "framework/FormManager.h"
#include "launcher/Globals.h"
#include "util/ShellUtils.h"
#include "util/TextUtils.h"
#include "win/CheckBox.h"
#include "win/Exceptions.h"
#include "win/ExtCtrls.h"
#include "win/ImageList.h"
#include "win/StdControls.h"
#include "win/StringList.h"

const wchar_t* const OptionLinkDirectory = L"LinkDirectory";

namespace {

// The folder part of a path, up to and including the last "\" or ":".
std::wstring FolderPart(const std::wstring& path)
{
    size_t p = path.find_last_of(L"\\:");
    return p == std::wstring::npos ? std::wstring() : path.substr(0, p + 1);
}

// The last component of a path without its last extension: the name a new link gets.
std::wstring LinkNameOf(const std::wstring& path)
{
    std::wstring name = path.substr(FolderPart(path).size());
    size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos) name.erase(dot);
    return name;
}

// A file name's extension from its last "." on, the dot included; empty when it has none.
std::wstring ExtensionOf(const std::wstring& name)
{
    size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? std::wstring() : name.substr(dot);
}

// Files by type: by extension, then by name. A file without an extension has no type to
// compare (the natural order holds an empty text equal to any other): such files come first,
// so that the order stays one order whatever the sort compares first.
int CompareFileTypes(const std::wstring& name1, const std::wstring& name2)
{
    const std::wstring ext1 = ExtensionOf(name1), ext2 = ExtensionOf(name2);
    int result = 0;
    if (ext1.empty() != ext2.empty()) result = ext1.empty() ? -1 : 1;
    else result = NaturalCompare(ext1, ext2);
    return result != 0 ? result : NaturalCompare(name1, name2);
}

// A check box at least as wide as its box and caption need: where the system substitutes a
// wider font for the design's, the caption must not be cut.
void FitCheckBoxToCaption(TCheckBox* box)
{
    const int boxAndGap = 19;  // the box (13 design pixels) and the gap before the caption
    TBitmap scratch(1, 1);
    scratch.Canvas().Font().Assign(box->Font());
    const int width = boxAndGap + scratch.Canvas().TextWidth(box->Caption());
    if (width > box->Width()) box->SetWidth(width);
}

const wchar_t* LinkPathOfRow(const TListItem* row)
{
    const auto& subItems = row->SubItems();
    return subItems.empty() ? L"" : subItems[0].c_str();
}

// The entry of LinkList that a row stands for. A line without a TAB (a "-" that the menu
// draws as a separator, for one) is a row without a path column, and goes back as it came.
std::wstring LinkEntryOfRow(const TListItem* row)
{
    return row->SubItems().empty() ? row->Caption() : row->Caption() + L"\t" + LinkPathOfRow(row);
}

// ---- Button glyphs ----

// Drawn on a 16 x 16 grid: "." the transparent background, "#" the outline, "o" the body.
using GlyphPattern = const char* const[16];

const GlyphPattern PlusPattern = {
    "................", "................", "......####......", "......#oo#......",
    "......#oo#......", "......#oo#......", "..#####oo#####..", "..#oooooooooo#..",
    "..#oooooooooo#..", "..#####oo#####..", "......#oo#......", "......#oo#......",
    "......#oo#......", "......####......", "................", "................",
};
const GlyphPattern MinusPattern = {
    "................", "................", "................", "................",
    "................", "................", "..############..", "..#oooooooooo#..",
    "..#oooooooooo#..", "..############..", "................", "................",
    "................", "................", "................", "................",
};
const GlyphPattern ArrowUpPattern = {
    "................", ".......##.......", "......#oo#......", ".....#oooo#.....",
    "....#oooooo#....", "...#oooooooo#...", "..#oooooooooo#..", "..####oooo####..",
    ".....#oooo#.....", ".....#oooo#.....", ".....#oooo#.....", ".....#oooo#.....",
    ".....#oooo#.....", ".....######.....", "................", "................",
};

struct GlyphColors {
    TColor Outline, Body;
};
const GlyphColors EnabledColors{0x8C3A1E, 0xE0922E};   // dark and light blue
const GlyphColors DisabledColors{0x707070, 0xB4B4B4};  // dark and light grey
const TColor GlyphKeyColor = clFuchsia;

// The bitmap's stored form of a colour (its rows hold 0x00RRGGBB).
uint32_t Stored(TColor color)
{
    return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

// One image of the strip at column offset left, enlarged pixel by pixel to size (no blending,
// so that the key colour stays exact). flip turns the pattern upside down.
void DrawPattern(TBitmap& bitmap, const GlyphPattern& pattern, bool flip, const GlyphColors& colors, int left, int size)
{
    const uint32_t key = Stored(GlyphKeyColor), outline = Stored(colors.Outline), body = Stored(colors.Body);
    for (int y = 0; y < size; ++y) {
        int row = y * 16 / size;
        const char* line = pattern[flip ? 15 - row : row];
        uint32_t* pixels = bitmap.ScanLine(y);
        for (int x = 0; x < size; ++x) {
            char c = line[x * 16 / size];
            pixels[left + x] = c == '#' ? outline : c == 'o' ? body : key;
        }
    }
}

}  // namespace

void DrawLinkGlyph(TBitmap& bitmap, TLinkGlyph glyph, int size)
{
    const GlyphPattern* pattern = &PlusPattern;
    if (glyph == lgMinus) pattern = &MinusPattern;
    else if (glyph == lgArrowUp || glyph == lgArrowDown) pattern = &ArrowUpPattern;
    const bool flip = glyph == lgArrowDown;
    bitmap.SetSize(2 * size, size);
    DrawPattern(bitmap, *pattern, flip, EnabledColors, 0, size);
    DrawPattern(bitmap, *pattern, flip, DisabledColors, size, size);
}

// ---- TLinkForm ----

TLinkForm::TLinkForm(TComponent* AOwner) : TForm(AOwner)
{
    SetName(L"LinkForm");
    SetCaption(L"Dateilinks verwalten");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    Font().SetName(L"Tahoma");
    Font().SetHeight(-11);
    SetClientSize(993, 677);
    CreateBrowsers();
    CreateLinkList();
    CreateButtons();
    FormManager1 = CreateNamed<TFormManager>(this, L"FormManager1");
    FormManager1->SetAutoRes(true);
    FormManager1->SetAutoLevel(true);
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
    OnDestroy = [this](TObject* s) { FormDestroy(s); };
    FinishCreate();
    SetUpKeyboardAccess();
}

void TLinkForm::CreateBrowsers()
{
    DirectoryTreeView1 = CreateNamed<TDirectoryTreeView>(this, L"DirectoryTreeView1");
    DirectoryTreeView1->SetParent(this);
    DirectoryTreeView1->SetBounds(8, 8, 321, 314);
    DirectoryTreeView1->SetReadOnly(true);
    DirectoryTreeView1->SetHideSelection(false);
    DirectoryTreeView1->OnChange = [this](TObject* s, TTreeNode* node) { DirectoryTreeView1Change(s, node); };

    DirFileListView1 = CreateNamed<TDirFileListView>(this, L"DirFileListView1");
    TDirFileListView* files = DirFileListView1;
    files->SetParent(this);
    files->SetBounds(335, 8, 650, 314);
    files->SetViewStyle(vsReport);
    files->SetReadOnly(true);
    files->SetMask(L"*.*");
    files->SetShowFolders(true);
    files->SetShowFiles(true);
    files->OnCompare = [this](TObject* s, TListItem* a, TListItem* b, int data, int& compare) {
        DirFileListView1Compare(s, a, b, data, compare);
    };
    files->SetSortType(stData);
    files->OnChange = [this](TObject* s, TListItem* item, TItemChange change) { DirFileListView1Change(s, item, change); };
    files->OnColumnClick = [this](TObject* s, TListColumn* column) { DirFileListView1ColumnClick(s, column); };
}

void TLinkForm::CreateLinkList()
{
    ListView1 = CreateNamed<TListView>(this, L"ListView1");
    ListView1->SetParent(this);
    ListView1->SetBounds(8, 328, 977, 313);
    ListView1->SetViewStyle(vsReport);
    ListView1->SetReadOnly(false);
    const struct {
        const wchar_t* Caption;
        int Width;
    } columns[] = {{L"Linkname", 280}, {L"Dateipfad", 650}};
    for (const auto& c : columns) {
        TListColumn* column = ListView1->Columns().Add();
        column->SetCaption(c.Caption);
        column->SetWidth(c.Width);
    }
    ListView1->OnChange = [this](TObject* s, TListItem* item, TItemChange change) { ListView1Change(s, item, change); };
    ListView1->OnDblClick = [this](TObject* s) { ListView1DblClick(s); };
}

void TLinkForm::CreateButtons()
{
    const struct {
        TSpeedButton** Field;
        const wchar_t* Name;
        RECT Bounds;  // left, top, width, height
        TLinkGlyph Glyph;
    } speedButtons[] = {
        {&SpeedButton1, L"SpeedButton1", {8, 648, 33, 25}, lgPlus},
        {&SpeedButton2, L"SpeedButton2", {48, 648, 33, 25}, lgMinus},
        {&SpeedButton3, L"SpeedButton3", {96, 647, 33, 25}, lgArrowUp},
        {&SpeedButton4, L"SpeedButton4", {136, 647, 33, 25}, lgArrowDown},
    };
    TBitmap glyph;
    for (const auto& b : speedButtons) {
        TSpeedButton* button = CreateNamed<TSpeedButton>(this, b.Name);
        *b.Field = button;
        button->SetParent(this);
        button->SetBounds(b.Bounds.left, b.Bounds.top, b.Bounds.right, b.Bounds.bottom);
        DrawLinkGlyph(glyph, b.Glyph, Scale(16));
        button->SetGlyph(glyph);
        button->SetNumGlyphs(2);
    }
    SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
    SpeedButton2->OnClick = [this](TObject* s) { SpeedButton2Click(s); };
    SpeedButton3->OnClick = [this](TObject* s) { SpeedButton3Click(s); };
    SpeedButton4->OnClick = [this](TObject* s) { SpeedButton4Click(s); };

    CheckBox1 = CreateNamed<TCheckBox>(this, L"CheckBox1");
    CheckBox1->SetParent(this);
    CheckBox1->SetBounds(264, 652, 217, 17);
    CheckBox1->SetCaption(L"Menüauswahl automatisch hinzufügen");
    FitCheckBoxToCaption(CheckBox1);
    CheckBox1->OnClick = [this](TObject* s) { CheckBox1Click(s); };

    Button1 = CreateNamed<TButton>(this, L"Button1");
    Button1->SetParent(this);
    Button1->SetBounds(910, 647, 75, 25);
    Button1->SetCaption(L"Schließen");
    Button1->SetDefault(true);
    // Esc closes the dialog as the button does.
    Button1->SetCancel(true);
    Button1->SetModalResult(LinkFormCloseResult);
}

void TLinkForm::CreateParams(TCreateParams& params)
{
    TForm::CreateParams(params);
    params.WinClassName = L"TLinkForm";
    // Above the launcher, which is topmost itself. FormShow places the window in the topmost
    // band again, but some systems (Wine) ignore that for a window that is not yet visible.
    params.ExStyle |= WS_EX_TOPMOST;
}

void TLinkForm::FormCreate(TObject*)
{
    // A value the store cannot read (another registry type) counts as absent; the dialog
    // writes a proper one when it goes.
    std::wstring folder;
    try {
        folder = FormManager1->ReadOption(OptionLinkDirectory, WindowsFolder());
    } catch (const ERegistryException&) {
        folder = WindowsFolder();
    }
    DirectoryTreeView1->SetDirectory(folder);
    DirFileListView1->Columns()[0]->SetWidth(Scale(280));
    ListView1->SetSmallImages(SystemImageList);
    CheckBox1->SetChecked(AddMenuSelection);
    UpdateAddButton();
    UpdateRowButtons();
}

void TLinkForm::FormShow(TObject*)
{
    SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    TListItems& rows = ListView1->Items();
    rows.BeginUpdate();
    rows.Clear();
    for (int i = 0; LinkList && i < LinkList->Count(); ++i) {
        const std::wstring& entry = (*LinkList)[i];
        size_t tab = entry.find(L'\t');
        if (tab == std::wstring::npos) {
            // Kept in its place with its whole text as the name: no path, so no icon.
            ListView1->Items().Add()->SetCaption(entry);
            continue;
        }
        AddRow(entry.substr(0, tab), entry.substr(tab + 1));
    }
    rows.EndUpdate();
    UpdateRowButtons();
}

void TLinkForm::FormClose(TObject*, TCloseAction&)
{
    if (!LinkList) return;
    LinkList->Clear();
    const TListItems& rows = ListView1->Items();
    for (int i = 0; i < rows.Count(); ++i) LinkList->Add(LinkEntryOfRow(rows[i]));
}

void TLinkForm::FormDestroy(TObject*)
{
    // Nothing in this dialog reports a failure; a refused write keeps the stored folder.
    try {
        FormManager1->WriteOption(OptionLinkDirectory, DirectoryTreeView1->Directory());
    } catch (const ERegistryException&) {
    }
}

void TLinkForm::DirectoryTreeView1Change(TObject*, TTreeNode*)
{
    DirFileListView1->SetPath(DirectoryTreeView1->Directory());
    UpdateAddButton();
}

void TLinkForm::DirFileListView1Change(TObject*, TListItem*, TItemChange)
{
    // Moving into a folder in the file list moves the tree along.
    DirectoryTreeView1->SetDirectory(DirFileListView1->Path());
    UpdateAddButton();
}

void TLinkForm::DirFileListView1ColumnClick(TObject*, TListColumn* Column)
{
    DirFileListView1->SetTag(Column->Index());
    DirFileListView1->AlphaSort();
}

void TLinkForm::DirFileListView1Compare(TObject*, TListItem* Item1, TListItem* Item2, int, int& Compare)
{
    // The items know what they listed: no disk access per comparison.
    const bool folder1 = static_cast<TDirFileListItem*>(Item1)->Kind() == dekFolder;
    const bool folder2 = static_cast<TDirFileListItem*>(Item2)->Kind() == dekFolder;
    const std::wstring& name1 = Item1->Caption();
    const std::wstring& name2 = Item2->Caption();
    if (folder1 && folder2) Compare = NaturalCompare(name1, name2);
    else if (folder1) Compare = -1;
    else if (folder2) Compare = 1;
    else if (DirFileListView1->Tag() == 0) Compare = NaturalCompare(name1, name2);
    else if (DirFileListView1->Tag() == 2) Compare = CompareFileTypes(name1, name2);
    else Compare = 0;
}

void TLinkForm::ListView1Change(TObject*, TListItem*, TItemChange) { UpdateRowButtons(); }

void TLinkForm::ListView1DblClick(TObject*)
{
    if (TListItem* row = ListView1->Selected()) DirectoryTreeView1->SetDirectory(FolderPart(LinkPathOfRow(row)));
}

void TLinkForm::SpeedButton1Click(TObject*)
{
    const std::wstring path = SelectedFile();
    if (path.empty()) return;
    AddRow(LinkNameOf(path), path);
}

void TLinkForm::SpeedButton2Click(TObject*)
{
    if (TListItem* row = ListView1->Selected()) row->Delete();
}

void TLinkForm::SpeedButton3Click(TObject*) { MoveSelectedRow(-1); }

void TLinkForm::SpeedButton4Click(TObject*) { MoveSelectedRow(1); }

void TLinkForm::CheckBox1Click(TObject*) { AddMenuSelection = CheckBox1->Checked(); }

std::wstring TLinkForm::SelectedFile() const
{
    TListItem* item = DirFileListView1->Selected();
    if (!item) return std::wstring();
    std::wstring path = AddBackslash(DirFileListView1->Path()) + item->Caption();
    return FileExists(path) ? path : std::wstring();
}

void TLinkForm::UpdateAddButton() { SpeedButton1->SetEnabled(!SelectedFile().empty()); }

void TLinkForm::UpdateRowButtons()
{
    const bool selected = ListView1->Selected() != nullptr;
    SpeedButton2->SetEnabled(selected);
    SpeedButton3->SetEnabled(selected);
    SpeedButton4->SetEnabled(selected);
}

TListItem* TLinkForm::AddRow(const std::wstring& name, const std::wstring& path)
{
    TListItem* row = ListView1->Items().Add();
    row->SetCaption(name);
    row->AddSubItem(path);
    row->SetImageIndex(SmallIconIndex(path));
    return row;
}

void TLinkForm::MoveSelectedRow(int offset)
{
    TListItem* row = ListView1->Selected();
    if (!row) return;
    const int index = row->Index();
    const std::wstring caption = row->Caption();
    const std::wstring path = LinkPathOfRow(row);
    const bool hasPath = !row->SubItems().empty();
    const int image = row->ImageIndex();
    row->Delete();
    // Counted after the deletion; a place before the first or past the last is the end, so
    // the first row moved up goes to the end and the last row moved down stays last.
    TListItem* moved = ListView1->Items().Insert(index + offset);
    moved->SetCaption(caption);
    if (hasPath) moved->AddSubItem(path);
    moved->SetImageIndex(image);
    ListView1->SetSelected(moved);
    moved->MakeVisible(false);
}
