#pragma once
// The launcher window: the program tree on the left; on the right the user's picture and name,
// four command buttons, two small menu buttons and the version line. It runs modally once and
// closes as soon as it loses activation, unless its keep-open mark (Tag) is set.
#include "launcher/SearchHost.h"
#include "win/Form.h"

#include <memory>
#include <string>

class TFormManager;
class TSizeManager;
class TShellTreeView;
class TLabel;
class TImage;
class TTimer;
class TPopupMenu;
class TMenuItem;
class TGraphicButton;
class TTreeNode;
class TSearchReadAhead;
class TShellFolder;
class TProgramSearch;
class TLauncherIcons;
class TSearchLearning;

class TMainForm : public TForm, private TSearchHost {
public:
    explicit TMainForm(TComponent* AOwner);
    ~TMainForm() override;

    // The components, in the order of the window's design.
    TLabel* UserLabel;
    TFormManager* FormManager1;
    TShellTreeView* ShellTreeView1;
    TSizeManager* SizeManager1;
    TImage* UserImage;
    TTimer* Timer1;
    TLabel* VersionLabel;
    TPopupMenu* PopupMenu1;
    TMenuItem* CurrentUser1;
    TMenuItem* AllUsers1;
    TMenuItem* N1;
    TMenuItem* SmallFont1;
    TMenuItem* MiddleFont1;
    TMenuItem* LargeFont1;
    TMenuItem* N2;
    TMenuItem* Logoff1;
    TMenuItem* Reboot1;
    TMenuItem* Shutdown1;
    TMenuItem* N3;
    TMenuItem* Delete1;
    TMenuItem* N4;
    TMenuItem* Open1;
    TMenuItem* N5;
    TMenuItem* ForgetSearch1;
    TGraphicButton* GraphicButton1;
    TGraphicButton* GraphicButton2;
    TGraphicButton* GraphicButton3;
    TGraphicButton* GraphicButton4;
    TGraphicButton* GraphicButton5;
    TGraphicButton* GraphicButton6;
    TPopupMenu* PopupMenu2;
    // The resident mode's items at the end of PopupMenu1: "Mit Windows-Taste öffnen", checked
    // while a resident launcher runs, and "Beenden", shown only in the resident launcher.
    TMenuItem* N6;
    TMenuItem* WindowsKey1;
    TMenuItem* Quit1;
    // What can be done with the tree's selected entry, at the end of PopupMenu1 and enabled only
    // when the selected node is a file: "Als Administrator ausführen", "Dateispeicherort
    // öffnen", "Eigenschaften".
    TMenuItem* N7;
    TMenuItem* RunAs1;
    TMenuItem* FileLocation1;
    TMenuItem* Properties1;

    // Sets the program tree's root ("rfPrograms" or "rfCommonPrograms").
    void SetTreeRoot(const std::wstring& root);
    // The next showing's place is the one the window has (nothing changed it since it was read
    // last): the showing does not read it again. For that showing only.
    void SetPlacementKnown(bool known) { FPlacementKnown = known; }
    const std::wstring& TreeRoot() const override;

    // Ends the modal run: clears the keep-open mark, cancels a drag of the tree and closes the
    // window (which only marks the run as finished; the caller's next steps still run).
    void CloseLauncher();

    // Holds the keep-open mark for a scope: set at its start, cleared however the scope ends.
    // Keys still held at its end act no more until released (TApplication::IgnoreHeldKeys).
    class TKeepOpen {
    public:
        explicit TKeepOpen(TMainForm& form);
        ~TKeepOpen();
        TKeepOpen(const TKeepOpen&) = delete;
        TKeepOpen& operator=(const TKeepOpen&) = delete;

    private:
        TMainForm& FForm;
    };

    // The handlers of the window's design.
    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void FormDestroy(TObject* Sender);
    void FormResize(TObject* Sender);
    void Timer1Timer(TObject* Sender);
    void SmallFont1Click(TObject* Sender);
    void MiddleFont1Click(TObject* Sender);
    void LargeFont1Click(TObject* Sender);
    void PopupMenu1Popup(TObject* Sender);
    void ShellTreeView1Click(TObject* Sender);
    void ShellTreeView1CustomDrawItem(TObject* Sender, TTreeNode* Node, unsigned State, bool& DefaultDraw);
    void ShellTreeView1KeyDown(TObject* Sender, WORD& Key, TShiftState Shift);

    // Typing finds a program (TProgramSearch): the window sees every key before its controls.
    void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    void FormKeyPress(TObject* Sender, wchar_t& Key);
    // The search; null until a character has been typed (or the folders were read ahead), and
    // the search made when it is first needed.
    TProgramSearch* Search() const { return FSearch.get(); }
    TProgramSearch& SearchNeeded();
    // The pictures of the tree's and the search's icons, with the icon cache; owned by the window.
    TLauncherIcons* Icons() const { return FIcons; }
    // Writes the icon cache file and the search's sources when they changed (at the end of a run).
    void SaveCaches();
    // What the search learnt (the entries chosen for a text, how often each was started), kept
    // for the run; "Suchverlauf löschen" forgets it and writes the file at once (a warning when
    // that fails). Written at the end of the run.
    TSearchLearning& Learning() override { return *FLearning; }
    void ForgetSearch1Click(TObject* Sender);

    // Quick links: the arrow button pops up the menu of LinkList; an item opens its path.
    void MenuClick(TObject* Sender);
    void LinkItemClick(TObject* Sender);
    // The dots button opens the link manager (created on first use, kept until the program
    // ends) modally; the launcher stays open meanwhile.
    void LinkClick(TObject* Sender);

    // Editing of the Programs folder: dragging in the tree moves entries and folders, the
    // button "Ordner erstellen" and the items "Löschen" and "Öffnen..." act on the selected
    // node, and two items choose whose Programs folder the tree shows. The tree's root, the
    // Programs folder itself, is never moved or deleted.
    void ShellTreeView1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void ShellTreeView1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void ShellTreeView1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void ShellTreeView1DragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept);
    void ShellTreeView1DragDrop(TObject* Sender, TObject* Source, int X, int Y);
    void ShellTreeView1EndDrag(TObject* Sender, TObject* Target, int X, int Y);
    void FolderClick(TObject* Sender);
    void Delete1Click(TObject* Sender);
    void Open1Click(TObject* Sender);
    void AllUsers1Click(TObject* Sender);
    void CurrentUser1Click(TObject* Sender);

    // System commands: the tool buttons end the launcher and start their tool; the exit items
    // log off, restart or shut down and leave the launcher open.
    void SysCtrlClick(TObject* Sender);
    void InfoClick(TObject* Sender);
    void RunClick(TObject* Sender);
    void Logoff1Click(TObject* Sender);
    void Reboot1Click(TObject* Sender);
    void Shutdown1Click(TObject* Sender);

    // The resident mode: the check item turns it on (the program starts at logon and stays)
    // or off; "Beenden" ends the resident launcher.
    void WindowsKey1Click(TObject* Sender);
    void Quit1Click(TObject* Sender);

    // The tree's selected entry started with administrator rights, its folder opened with it
    // selected, its properties shown.
    void RunAs1Click(TObject* Sender);
    void FileLocation1Click(TObject* Sender);
    void Properties1Click(TObject* Sender);

    // For a launcher that stays between runs (TResident). The user label: the user's name, an
    // empty line, the computer's name, as asked of the system now.
    void ShowUserNames();
    // Between runs, while hidden: the search ended, the tree as a start leaves it (closed below
    // its root, no folder below it listed yet, the root selected, scrolled to the top), the
    // focus in the tree.
    void ResetForNextRun();
    // Reads the tree again from its root, as a start does.
    void ReadTreeAgain();

protected:
    void CreateParams(TCreateParams& params) override;
    void WndProc(TMessage& message) override;
    void PixelsPerInchChanged() override;

private:
    void CreateComponents();
    void CreateMenuItems();
    void CreateButtons();
    void CreateResidentItems();
    void UpdateResidentItems();
    void CreateEntryItems();
    void UpdateEntryItems();
    void GiveDesignData();
    // The user picture and the two glyphs, at the window's density.
    void DrawPictures();
    void SetFolderSize(int points);
    // Whole-row selection and the font size of FolderSize for the tree.
    void PrepareTreeLook();
    // Starts the selected entry through the shell and ends the run (a click or Enter on an
    // entry); false when the selection is no file.
    bool LaunchSelected(bool elevated = false);
    // Starts a file as a click on a tree entry does and ends the run; NotStarted when no file is
    // there. A start that the shell reports failed is shown, and neither joins the quick links
    // nor counts as started.
    TStartResult LaunchFile(const std::wstring& path, bool elevated = false);
    // Starts a quick link as the quick-link menu starts it, and ends the run the same way.
    TStartResult LaunchQuickLink(const std::wstring& path, bool elevated);
    // The start is made; what the shell answered decides what is recorded.
    TStartResult Started(const std::wstring& path, DWORD error);
    // Editing: whether the tree's root is selected, a node's shell item, the tree read anew,
    // and the context menu's check marks and enabled items of editing.
    bool RootSelected() const;
    TShellFolder* ItemOf(TTreeNode* node) const;
    void RefreshTree();
    void UpdateEditingItems();
    // Hides the window and ends the run, before something is started.
    void EndRunForLaunch();

    // What the search sees of the window (TSearchHost).
    TWinControl& Window() override { return *this; }
    TCustomShellTreeView& Tree() override;
    const TStrings* QuickLinks() const override;
    TImageList* Images() const override;
    int IconOf(const TProgramEntry& entry) override;
    int CachedIconOf(const TProgramEntry& entry) override;
    bool ActiveAndShown() const override;
    bool CommandUnderWay() const override { return Tag() != 0; }
    TStartResult Launch(const TFoundStart& start) override;
    void OpenFileLocation(const std::wstring& path) override;
    void ShowProperties(const std::wstring& path) override;

    // The keyboard and screen readers: the focus starts in the tree, the picture buttons get
    // their names and tips, and a context menu asked for from the keyboard on a button opens
    // below it (true when one was opened).
    void SetUpKeyboardAccess();
    bool OpenKeyboardMenu();
    // The quick-link menu: at the pointer after a click on the arrow button, below the button
    // when the keyboard pressed it.
    POINT QuickLinkMenuPoint() const;
    void PopupQuickLinks(POINT at);
    // Whether a request for the context menu comes from the search's result list.
    bool FromSearchList(const TMessage& message) const;

    // The pictures: the first component made, so that it is freed after every control that
    // draws them.
    void CreateIcons();
    void CreateSearchReadAhead();

    std::unique_ptr<TProgramSearch> FSearch;
    std::unique_ptr<TSearchReadAhead> FReadAhead;
    bool FPlacementKnown = false;
    TLauncherIcons* FIcons = nullptr;
    std::unique_ptr<TSearchLearning> FLearning;
};

// The text of the version line before the version number.
extern const wchar_t* const VersionLabelDesignText;
// The warning when "Suchverlauf löschen" could not write the file empty.
extern const wchar_t* const ForgetSearchFailedText;
