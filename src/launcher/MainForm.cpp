#include "launcher/MainForm.h"

#include "controls/GraphicButton.h"
#include "controls/SearchResultList.h"
#include "framework/FormManager.h"
#include "launcher/Globals.h"
#include "launcher/LinkForm.h"
#include "launcher/PathPrograms.h"
#include "launcher/Pictures.h"
#include "launcher/ProgramSearch.h"
#include "launcher/SearchReadAhead.h"
#include "launcher/ProgramTree.h"
#include "launcher/QuickLinks.h"
#include "launcher/SearchLearning.h"
#include "launcher/SystemCommands.h"
#include "launcher/SystemInfo.h"
#include "layout/SizeManager.h"
#include "util/ShellUtils.h"
#include "win/Application.h"
#include "win/Image.h"
#include "win/ImageList.h"
#include "win/Keyboard.h"
#include "win/Menus.h"
#include "win/SideEffects.h"
#include "win/StdControls.h"
#include "win/Timer.h"

const wchar_t* const ForgetSearchFailedText = L"Der Suchverlauf konnte nicht gelöscht werden!";
const wchar_t* const VersionLabelDesignText = L"\u00A9 Corvalin, Version: ";

namespace {
const TColor LauncherBackground = 0x555555;
const int DesignClientWidth = 514, DesignClientHeight = 497;

void SetFont(TFont& font, const wchar_t* name, int pixels, TColor color)
{
    font.SetName(name);
    font.SetHeight(-pixels);
    font.SetColor(color);
}
}  // namespace

TMainForm::TMainForm(TComponent* AOwner)
    : TForm(AOwner), FLearning(std::make_unique<TSearchLearning>(SearchHistoryFilePath()))
{
    SetName(L"MainForm");
    SetCaption(L"Orbelle");
    SetBorderStyle(bsSizeToolWin);
    SetBorderIcons(0);
    SetPosition(poDefault);
    SetColor(LauncherBackground);
    SetFont(Font(), L"Segoe UI", 13, clWindowText);
    SetClientSize(DesignClientWidth, DesignClientHeight);
    CreateIcons();
    CreateSearchReadAhead();
    CreateComponents();
    GiveDesignData();
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
    OnDestroy = [this](TObject* s) { FormDestroy(s); };
    OnResize = [this](TObject* s) { FormResize(s); };
    SetKeyPreview(true);
    OnKeyDown = [this](TObject* s, WORD& key, TShiftState shift) { FormKeyDown(s, key, shift); };
    OnKeyPress = [this](TObject* s, wchar_t& key) { FormKeyPress(s, key); };
    FinishCreate();
    SetUpKeyboardAccess();
}

TMainForm::~TMainForm() = default;

void TMainForm::CreateComponents()
{
    UserLabel = CreateNamed<TLabel>(this, L"UserLabel");
    FormManager1 = CreateNamed<TFormManager>(this, L"FormManager1");
    ShellTreeView1 = CreateNamed<TShellTreeView>(this, L"ShellTreeView1");
    SizeManager1 = CreateNamed<TSizeManager>(this, L"SizeManager1");
    UserImage = CreateNamed<TImage>(this, L"UserImage");
    Timer1 = CreateNamed<TTimer>(this, L"Timer1");
    VersionLabel = CreateNamed<TLabel>(this, L"VersionLabel");
    PopupMenu1 = CreateNamed<TPopupMenu>(this, L"PopupMenu1");
    CreateMenuItems();
    CreateButtons();
    PopupMenu2 = CreateNamed<TPopupMenu>(this, L"PopupMenu2");
    PopupMenu2->SetOwnerDraw(true);

    SetPopupMenu(PopupMenu1);

    TShellTreeView* tree = ShellTreeView1;
    tree->SetParent(this);
    tree->SetBounds(8, 8, 333, 481);
    tree->SetColor(LauncherBackground);
    SetFont(tree->Font(), L"Segoe UI", 13, clWindow);
    tree->SetHideSelection(false);
    tree->SetIndent(19);
    tree->SetRightClickSelect(true);
    tree->SetShowButtons(false);
    tree->SetShowLines(false);
    tree->SetShowRoot(false);
    // The highlight follows the pointer as in a menu; tips popping up under it would only get
    // in the way (and a hidden topmost tip window keeps Wine from making the window topmost).
    tree->SetToolTips(false);
    tree->SetPopupMenu(PopupMenu1);
    tree->SetTabStop(true);
    tree->OnClick = [this](TObject* s) { ShellTreeView1Click(s); };
    tree->OnKeyDown = [this](TObject* s, WORD& key, TShiftState shift) { ShellTreeView1KeyDown(s, key, shift); };
    tree->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState shift, int x, int y) {
        ShellTreeView1MouseDown(s, b, shift, x, y);
    };
    tree->OnMouseMove = [this](TObject* s, TShiftState shift, int x, int y) { ShellTreeView1MouseMove(s, shift, x, y); };
    tree->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState shift, int x, int y) {
        ShellTreeView1MouseUp(s, b, shift, x, y);
    };
    tree->OnDragOver = [this](TObject* s, TObject* source, int x, int y, TDragState state, bool& accept) {
        ShellTreeView1DragOver(s, source, x, y, state, accept);
    };
    tree->OnDragDrop = [this](TObject* s, TObject* source, int x, int y) { ShellTreeView1DragDrop(s, source, x, y); };
    tree->OnEndDrag = [this](TObject* s, TObject* target, int x, int y) { ShellTreeView1EndDrag(s, target, x, y); };
    tree->SetIcons(FIcons);

    UserImage->SetParent(this);
    UserImage->SetBounds(347, 8, 168, 98);
    UserImage->SetCenter(true);
    UserImage->SetTransparent(true);
    UserImage->SetPopupMenu(PopupMenu1);

    // Three lines (name, empty line, computer) need 72 pixels at this font; the label ends
    // well above the first button.
    UserLabel->SetParent(this);
    UserLabel->SetBounds(344, 112, 168, 72);
    UserLabel->SetAlignment(taCenter);
    UserLabel->SetLayout(tlCenter);
    UserLabel->SetWordWrap(true);
    SetFont(UserLabel->Font(), L"Segoe UI", 17, clWindow);
    UserLabel->SetPopupMenu(PopupMenu1);

    VersionLabel->SetParent(this);
    VersionLabel->SetBounds(344, 477, 168, 12);
    VersionLabel->SetAlignment(taCenter);
    SetFont(VersionLabel->Font(), L"Tahoma", 9, clWindowText);
    VersionLabel->SetCaption(VersionLabelDesignText);

    Timer1->SetInterval(250);
    Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };
}

void TMainForm::CreateMenuItems()
{
    struct Item {
        TMenuItem** Field;
        const wchar_t* Name;
        const wchar_t* Caption;
    };
    // Declaration order (CurrentUser1 first) differs from the menu's order (AllUsers1 first).
    const Item declared[] = {
        {&CurrentUser1, L"CurrentUser1", L"Aktueller Benutzer"}, {&AllUsers1, L"AllUsers1", L"Alle Benutzer"},
        {&N1, L"N1", L"-"},          {&SmallFont1, L"SmallFont1", L"Kleine Schrift"},
        {&MiddleFont1, L"MiddleFont1", L"Mittlere Schrift"},     {&LargeFont1, L"LargeFont1", L"Große Schrift"},
        {&N2, L"N2", L"-"},          {&Logoff1, L"Logoff1", L"Benutzer wechseln"},
        {&Reboot1, L"Reboot1", L"Neu starten"},                  {&Shutdown1, L"Shutdown1", L"Herunterfahren"},
        {&N3, L"N3", L"-"},          {&Delete1, L"Delete1", L"Löschen"},
        {&N4, L"N4", L"-"},          {&Open1, L"Open1", L"Öffnen..."},
        {&N5, L"N5", L"-"},          {&ForgetSearch1, L"ForgetSearch1", L"Suchverlauf löschen"},
    };
    for (const Item& item : declared) {
        *item.Field = CreateNamed<TMenuItem>(this, item.Name);
        (*item.Field)->SetCaption(item.Caption);
    }
    for (TMenuItem* item : {AllUsers1, CurrentUser1, N1, SmallFont1, MiddleFont1, LargeFont1, N2, Logoff1, Reboot1,
                            Shutdown1, N3, Delete1, N4, Open1, N5, ForgetSearch1})
        PopupMenu1->Items()->Add(item);
    PopupMenu1->OnPopup = [this](TObject* s) { PopupMenu1Popup(s); };
    AllUsers1->OnClick = [this](TObject* s) { AllUsers1Click(s); };
    CurrentUser1->OnClick = [this](TObject* s) { CurrentUser1Click(s); };
    Delete1->OnClick = [this](TObject* s) { Delete1Click(s); };
    Open1->OnClick = [this](TObject* s) { Open1Click(s); };
    SmallFont1->OnClick = [this](TObject* s) { SmallFont1Click(s); };
    MiddleFont1->OnClick = [this](TObject* s) { MiddleFont1Click(s); };
    LargeFont1->OnClick = [this](TObject* s) { LargeFont1Click(s); };
    Logoff1->OnClick = [this](TObject* s) { Logoff1Click(s); };
    Reboot1->OnClick = [this](TObject* s) { Reboot1Click(s); };
    Shutdown1->OnClick = [this](TObject* s) { Shutdown1Click(s); };
    ForgetSearch1->OnClick = [this](TObject* s) { ForgetSearch1Click(s); };
    CreateResidentItems();
    CreateEntryItems();
}

void TMainForm::CreateButtons()
{
    struct Button {
        TGraphicButton** Field;
        const wchar_t* Name;
        RECT Bounds;  // left, top, width, height
        const wchar_t* Caption;
    };
    const Button buttons[] = {
        {&GraphicButton1, L"GraphicButton1", {347, 200, 160, 41}, L"Systemsteuerung"},
        {&GraphicButton2, L"GraphicButton2", {347, 248, 160, 41}, L"Information"},
        {&GraphicButton3, L"GraphicButton3", {347, 304, 160, 41}, L"Ausführen"},
        {&GraphicButton4, L"GraphicButton4", {347, 352, 160, 41}, L"Ordner erstellen"},
        {&GraphicButton5, L"GraphicButton5", {384, 423, 41, 28}, L""},
        {&GraphicButton6, L"GraphicButton6", {432, 423, 41, 28}, L""},
    };
    for (const Button& b : buttons) {
        TGraphicButton* button = CreateNamed<TGraphicButton>(this, b.Name);
        *b.Field = button;
        button->SetParent(this);
        button->SetBounds(b.Bounds.left, b.Bounds.top, b.Bounds.right, b.Bounds.bottom);
        button->SetCaption(b.Caption);
        button->SetNumGlyph(1);
        button->SetLayout(ltGlyphLeft);
        button->SetShowCaption(true);
        button->SetTransparent(true);
        button->SetCanClick(true);
        button->SetAllowAllUp(false);
        button->SetUpDownStyle(false);
        button->SetFrame(true);
        button->SetFrameStyle(fsRectangle);
        button->SetFrameColor(clGray);
        button->SetSelectFrameColor(clSilver);
        button->SetSelectColor(LauncherBackground);
        button->SetBevelLight(clBtnHighlight);
        button->SetBevelShadow(clBtnShadow);
        button->SetButtonLight(0xAAFFFF);
        button->SetButtonShadow(0x55DFFF);
        button->SetButtonGradient(false);
        button->SetColor(LauncherBackground);
        button->SetTabStop(true);
        SetFont(button->Font(), L"Segoe UI", 13, clWindow);
        // A press gives the button the focus; Esc must still close the launcher then.
        button->OnKeyDown = [this](TObject*, WORD& key, TShiftState) {
            if (key != VK_ESCAPE) return;
            key = 0;
            CloseLauncher();
        };
    }
    DrawPictures();
    GraphicButton1->OnClick = [this](TObject* s) { SysCtrlClick(s); };
    GraphicButton2->OnClick = [this](TObject* s) { InfoClick(s); };
    GraphicButton3->OnClick = [this](TObject* s) { RunClick(s); };
    GraphicButton4->OnClick = [this](TObject* s) { FolderClick(s); };
    GraphicButton5->OnClick = [this](TObject* s) { MenuClick(s); };
    GraphicButton6->OnClick = [this](TObject* s) { LinkClick(s); };
}

void TMainForm::DrawPictures()
{
    DrawUserPicture(UserImage->Picture(), Scale(64));
    TBitmap glyph;
    DrawArrowGlyph(glyph, Scale(16));
    GraphicButton5->SetGlyph(glyph);
    DrawDotsGlyph(glyph, Scale(16));
    GraphicButton6->SetGlyph(glyph);
}

void TMainForm::PixelsPerInchChanged()
{
    TForm::PixelsPerInchChanged();
    DrawPictures();
}

void TMainForm::GiveDesignData()
{
    // Name, stretch width, stretch height, follow right, follow bottom, then the left, right,
    // top and bottom distances; sorted by name, one line for every component.
    SizeManager1->SetDesignData({
        L"AllUsers1\t0\t0\t0\t0",
        L"CurrentUser1\t0\t0\t0\t0",
        L"Delete1\t0\t0\t0\t0",
        L"ForgetSearch1\t0\t0\t0\t0",
        L"FileLocation1\t0\t0\t0\t0",
        L"FormManager1\t0\t0\t0\t0",
        L"GraphicButton1\t0\t0\t1\t0\t347\t7\t200\t256",
        L"GraphicButton2\t0\t0\t1\t0\t347\t7\t248\t208",
        L"GraphicButton3\t0\t0\t1\t0\t347\t7\t304\t152",
        L"GraphicButton4\t0\t0\t1\t0\t347\t7\t352\t104",
        L"GraphicButton5\t0\t0\t1\t0\t384\t89\t423\t43",
        L"GraphicButton6\t0\t0\t1\t0\t432\t41\t423\t43",
        L"LargeFont1\t0\t0\t0\t0",
        L"Logoff1\t0\t0\t0\t0",
        L"MiddleFont1\t0\t0\t0\t0",
        L"N1\t0\t0\t0\t0",
        L"N2\t0\t0\t0\t0",
        L"N3\t0\t0\t0\t0",
        L"N4\t0\t0\t0\t0",
        L"N5\t0\t0\t0\t0",
        L"N6\t0\t0\t0\t0",
        L"N7\t0\t0\t0\t0",
        L"Open1\t0\t0\t0\t0",
        L"PopupMenu1\t0\t0\t0\t0",
        L"PopupMenu2\t0\t0\t0\t0",
        L"Properties1\t0\t0\t0\t0",
        L"Quit1\t0\t0\t0\t0",
        L"Reboot1\t0\t0\t0\t0",
        L"RunAs1\t0\t0\t0\t0",
        L"ShellTreeView1\t1\t1\t0\t0\t8\t173\t8\t8",
        L"Shutdown1\t0\t0\t0\t0",
        L"SmallFont1\t0\t0\t0\t0",
        L"StringComp1\t0\t0\t0\t0",
        L"Timer1\t0\t0\t0\t0",
        L"UserImage\t0\t0\t1\t0\t347\t-1\t8\t391",
        L"UserLabel\t0\t0\t1\t0\t344\t2\t112\t344",
        L"VersionLabel\t0\t0\t1\t1\t344\t2\t477\t8",
        L"WindowsKey1\t0\t0\t0\t0",
    });
}

void TMainForm::CreateParams(TCreateParams& params)
{
    TForm::CreateParams(params);
    params.WinClassName = L"TMainForm";
    params.ExStyle |= WS_EX_DLGMODALFRAME;
}

void TMainForm::SetTreeRoot(const std::wstring& root)
{
    PrepareTreeLook();
    ShellTreeView1->SetRoot(root);
}

void TMainForm::PrepareTreeLook()
{
    // The look that showing the window gives the tree, given before the tree is filled: given
    // afterwards, the control measures and lays out every row again, after the window has
    // become visible and before its first paint.
    ShellTreeView1->SetRowSelect(true);
    ShellTreeView1->Font().SetSize(FolderSize);
}

const std::wstring& TMainForm::TreeRoot() const { return ShellTreeView1->Root(); }

void TMainForm::FormCreate(TObject*)
{
    PopupMenu2->SetImages(SystemImageList);
    ShowUserNames();
    VersionLabel->SetCaption(std::wstring(VersionLabelDesignText) + FileVersionText(ProgramFileName()));
}

void TMainForm::FormShow(TObject*)
{
    if (!FPlacementKnown) FormManager1->ReadPlacementOrDefaults(this);
    FPlacementKnown = false;
    ShellTreeView1->SetRowSelect(true);
    ShellTreeView1->OnCustomDrawItem = [this](TObject* s, TTreeNode* node, unsigned state, bool& draw) {
        ShellTreeView1CustomDrawItem(s, node, state, draw);
    };
    if (TTreeNode* selected = ShellTreeView1->Selected(); selected && selected->HasChildren()) selected->Expand(false);
    ShellTreeView1->Font().SetSize(FolderSize);
    LeftDown = false;
    FReadAhead->Start();
}

void TMainForm::FormClose(TObject*, TCloseAction&) {}

void TMainForm::FormDestroy(TObject*) {}

void TMainForm::FormResize(TObject*)
{
    SizeManager1->ResizeForm();
    if (FSearch) FSearch->FollowTree();
}

void TMainForm::WndProc(TMessage& m)
{
    if (m.Msg == WM_CONTEXTMENU && FromSearchList(m)) {
        // The window's menu acts on the tree's selection, which the result list hides.
        m.Result = 0;
        return;
    }
    if (m.Msg == WM_CONTEXTMENU && IsKeyboardMenu(m) && OpenKeyboardMenu()) return;
    TForm::WndProc(m);
    switch (m.Msg) {
    case WM_SETTINGCHANGE:
        // The programs started from here, and the search, take the search path anew.
        if (m.LParam && lstrcmpiW(reinterpret_cast<LPCWSTR>(m.LParam), L"Environment") == 0)
            TakeSearchPathFromRegistry();
        break;
    case WM_ACTIVATE:
        if (LOWORD(m.WParam) == WA_INACTIVE && HandleAllocated() && IsWindowVisible(HandleIfAllocated()) && Tag() == 0)
            CloseLauncher();
        break;
    case WM_MOVE:
    case WM_SIZE:
        if (HandleAllocated()) FormManager1->WritePlacement(this);
        break;
    case WM_GETMINMAXINFO:
        // Never smaller than the design at the current density: the controls that follow the
        // bottom edge would slide under those that do not.
        if (HandleAllocated()) {
            RECT r{0, 0, Scale(DesignClientWidth), Scale(DesignClientHeight)};
            AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongW(HandleIfAllocated(), GWL_STYLE)), FALSE,
                               static_cast<DWORD>(GetWindowLongW(HandleIfAllocated(), GWL_EXSTYLE)));
            auto info = reinterpret_cast<MINMAXINFO*>(m.LParam);
            info->ptMinTrackSize.x = r.right - r.left;
            info->ptMinTrackSize.y = r.bottom - r.top;
        }
        break;
    }
}

bool TMainForm::FromSearchList(const TMessage& m) const
{
    // A control that shows no menu of its own passes the request on to its parent, naming itself.
    const TSearchResultList* list = FSearch ? FSearch->List() : nullptr;
    return list && list->HandleAllocated() && reinterpret_cast<HWND>(m.WParam) == list->HandleIfAllocated();
}

void TMainForm::CloseLauncher()
{
    SetTag(0);
    if (ShellTreeView1->Dragging()) ShellTreeView1->EndDrag(false);
    Close();
}

void TMainForm::Timer1Timer(TObject*)
{
    if (!HandleAllocated() || !IsWindowVisible(HandleIfAllocated())) return;
    SetWindowPos(HandleIfAllocated(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    Timer1->SetEnabled(false);
}

void TMainForm::SetFolderSize(int points)
{
    FolderSize = points;
    ShellTreeView1->Font().SetSize(points);
    if (FSearch) FSearch->FollowTree();
}

void TMainForm::SmallFont1Click(TObject*) { SetFolderSize(8); }
void TMainForm::MiddleFont1Click(TObject*) { SetFolderSize(10); }
void TMainForm::LargeFont1Click(TObject*) { SetFolderSize(12); }

void TMainForm::PopupMenu1Popup(TObject*)
{
    SmallFont1->SetChecked(FolderSize == 8);
    MiddleFont1->SetChecked(FolderSize == 10);
    LargeFont1->SetChecked(FolderSize == 12);
    UpdateEditingItems();
    UpdateResidentItems();
    UpdateEntryItems();
}

void TMainForm::EndRunForLaunch()
{
    Hide();
    LeftDown = false;
    if (ShellTreeView1->Dragging()) ShellTreeView1->EndDrag(false);
    CloseLauncher();
}

TCustomShellTreeView& TMainForm::Tree() { return *ShellTreeView1; }

const TStrings* TMainForm::QuickLinks() const { return LinkList; }


bool TMainForm::ActiveAndShown() const
{
    HWND self = HandleIfAllocated();
    return self && IsWindowVisible(self) && IsWindowEnabled(self) && GetActiveWindow() == self;
}

void TMainForm::ForgetSearch1Click(TObject*)
{
    FLearning->Forget();
    // Written at once: the user is told when it could not be (the file held by another program,
    // or not writable); the run's end tries again.
    if (FLearning->Save() == LineListResult::Ok) return;
    TKeepOpen keepOpen(*this);
    SideEffects().MessageBoxFn(Handle(), ForgetSearchFailedText, AppName.c_str(), MB_OK | MB_ICONWARNING);
}

void TMainForm::FormKeyDown(TObject*, WORD& Key, TShiftState Shift)
{
    if (FSearch) FSearch->KeyDown(Key, Shift);
}

void TMainForm::FormKeyPress(TObject*, wchar_t& Key)
{
    SearchNeeded().KeyPress(Key);
}

void TMainForm::ShellTreeView1Click(TObject*)
{
    POINT p = ShellTreeView1->PointerPosition();
    if (!FileExists(ShellTreeView1->Path())) return;
    if (ShellTreeView1->GetNodeAt(p.x, p.y) != ShellTreeView1->Selected()) return;
    if (Tag() != 0) return;
    LaunchSelected();
}

void TMainForm::ShellTreeView1KeyDown(TObject*, WORD& Key, TShiftState Shift)
{
    // A menu works without a mouse: Enter acts as a click on the highlighted entry, Esc closes.
    if (Key == VK_ESCAPE) {
        Key = 0;
        CloseLauncher();
        return;
    }
    if (Key != VK_RETURN) return;
    Key = 0;
    TTreeNode* node = ShellTreeView1->Selected();
    if (!node || Tag() != 0) return;
    // Ctrl+Shift+Enter starts the entry with administrator rights.
    if (LaunchSelected((Shift & ssCtrl) && (Shift & ssShift))) return;
    if (node->Expanded()) node->Collapse(false);
    else node->Expand(false);
}

void TMainForm::ShellTreeView1CustomDrawItem(TObject*, TTreeNode* Node, unsigned State, bool&)
{
    TCanvas& canvas = ShellTreeView1->Canvas();
    // The target of a drag shows as the highlight too.
    bool highlighted =
        (State & cdsFocused) || Node == ShellTreeView1->Selected() || Node == ShellTreeView1->DropTarget();
    canvas.Brush().SetColor(highlighted ? clMenuHighlight : LauncherBackground);
    canvas.Font().SetColor(clWindow);
    canvas.Font().SetStyle(highlighted ? TFontStyles{fsUnderline} : TFontStyles{0});
}

void TMainForm::MenuClick(TObject*) { PopupQuickLinks(QuickLinkMenuPoint()); }

void TMainForm::PopupQuickLinks(POINT at)
{
    FillQuickLinkMenu(*PopupMenu2, [this](TObject* s) { LinkItemClick(s); });
    PopupMenu2->Popup(at.x, at.y);
}

void TMainForm::LinkClick(TObject*)
{
    // The keep-open mark holds while the dialog has the activation, however the run ends.
    TKeepOpen keepOpen(*this);
    if (!LinkForm) LinkForm = new TLinkForm(nullptr);
    LinkForm->ShowModal();
}

void TMainForm::SysCtrlClick(TObject*)
{
    CloseLauncher();
    StartTool(HandleIfAllocated(), ControlPanelTool());
}

void TMainForm::InfoClick(TObject*)
{
    CloseLauncher();
    StartTool(HandleIfAllocated(), VersionInfoTool());
}

void TMainForm::RunClick(TObject*)
{
    CloseLauncher();
    StartTool(HandleIfAllocated(), RunDialogTool(ProgramFileName()));
}

void TMainForm::Logoff1Click(TObject*) { ExitSystem(EWX_LOGOFF); }
void TMainForm::Reboot1Click(TObject*) { ExitSystem(EWX_REBOOT); }
void TMainForm::Shutdown1Click(TObject*) { ExitSystem(EWX_SHUTDOWN); }
