#pragma once
// The run dialog: a path field with the path's shell icon and a browse button, and the
// history of earlier paths drawn with their icons. "Ok" starts the path through the shell,
// records it, and closes the dialog, which ends the program.
#include "util/LineListFile.h"
#include "win/Form.h"
#include "win/ListBox.h"

#include <memory>
#include <string>

class THistoryIcons;
class TFormManager;
class TSizeManager;
class TLabel;
class TPanel;
class TPaintBox;
class TEdit;
class TSpeedButton;
class TButton;
class TPopupMenu;
class TMenuItem;
class TOpenDialog;
class TImageList;

class TMainForm : public TForm {
public:
    // The history lives in historyFile (runfiles.dat beside the program unless told otherwise).
    explicit TMainForm(TComponent* AOwner, std::wstring historyFile = std::wstring());
    ~TMainForm() override;

    // The components, in the order of the window's design.
    TLabel* Label1;
    TPanel* Panel1;
    TPaintBox* PaintBox1;
    TEdit* Edit1;
    TSpeedButton* SpeedButton1;
    TListBox* ListBox1;
    TButton* Button1;
    TButton* Button2;
    TPopupMenu* PopupMenu1;
    TMenuItem* Add1;
    TMenuItem* Delete1;
    TOpenDialog* OpenDialog1;
    TImageList* ImageList1;
    TFormManager* FormManager1;
    TSizeManager* SizeManager1;

    const std::wstring& HistoryFile() const { return FHistoryFile; }
    // The icons of the history rows, asked of the shell once the dialog is idle.
    THistoryIcons& HistoryIcons() { return *FHistoryIcons; }
    // The history's rows as the list box keeps them (it owns them).
    const TFileLineList& HistoryLines() const { return *FHistoryLines; }

    // The handlers of the window's design.
    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void FormDestroy(TObject* Sender);
    void FormResize(TObject* Sender);
    void Edit1Change(TObject* Sender);
    void PaintBox1Paint(TObject* Sender);
    void SpeedButton1Click(TObject* Sender);
    void ListBox1DrawItem(TWinControl* Control, int Index, const RECT& Rect, TOwnerDrawState State);
    void ListBox1DblClick(TObject* Sender);
    void ListBox1KeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    void PopupMenu1Popup(TObject* Sender);
    void Add1Click(TObject* Sender);
    void Delete1Click(TObject* Sender);
    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);

protected:
    void CreateParams(TCreateParams& params) override;

private:
    void CreateComponents();
    void CreatePathPanel();
    void CreateMenu();
    void GiveDesignData();
    // Takes the selected history entry into the path field, or removes it when its file is
    // gone; true when it went into the field.
    bool TakeSelectedEntry();

    std::wstring FHistoryFile;
    std::unique_ptr<THistoryIcons> FHistoryIcons;
    TFileLineList* FHistoryLines = nullptr;
    // How runfiles.dat was read, and the history as read: the save merges this run's changes
    // into the file as another dialog may have left it, sets a damaged one aside, and leaves one
    // that could not be read alone (SaveLineListFile).
    LineListFileState FHistoryFileState;
};
