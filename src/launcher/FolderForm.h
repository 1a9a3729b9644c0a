#pragma once
// The new-folder dialog: one field for the name of a new folder of the Programs folder, "Ok"
// and "Abbruch". It only collects the name; the launcher creates the folder. OK can be chosen
// only while the field holds text.
#include "win/Form.h"

class TFormManager;
class TLabel;
class TEdit;
class TButton;

class TFolderForm : public TForm {
public:
    explicit TFolderForm(TComponent* AOwner);

    // The components, in the order of the dialog's design.
    TLabel* Label1;
    TEdit* Edit1;
    TButton* Button1;
    TButton* Button2;
    TFormManager* FormManager1;

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void FormDestroy(TObject* Sender);
    void Edit1Change(TObject* Sender);

protected:
    void CreateParams(TCreateParams& params) override;

private:
    void UpdateOkButton();
};
