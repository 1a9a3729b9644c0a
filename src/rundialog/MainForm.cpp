#include "rundialog/MainForm.h"

#include "framework/FormManager.h"
#include "layout/SizeManager.h"
#include "rundialog/FitPath.h"
#include "rundialog/HistoryIcons.h"
#include "rundialog/PathEdit.h"
#include "rundialog/Placeholder.h"
#include "rundialog/Program.h"
#include "win/Application.h"
#include "win/Dialogs.h"
#include "win/Exceptions.h"
#include "win/ExtCtrls.h"
#include "win/ImageList.h"
#include "win/Menus.h"
#include "win/SideEffects.h"
#include "win/StdControls.h"

#include <shellapi.h>
#include <shlwapi.h>

namespace {
const wchar_t* const RunFileOption = L"RunFile";
const wchar_t* const PlacementKey = L"RunForm";

// The small system icon of the path as the shell sees it on disk; false when the shell gives
// no answer (no such file, for one).
bool ShellSmallIcon(const std::wstring& path, int& index)
{
    SHFILEINFOW info{};
    if (!SHGetFileInfoW(path.c_str(), 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON)) return false;
    index = info.iIcon;
    return true;
}
// A label is as wide as its text at least, as an auto-sized label is: where the system
// substitutes a wider font the caption must not be cut.
void FitLabelToText(TLabel* label)
{
    TBitmap scratch(1, 1);
    scratch.Canvas().Font().Assign(label->Font());
    const int width = scratch.Canvas().TextWidth(label->Caption());
    if (width > label->Width()) label->SetWidth(width);
}
}  // namespace

TMainForm::TMainForm(TComponent* AOwner, std::wstring historyFile)
    : TForm(AOwner), FHistoryFile(historyFile.empty() ? RunFilesPath() : std::move(historyFile))
{
    SetName(L"MainForm");
    SetCaption(L"Programm ausführen");
    SetBorderStyle(bsSizeable);
    SetBorderIcons(biSystemMenu);
    // The first time, before a placement has been saved, the dialog opens in the middle.
    SetPosition(poScreenCenter);
    Font().SetName(L"Tahoma");
    Font().SetSize(8);
    SetClientSize(626, 342);
    CreateComponents();
    GiveDesignData();
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
    OnDestroy = [this](TObject* s) { FormDestroy(s); };
    OnResize = [this](TObject* s) { FormResize(s); };
    FinishCreate();
    // Completion of file-system paths while typing, as in the system's own run box. Without
    // COM on the thread it is simply not there.
    SHAutoComplete(Edit1->Handle(), SHACF_FILESYSTEM | SHACF_FILESYS_ONLY);
}

void TMainForm::CreateComponents()
{
    Label1 = CreateNamed<TLabel>(this, L"Label1");
    Label1->SetParent(this);
    Label1->SetBounds(8, 8, 74, 13);
    Label1->SetCaption(L"Programmpfad:");
    FitLabelToText(Label1);

    CreatePathPanel();

    SpeedButton1 = CreateNamed<TSpeedButton>(this, L"SpeedButton1");
    SpeedButton1->SetParent(this);
    SpeedButton1->SetBounds(592, 23, 25, 23);
    SpeedButton1->SetCaption(L"...");
    // In the tab order after the path, as the system's run box has its browse button; and
    // what a screen reader reads for it, rather than its dots.
    SpeedButton1->SetTabStop(true);
    SpeedButton1->SetHint(L"Durchsuchen");
    SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };

    ListBox1 = CreateNamed<TListBox>(this, L"ListBox1");
    ListBox1->SetParent(this);
    ListBox1->SetBounds(8, 51, 609, 255);
    ListBox1->SetItemHeight(21);
    ListBox1->SetWantReturns(true);
    ListBox1->OnDblClick = [this](TObject* s) { ListBox1DblClick(s); };
    ListBox1->OnDrawItem = [this](TWinControl* c, int i, const RECT& r, TOwnerDrawState st) {
        ListBox1DrawItem(c, i, r, st);
    };
    ListBox1->OnKeyDown = [this](TObject* s, WORD& key, TShiftState shift) { ListBox1KeyDown(s, key, shift); };
    FHistoryIcons = std::make_unique<THistoryIcons>(*ListBox1);
    FHistoryIcons->AskShell = ShellSmallIcon;

    Button1 = CreateNamed<TButton>(this, L"Button1");
    Button1->SetParent(this);
    Button1->SetBounds(462, 312, 75, 25);
    Button1->SetCaption(L"Ok");
    Button1->SetDefault(true);
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };

    Button2 = CreateNamed<TButton>(this, L"Button2");
    Button2->SetParent(this);
    Button2->SetBounds(542, 312, 75, 25);
    Button2->SetCaption(L"Abbruch");
    Button2->SetCancel(true);
    Button2->OnClick = [this](TObject* s) { Button2Click(s); };

    CreateMenu();
    ListBox1->SetPopupMenu(PopupMenu1);

    OpenDialog1 = CreateNamed<TOpenDialog>(this, L"OpenDialog1");
    OpenDialog1->SetFilter(L"Ausführbare Dateien (*.exe)|*.exe|Alle Dateien (*.*)|*.*");
    OpenDialog1->SetFilterIndex(1);
    OpenDialog1->SetOptions(ofHideReadOnly | ofFileMustExist | ofEnableSizing);

    ImageList1 = CreateNamed<TImageList>(this, L"ImageList1");
    ImageList1->SetHandle(CreatePlaceholderImageList());

    FormManager1 = CreateNamed<TFormManager>(this, L"FormManager1");
    SizeManager1 = CreateNamed<TSizeManager>(this, L"SizeManager1");
    SetActiveControl(Edit1);
}

TMainForm::~TMainForm()
{
    // The icons go before the list that may still be drawn while the window is taken down.
    ListBox1->OnDrawItem = nullptr;
}

void TMainForm::CreatePathPanel()
{
    Panel1 = CreateNamed<TPanel>(this, L"Panel1");
    Panel1->SetParent(this);
    Panel1->SetBounds(8, 24, 578, 21);
    Panel1->SetBevelOuter(bvNone);
    Panel1->SetBorderStyle(bsSingle);
    Panel1->SetCtl3D(false);
    Panel1->SetColor(clWindow);
    Panel1->OnResize = [this](TObject* s) { FormResize(s); };

    // Left in the panel over its whole height; the panel's height never changes.
    PaintBox1 = CreateNamed<TPaintBox>(this, L"PaintBox1");
    PaintBox1->SetParent(Panel1);
    PaintBox1->SetBounds(0, 0, 21, 19);
    PaintBox1->OnPaint = [this](TObject* s) { PaintBox1Paint(s); };

    // Esc closes the path completion's open list rather than the dialog.
    Edit1 = CreateNamed<TPathEdit>(this, L"Edit1");
    Edit1->SetParent(Panel1);
    Edit1->SetBounds(23, 3, 553, 14);
    Edit1->SetBorderStyle(bsNone);
    Edit1->OnChange = [this](TObject* s) { Edit1Change(s); };
}

void TMainForm::CreateMenu()
{
    PopupMenu1 = CreateNamed<TPopupMenu>(this, L"PopupMenu1");
    PopupMenu1->OnPopup = [this](TObject* s) { PopupMenu1Popup(s); };
    Add1 = CreateNamed<TMenuItem>(this, L"Add1");
    Add1->SetCaption(L"Hinzufügen");
    Add1->OnClick = [this](TObject* s) { Add1Click(s); };
    Delete1 = CreateNamed<TMenuItem>(this, L"Delete1");
    Delete1->SetCaption(L"Löschen");
    Delete1->OnClick = [this](TObject* s) { Delete1Click(s); };
    PopupMenu1->Items()->Add(Add1);
    PopupMenu1->Items()->Add(Delete1);
}

void TMainForm::GiveDesignData()
{
    // Name, stretch width, stretch height, follow right, follow bottom, then the left, right,
    // top and bottom distances; sorted by name.
    SizeManager1->SetDesignData({
        L"Add1\t0\t0\t0\t0",
        L"Button1\t0\t0\t1\t1\t462\t89\t312\t5",
        L"Button2\t0\t0\t1\t1\t542\t9\t312\t5",
        L"Delete1\t0\t0\t0\t0",
        L"Edit1\t1\t0\t0\t0\t23\t0\t3\t2",
        L"FormManager1\t0\t0\t0\t0",
        L"Label1\t0\t0\t0\t0\t8\t544\t8\t321",
        L"ListBox1\t1\t1\t0\t0\t8\t9\t51\t36",
        L"OpenDialog1\t0\t0\t0\t0",
        L"PaintBox1\t0\t0\t0\t0\t0\t555\t0\t0",
        L"Panel1\t1\t0\t0\t0\t8\t40\t24\t297",
        L"PopupMenu1\t0\t0\t0\t0",
        L"SpeedButton1\t0\t0\t1\t0\t592\t9\t23\t296",
    });
}

void TMainForm::CreateParams(TCreateParams& params)
{
    TForm::CreateParams(params);
    params.WinClassName = L"TMainForm";
    // No taskbar button of its own: the application's owner window carries the program's.
    params.ExStyle &= ~static_cast<DWORD>(WS_EX_APPWINDOW);
    params.WndParent = Application ? Application->Handle() : nullptr;
}

void TMainForm::FormCreate(TObject*)
{
    // Read as the file's bytes: only the rows that are drawn are ever decoded.
    auto history = std::make_unique<TFileLineList>();
    LoadLineListFile(FHistoryFile, *history, FHistoryFileState);
    FHistoryLines = history.get();
    ListBox1->SetLines(std::move(history));

    std::wstring runFile;
    // A value that cannot be read (another registry type) counts as absent; "Ok" writes it anew.
    try {
        runFile = FormManager1->ReadOption(RunFileOption, L"");
    } catch (const ERegistryException&) {
    }
    Edit1->SetText(runFile);
}

void TMainForm::FormShow(TObject*)
{
    // A damaged placement must not keep the dialog from opening: the window stays as designed.
    try {
        FormManager1->ReadPlacementEx(PlacementKey, this);
    } catch (const ERegistryException&) {
    }
    SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Button1->SetEnabled(FileExists(Edit1->Text()));
    // The remembered path is selected, so that typing replaces it.
    Edit1->SelectAll();
}

void TMainForm::FormClose(TObject*, TCloseAction&)
{
    // Closing must always succeed: a refused registry write only loses the placement.
    try {
        FormManager1->WritePlacementEx(PlacementKey, this);
    } catch (const ERegistryException&) {
    }
}

void TMainForm::FormDestroy(TObject*)
{
    // Entries are the same path when they differ in letter case only, as "Ok" and "Hinzufügen"
    // hold them: a path that another dialog added meanwhile is not added twice. The list box is
    // going: the save works on a copy. A failed write leaves the old file whole; nothing is shown.
    TStringList history;
    history.Assign(ListBox1->Items());
    SaveLineListFile(FHistoryFile, history, FHistoryFileState, WholeLineIgnoringCaseKey);
}

void TMainForm::FormResize(TObject*) { SizeManager1->ResizeForm(); }

void TMainForm::Edit1Change(TObject*)
{
    Button1->SetEnabled(FileExists(Edit1->Text()));
    PaintBox1->Invalidate();
}

void TMainForm::PaintBox1Paint(TObject*)
{
    TCanvas& c = PaintBox1->Canvas();
    RECT r = PaintBox1->ClientRect();
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(clWindow);
    c.FillRect(r);
    int index = 0;
    bool known = ShellSmallIcon(Edit1->Text(), index);
    const int x = r.left + 3;
    const int y = r.top + (r.bottom - r.top - SystemImageList->Height()) / 2;
    if (known) SystemImageList->Draw(c, x, y, index);
    else ImageList1->Draw(c, x, y, 0);
}

void TMainForm::SpeedButton1Click(TObject*)
{
    OpenDialog1->SetInitialDir(ExtractFilePath(Edit1->Text()));
    if (!OpenDialog1->Execute(Handle())) return;
    Edit1->SetText(OpenDialog1->FileName());
    // The file chosen is what Enter starts next.
    Edit1->SetFocus();
}

void TMainForm::ListBox1DrawItem(TWinControl*, int Index, const RECT& Rect, TOwnerDrawState)
{
    TCanvas& c = ListBox1->Canvas();
    const std::wstring& entry = ListBox1->Items()[Index];
    const std::wstring text = FitPathToWidth(c, entry, Rect.right - Rect.left - 20);
    const int x = Rect.left + SystemImageList->Width() + 6;
    const int y = Rect.top + (Rect.bottom - Rect.top - c.TextHeight(text)) / 2;
    c.FillRect(Rect);
    RECT textRect{x, y, Rect.right, Rect.bottom};
    c.DrawText(text, textRect, DT_SINGLELINE | DT_NOPREFIX);
    // Only the rows on screen ask the shell, and only once the dialog is idle: a long history
    // costs nothing at the start, and the first paint waits for no icon.
    int index = -1;
    if (FHistoryIcons->Known(entry, index) && index >= 0)
        SystemImageList->Draw(c, Rect.left + 2, Rect.top + (Rect.bottom - Rect.top - SystemImageList->Height()) / 2,
                              index);
}

bool TMainForm::TakeSelectedEntry()
{
    const int selected = ListBox1->ItemIndex();
    if (selected < 0) return false;
    const std::wstring entry = ListBox1->Items()[selected];
    if (FileExists(entry)) {
        Edit1->SetText(entry);
        return true;
    }
    ListBox1->Items().Delete(selected);
    return false;
}

void TMainForm::ListBox1DblClick(TObject*) { TakeSelectedEntry(); }

void TMainForm::ListBox1KeyDown(TObject*, WORD& Key, TShiftState Shift)
{
    // Del removes the entry, as the menu's "Löschen" does.
    if (Key == VK_DELETE && Shift == 0 && ListBox1->ItemIndex() >= 0) {
        Key = 0;
        Delete1Click(Delete1);
        return;
    }
    // Enter on an entry does what a double-click does; the field then has the focus, so that
    // a second Enter starts the entry.
    if (Key != VK_RETURN || ListBox1->ItemIndex() < 0) return;
    Key = 0;
    if (TakeSelectedEntry()) {
        Edit1->SetFocus();
        Edit1->SelectAll();
    }
}

void TMainForm::PopupMenu1Popup(TObject*)
{
    const std::wstring path = Edit1->Text();
    Add1->SetEnabled(FileExists(path) && ListBox1->FindExact(path) < 0);
    Delete1->SetEnabled(ListBox1->ItemIndex() >= 0);
}

void TMainForm::Add1Click(TObject*)
{
    const std::wstring path = Edit1->Text();
    if (ListBox1->FindExact(path) < 0) ListBox1->Items().Add(path);
}

void TMainForm::Delete1Click(TObject*)
{
    const int selected = ListBox1->ItemIndex();
    if (selected >= 0) ListBox1->Items().Delete(selected);
}

void TMainForm::Button1Click(TObject*)
{
    const std::wstring path = Edit1->Text();
    if (FileExists(path)) {
        // The start must not depend on the registry taking the value.
        try {
            FormManager1->WriteOption(RunFileOption, path);
        } catch (const ERegistryException&) {
        }
        if (ListBox1->FindExact(path) < 0) ListBox1->Items().Add(path);
        const std::wstring quoted = L"\"" + path + L"\"";
        SideEffects().ShellExecuteFn(Handle(), L"open", quoted.c_str(), nullptr, nullptr, SW_SHOW);
    }
    Close();
}

void TMainForm::Button2Click(TObject*) { Close(); }
