/*
 * Sets the form's name, caption, border and size, then finishes its creation.
 */
#include "rundialog/RunForm.h"

TRunForm::TRunForm(TComponent* AOwner) : TForm(AOwner)
{
    SetName(L"RunForm");
    SetCaption(L"Programm ausführen");
    SetBorderStyle(bsSizeable);
    SetPosition(poDefault);
    SetClientSize(420, 300);
    FinishCreate();
}

void TRunForm::CreateParams(TCreateParams& params)
{
    TForm::CreateParams(params);
    // Set after the base call, which could otherwise overwrite it.
    params.WinClassName = L"TRunForm";
}
