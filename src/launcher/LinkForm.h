#pragma once
// The link manager: a folder tree and a file list to browse the disk, the list of quick links
// below them, and buttons to add the selected file as a link, remove a link and move it up or
// down. Link names are edited in place. The rows are copied from LinkList each time the
// dialog is shown and written back into it each time the dialog closes.
#include "win/Form.h"
#include "win/ListView.h"

#include <string>

class TFormManager;
class TDirectoryTreeView;
class TDirFileListView;
class TSpeedButton;
class TCheckBox;
class TButton;
class TTreeNode;
class TBitmap;

// The option that holds the folder the browsing panes show when the dialog is created.
extern const wchar_t* const OptionLinkDirectory;  // "LinkDirectory"
// The modal result of the close button.
constexpr TModalResult LinkFormCloseResult = 8;

class TLinkForm : public TForm {
public:
    explicit TLinkForm(TComponent* AOwner);

    TDirectoryTreeView* DirectoryTreeView1;
    TDirFileListView* DirFileListView1;
    TListView* ListView1;
    TSpeedButton* SpeedButton1;
    TSpeedButton* SpeedButton2;
    TSpeedButton* SpeedButton3;
    TSpeedButton* SpeedButton4;
    TCheckBox* CheckBox1;
    TButton* Button1;
    TFormManager* FormManager1;

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void FormDestroy(TObject* Sender);
    void DirectoryTreeView1Change(TObject* Sender, TTreeNode* Node);
    void DirFileListView1Change(TObject* Sender, TListItem* Item, TItemChange Change);
    void DirFileListView1ColumnClick(TObject* Sender, TListColumn* Column);
    void DirFileListView1Compare(TObject* Sender, TListItem* Item1, TListItem* Item2, int Data, int& Compare);
    void ListView1Change(TObject* Sender, TListItem* Item, TItemChange Change);
    void ListView1DblClick(TObject* Sender);
    // Add the selected file, remove the selected link, move it up, move it down.
    void SpeedButton1Click(TObject* Sender);
    void SpeedButton2Click(TObject* Sender);
    void SpeedButton3Click(TObject* Sender);
    void SpeedButton4Click(TObject* Sender);
    void CheckBox1Click(TObject* Sender);

protected:
    void CreateParams(TCreateParams& params) override;

private:
    void CreateBrowsers();
    void CreateLinkList();
    void CreateButtons();
    // The full path of the file selected in the file list; empty when no existing file is.
    std::wstring SelectedFile() const;
    void UpdateAddButton();
    void UpdateRowButtons();
    // Appends a row for a link (no selection change).
    TListItem* AddRow(const std::wstring& name, const std::wstring& path);
    // Moves the selected row by one place (see SpeedButton3Click) and selects it.
    void MoveSelectedRow(int offset);

    // The keyboard and screen readers: the picture buttons get their names and tips, and the
    // lists take the keys of the buttons' commands.
    void SetUpKeyboardAccess();
    void FileListKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    void LinkListKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
};

// The glyphs of the dialog's buttons, drawn in code: two images side by side, each size x size
// pixels (16 at design), the first in blue for the enabled button and the second in grey for
// the disabled one, on magenta (the transparent colour).
enum TLinkGlyph { lgPlus, lgMinus, lgArrowUp, lgArrowDown };
void DrawLinkGlyph(TBitmap& bitmap, TLinkGlyph glyph, int size = 16);
