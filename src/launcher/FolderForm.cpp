#include "launcher/FolderForm.h"

#include "framework/FormManager.h"
#include "win/Graphics.h"
#include "win/StdControls.h"

namespace {
// The label takes the width its caption needs, so that a font wider than the design's (where
// Tahoma is missing) does not cut the caption off.
void FitLabelToCaption(TLabel* label)
{
    TBitmap scratch(1, 1);
    scratch.Canvas().Font().Assign(label->Font());
    const int width = scratch.Canvas().TextWidth(label->Caption());
    if (width > label->Width()) label->SetWidth(width);
}
}  // namespace

TFolderForm::TFolderForm(TComponent* AOwner) : TForm(AOwner)
{
    SetName(L"FolderForm");
    SetCaption(L"Ordner erstellen");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetColor(clBtnFace);
    Font().SetName(L"Tahoma");
    Font().SetHeight(-11);
    Font().SetColor(clWindowText);
    SetClientSize(337, 90);

    Label1 = CreateNamed<TLabel>(this, L"Label1");
    Label1->SetParent(this);
    Label1->SetBounds(8, 8, 64, 13);
    Label1->SetCaption(L"Ordnername:");
    FitLabelToCaption(Label1);

    Edit1 = CreateNamed<TEdit>(this, L"Edit1");
    Edit1->SetParent(this);
    Edit1->SetBounds(8, 24, 321, 21);
    Edit1->OnChange = [this](TObject* s) { Edit1Change(s); };

    Button1 = CreateNamed<TButton>(this, L"Button1");
    Button1->SetParent(this);
    Button1->SetBounds(173, 60, 75, 25);
    Button1->SetCaption(L"Ok");
    Button1->SetDefault(true);
    Button1->SetModalResult(mrOk);

    Button2 = CreateNamed<TButton>(this, L"Button2");
    Button2->SetParent(this);
    Button2->SetBounds(254, 60, 75, 25);
    Button2->SetCaption(L"Abbruch");
    Button2->SetCancel(true);
    Button2->SetModalResult(mrCancel);

    FormManager1 = CreateNamed<TFormManager>(this, L"FormManager1");
    FormManager1->SetAutoRes(true);
    FormManager1->SetAutoLevel(true);

    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
    OnDestroy = [this](TObject* s) { FormDestroy(s); };
    FinishCreate();
}

void TFolderForm::CreateParams(TCreateParams& params)
{
    TForm::CreateParams(params);
    params.WinClassName = L"TFolderForm";
    // Above the launcher, which is topmost itself. FormShow places the window in the topmost
    // band again, but some systems (Wine) ignore that for a window that is not yet visible.
    params.ExStyle |= WS_EX_TOPMOST;
}

void TFolderForm::FormCreate(TObject*) {}

void TFolderForm::FormShow(TObject*)
{
    SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    UpdateOkButton();
    // Each opening starts in the name field, wherever the last one ended.
    SetActiveControl(Edit1);
}

void TFolderForm::FormClose(TObject*, TCloseAction&) {}

void TFolderForm::FormDestroy(TObject*) {}

void TFolderForm::Edit1Change(TObject*) { UpdateOkButton(); }

void TFolderForm::UpdateOkButton() { Button1->SetEnabled(!Edit1->Text().empty()); }
