#include "launcher/MainForm.h"

#include "framework/FormManager.h"

TMainForm::TMainForm(TComponent* AOwner) : TForm(AOwner)
{
    SetName(L"MainForm");
    SetCaption(L"Orbelle");
    SetBorderStyle(bsSizeToolWin);
    SetBorderIcons(0);
    SetPosition(poDefault);
    SetColor(0x555555);
    SetClientSize(514, 497);
    FormManager1 = CreateNamed<TFormManager>(this, L"FormManager1");
    FinishCreate();
}

void TMainForm::CreateParams(TCreateParams& params)
{
    TForm::CreateParams(params);
    params.WinClassName = L"TMainForm";
    params.ExStyle |= WS_EX_DLGMODALFRAME;
}
