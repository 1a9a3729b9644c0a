// The tree view's window: the system control's items made from the nodes, values on demand
// answered when the control asks, selection and styles, sorting the items with the nodes,
// custom drawing, and the mouse handled by the tree itself. Dragging is in TreeViewDrag.cpp.
#include "win/TreeView.h"
#include "win/LookChanges.h"

#include "win/ImageList.h"
#include "win/TreeViewDrag.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace {
// The action part of a tree notice's action field.
constexpr UINT ExpandActionMask = 0x0003;

int MouseX(LPARAM lParam) { return static_cast<short>(LOWORD(lParam)); }
int MouseY(LPARAM lParam) { return static_cast<short>(HIWORD(lParam)); }

TCustomDrawState DrawStateOf(UINT itemState)
{
    static const struct {
        UINT Flag;
        unsigned State;
    } map[] = {{CDIS_SELECTED, cdsSelected}, {CDIS_GRAYED, cdsGrayed},   {CDIS_DISABLED, cdsDisabled},
               {CDIS_CHECKED, cdsChecked},   {CDIS_FOCUS, cdsFocused},   {CDIS_DEFAULT, cdsDefault},
               {CDIS_HOT, cdsHot},           {CDIS_MARKED, cdsMarked},   {CDIS_INDETERMINATE, cdsIndeterminate}};
    TCustomDrawState state = 0;
    for (const auto& m : map)
        if (itemState & m.Flag) state |= m.State;
    return state;
}

bool IsWithin(const TTreeNode* node, const TTreeNode* ancestor)
{
    for (; node; node = node->Parent())
        if (node == ancestor) return true;
    return false;
}
}  // namespace

// ---- TTreeView ----

TTreeView::TTreeView(TComponent* AOwner) : TWinControl(AOwner), FItems(this)
{
    FColor = clWindow;
    FTabStop = true;
    FWidth = 121;
    FHeight = 97;
}

TTreeView::~TTreeView()
{
    FDragImage.reset();
    // The window goes first, so that nothing it still sends reaches a freed node.
    DestroyHandle();
}

std::unique_ptr<TTreeNode> TTreeView::CreateNode() { return std::make_unique<TTreeNode>(this); }

void TTreeView::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    params.WinClassName = WC_TREEVIEWW;
    params.SystemClass = true;
    // The system control never starts a drag of its own: dragging is the control's state.
    params.Style |= TVS_DISABLEDRAGDROP;
    if (FShowButtons) params.Style |= TVS_HASBUTTONS;
    if (FShowLines) params.Style |= TVS_HASLINES;
    if (FShowRoot) params.Style |= TVS_LINESATROOT;
    if (!FHideSelection) params.Style |= TVS_SHOWSELALWAYS;
    if (FRowSelect) params.Style |= TVS_FULLROWSELECT;
    if (!FToolTips) params.Style |= TVS_NOTOOLTIPS;
    params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TTreeView::CreateWnd()
{
    TWinControl::CreateWnd();
    FControlProc = reinterpret_cast<WNDPROC>(GetClassLongPtrW(HandleIfAllocated(), GCLP_WNDPROC));
    if (FIndent > 0) SendToControl(TVM_SETINDENT, static_cast<WPARAM>(FIndent), 0);
    if (FImages) SendToControl(TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(FImages->Handle()));
    ApplyColors();
    if (!FItems.FRoots.empty()) {
        // Nodes that exist already (filled before the window, or a window made anew).
        TTreeNode* selected = FSelected;
        FItems.BeginUpdate();
        for (auto& root : FItems.FRoots) InsertItem(root.get());
        if (selected) SetSelected(selected);
        FItems.EndUpdate();
    }
}

void TTreeView::InsertItem(TTreeNode* node)
{
    TVINSERTSTRUCTW is{};
    is.hParent = node->FParent ? node->FParent->FItem : TVI_ROOT;
    is.hInsertAfter = TVI_LAST;
    is.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
    FillItem(node, is.item);
    is.item.lParam = reinterpret_cast<LPARAM>(node);
    node->FItem = reinterpret_cast<HTREEITEM>(SendToControl(TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&is)));
    if (!node->FItem) return;
    for (auto& child : node->FChildren) InsertItem(child.get());
    if (node->FExpanded && !node->FChildren.empty()) {
        // Re-opening a node whose children are there already asks nobody.
        FExpandingNode = node;
        SendToControl(TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(node->FItem));
        FExpandingNode = nullptr;
    }
}

LRESULT TTreeView::SendToControl(UINT msg, WPARAM wParam, LPARAM lParam) const
{
    // Each message through the subclass chain looks up window properties on the way in and
    // out, a round trip to the window server under Wine; filling a tree sends many of them.
    HWND wnd = HandleIfAllocated();
    if (!FControlProc) return SendMessageW(wnd, msg, wParam, lParam);
    return CallWindowProcW(FControlProc, wnd, msg, wParam, lParam);
}

void TTreeView::FillItem(const TTreeNode* node, TVITEMW& item) const
{
    item.pszText = const_cast<wchar_t*>(node->FText.c_str());
    if (DrawsImages()) {
        // The control keeps the pictures' room and draws none; the pictures follow its rows.
        item.iImage = item.iSelectedImage = I_IMAGENONE;
    } else {
        item.iImage = node->FImagePending ? I_IMAGECALLBACK : node->FImageIndex;
        item.iSelectedImage = node->FSelectedPending ? I_IMAGECALLBACK : node->FSelectedIndex;
    }
    item.cChildren = node->FChildrenPending ? I_CHILDRENCALLBACK : (node->FHasChildren ? 1 : 0);
}

void TTreeView::UpdateItem(TTreeNode* node, UINT mask)
{
    // Values given while the control asks for them reach it as the answer to its question.
    if (node == FResolvingImages) mask &= ~static_cast<UINT>(TVIF_IMAGE | TVIF_SELECTEDIMAGE);
    if (node == FResolvingChildren) mask &= ~static_cast<UINT>(TVIF_CHILDREN);
    constexpr UINT imageMask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    if ((mask & imageMask) && DrawsImages()) {
        // The control holds no picture of ours: the row is drawn anew with its new one.
        mask &= ~imageMask;
        const RECT row = node->DisplayRect(false);
        NoteLookChange();
        if (row.bottom > row.top) InvalidateRect(HandleIfAllocated(), &row, FALSE);
    }
    if (!mask || !node->FItem || !HandleAllocated()) return;
    TVITEMW item{};
    item.mask = mask | TVIF_HANDLE;
    item.hItem = node->FItem;
    FillItem(node, item);
    SendToControl(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

namespace {
// Marks the node whose values on demand are being asked for, for the length of a scope.

class ResolvingScope {
public:
    ResolvingScope(TTreeNode*& slot, TTreeNode* node) : FSlot(slot), FOuter(slot) { FSlot = node; }
    ~ResolvingScope() { FSlot = FOuter; }
    ResolvingScope(const ResolvingScope&) = delete;
    ResolvingScope& operator=(const ResolvingScope&) = delete;

private:
    TTreeNode*& FSlot;
    TTreeNode* FOuter;
};
}  // namespace

void TTreeView::ResolveImages(TTreeNode* node)
{
    if (node == FResolvingImages) return;  // the handler reads the index it is giving
    ResolvingScope scope(FResolvingImages, node);
    GetImageIndex(node);
}

void TTreeView::ResolveChildren(TTreeNode* node)
{
    if (node == FResolvingChildren) return;
    ResolvingScope scope(FResolvingChildren, node);
    GetHasChildren(node);
}

void TTreeView::GetImageIndex(TTreeNode* node)
{
    if (OnGetImageIndex) OnGetImageIndex(this, node);
}

void TTreeView::GetHasChildren(TTreeNode* node) { node->SetHasChildren(!node->FChildren.empty()); }

void TTreeView::GetDispInfo(NMTVDISPINFOW& info)
{
    auto node = reinterpret_cast<TTreeNode*>(info.item.lParam);
    if (!node) return;
    TVITEMW& item = info.item;
    bool settled = true;
    if (item.mask & TVIF_IMAGE) {
        item.iImage = node->ImageIndex();
        settled = settled && !node->FImagePending;
    }
    if (item.mask & TVIF_SELECTEDIMAGE) {
        item.iSelectedImage = node->SelectedIndex();
        settled = settled && !node->FSelectedPending;
    }
    if (item.mask & TVIF_CHILDREN) {
        if (node->FChildrenPending && !FShowButtons) {
            // Without expand buttons nothing shows the answer: the control asks while drawing,
            // or before it expands the node, which finds out itself. Left open, it costs no
            // look into the node's content.
            item.cChildren = 1;
            settled = false;
        } else {
            item.cChildren = node->HasChildren() ? 1 : 0;
            settled = settled && !node->FChildrenPending;
        }
    }
    // The control keeps what is settled and asks no more.
    if (settled) item.mask |= TVIF_DI_SETITEM;
}

void TTreeView::ForgetItems(TTreeNode* node)
{
    node->FExpanded = node->Expanded();
    node->FItem = nullptr;
    for (auto& child : node->FChildren) ForgetItems(child.get());
}

void TTreeView::RememberWindowState()
{
    FSelected = Selected();
    for (auto& root : FItems.FRoots) ForgetItems(root.get());
}

void TTreeView::RemovingNode(TTreeNode* node)
{
    if (IsWithin(FSelected, node)) FSelected = nullptr;
    if (IsWithin(FExpandingNode, node)) FExpandingNode = nullptr;
}

TTreeNode* TTreeView::NodeFromItem(HTREEITEM item) const
{
    if (!item || !HandleAllocated()) return nullptr;
    TVITEMW tv{};
    tv.mask = TVIF_HANDLE | TVIF_PARAM;
    tv.hItem = item;
    if (!SendToControl(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv))) return nullptr;
    return reinterpret_cast<TTreeNode*>(tv.lParam);
}

TTreeNode* TTreeView::Selected() const
{
    if (!HandleAllocated()) return FSelected;
    auto item = reinterpret_cast<HTREEITEM>(SendToControl(TVM_GETNEXTITEM, TVGN_CARET, 0));
    return NodeFromItem(item);
}

void TTreeView::SetSelected(TTreeNode* node)
{
    FSelected = node;
    if (!HandleAllocated()) return;
    HTREEITEM item = node ? node->FItem : nullptr;
    SendToControl(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
}

TTreeNode* TTreeView::GetNodeAt(int x, int y) const
{
    if (!HandleAllocated()) return nullptr;
    RECT client;
    GetClientRect(HandleIfAllocated(), &client);
    if (x < client.left || y < client.top || x >= client.right || y >= client.bottom) return nullptr;
    TVHITTESTINFO hit{};
    hit.pt = POINT{x, y};
    auto item = reinterpret_cast<HTREEITEM>(SendToControl(TVM_HITTEST, 0,
                                                         reinterpret_cast<LPARAM>(&hit)));
    // Anywhere on a node's row counts, the indentation and the space right of the label too.
    const UINT onRow = TVHT_ONITEM | TVHT_ONITEMINDENT | TVHT_ONITEMBUTTON | TVHT_ONITEMRIGHT;
    return (hit.flags & onRow) ? NodeFromItem(item) : nullptr;
}

void TTreeView::SetStyleBit(DWORD bit, bool on)
{
    if (!HandleAllocated()) return;
    HWND wnd = HandleIfAllocated();
    LONG_PTR style = GetWindowLongPtrW(wnd, GWL_STYLE);
    LONG_PTR changed = on ? (style | static_cast<LONG_PTR>(bit)) : (style & ~static_cast<LONG_PTR>(bit));
    if (changed == style) return;
    SetWindowLongPtrW(wnd, GWL_STYLE, changed);
    Invalidate();
}

void TTreeView::SetRowSelect(bool value)
{
    FRowSelect = value;
    SetStyleBit(TVS_FULLROWSELECT, value);
}

void TTreeView::SetShowButtons(bool value)
{
    FShowButtons = value;
    SetStyleBit(TVS_HASBUTTONS, value);
}

void TTreeView::SetShowLines(bool value)
{
    FShowLines = value;
    SetStyleBit(TVS_HASLINES, value);
}

void TTreeView::SetShowRoot(bool value)
{
    FShowRoot = value;
    SetStyleBit(TVS_LINESATROOT, value);
}

void TTreeView::SetToolTips(bool value)
{
    FToolTips = value;
    if (!HandleAllocated() || value) return;  // tips of a live control come only with a new window
    // The control made its tip window at creation: take it away and destroy it.
    HWND tips = reinterpret_cast<HWND>(SendToControl(TVM_GETTOOLTIPS, 0, 0));
    SendToControl(TVM_SETTOOLTIPS, 0, 0);
    if (tips) DestroyWindow(tips);
}

void TTreeView::SetHideSelection(bool value)
{
    FHideSelection = value;
    SetStyleBit(TVS_SHOWSELALWAYS, !value);
}

int TTreeView::Indent() const
{
    if (HandleAllocated()) return static_cast<int>(SendToControl(TVM_GETINDENT, 0, 0));
    return FIndent;
}

void TTreeView::SetIndent(int value)
{
    FIndent = value;
    if (HandleAllocated() && value > 0) SendToControl(TVM_SETINDENT, static_cast<WPARAM>(value), 0);
}

void TTreeView::SetImages(TImageList* images)
{
    const bool drewImages = DrawsImages();
    FImages = images;
    if (!HandleAllocated()) return;
    // The control gives back the list it had; it was never ours to destroy.
    SendToControl(TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images ? images->Handle() : nullptr));
    if (DrawsImages() == drewImages) return;
    // The rows change hands between the control's pictures and ours.
    for (TTreeNode* node = FItems.GetFirstNode(); node; node = node->GetNext()) {
        if (!node->FItem) continue;
        TVITEMW item{};
        item.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        item.hItem = node->FItem;
        FillItem(node, item);
        SendToControl(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    Invalidate();
}

void TTreeView::ApplyColors()
{
    if (!HandleAllocated()) return;
    SendToControl(TVM_SETBKCOLOR, 0, static_cast<LPARAM>(ColorToRGB(FColor)));
    SendToControl(TVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(ColorToRGB(FFont.Color())));
}

void TTreeView::ColorChanged()
{
    ApplyColors();
    TWinControl::ColorChanged();
}

void TTreeView::FontChanged()
{
    TWinControl::FontChanged();
    ApplyColors();
}

void TTreeView::ScaleBy(int multiplier, int divider)
{
    TWinControl::ScaleBy(multiplier, divider);
    if (FIndent > 0) SetIndent(MulDiv(FIndent, multiplier, divider));
}

namespace {
using NodeRanks = std::unordered_map<const TTreeNode*, size_t>;

int CALLBACK ByRank(LPARAM a, LPARAM b, LPARAM ranks)
{
    const auto& rank = *reinterpret_cast<const NodeRanks*>(ranks);
    auto ra = rank.find(reinterpret_cast<const TTreeNode*>(a)), rb = rank.find(reinterpret_cast<const TTreeNode*>(b));
    if (ra == rank.end() || rb == rank.end()) return 0;
    return ra->second < rb->second ? -1 : (ra->second > rb->second ? 1 : 0);
}
}  // namespace

void TTreeView::SortSiblings(TTreeNode* parent, const TTreeNodeCompare& compare)
{
    auto& siblings = FItems.SiblingsOf(parent);
    if (siblings.size() < 2 || !compare) return;
    std::stable_sort(siblings.begin(), siblings.end(),
                     [&compare](const std::unique_ptr<TTreeNode>& a, const std::unique_ptr<TTreeNode>& b) {
                         return compare(a.get(), b.get()) < 0;
                     });
    if (!HandleAllocated() || (parent && !parent->FItem)) return;
    // The system control takes the order of the node objects.
    NodeRanks ranks;
    for (size_t i = 0; i < siblings.size(); ++i) ranks[siblings[i].get()] = i;
    TVSORTCB sort{};
    sort.hParent = parent ? parent->FItem : TVI_ROOT;
    sort.lpfnCompare = ByRank;
    sort.lParam = reinterpret_cast<LPARAM>(&ranks);
    SendMessageW(HandleIfAllocated(), TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort));
}

bool TTreeView::CanExpand(TTreeNode* node)
{
    bool allow = true;
    if (OnExpanding) OnExpanding(this, node, allow);
    return allow;
}

void TTreeView::Change(TTreeNode* node)
{
    if (OnChange) OnChange(this, node);
}

bool TTreeView::CustomDrawItem(TTreeNode* node, TCustomDrawState state)
{
    bool defaultDraw = true;
    if (OnCustomDrawItem) OnCustomDrawItem(this, node, state, defaultDraw);
    return defaultDraw;
}

bool TTreeView::DrawsImages() const { return FImages && FImages->DrawsItself(); }

void TTreeView::DrawItemImage(const NMTVCUSTOMDRAW& cd)
{
    auto node = reinterpret_cast<TTreeNode*>(cd.nmcd.lItemlParam);
    if (!node || !FImages) return;
    const int index = (cd.nmcd.uItemState & CDIS_SELECTED) ? node->SelectedIndex() : node->ImageIndex();
    if (index < 0) return;
    // Where the control puts its own pictures: at the start of the row's indent, after the
    // root's room for lines or buttons, less the horizontal scrolling; upright in the middle.
    HWND wnd = HandleIfAllocated();
    const LONG_PTR style = GetWindowLongPtrW(wnd, GWL_STYLE);
    const bool rootRoom = (style & TVS_LINESATROOT) && (style & (TVS_HASLINES | TVS_HASBUTTONS));
    const int indent = static_cast<int>(SendToControl(TVM_GETINDENT, 0, 0));
    const int scrolled = (style & WS_HSCROLL) ? GetScrollPos(wnd, SB_HORZ) : 0;
    const int x = (cd.iLevel + (rootRoom ? 1 : 0)) * indent - scrolled;
    const int y = (cd.nmcd.rc.top + cd.nmcd.rc.bottom) / 2 - FImages->Height() / 2;
    FImages->Draw(cd.nmcd.hdc, x, y, index);
}

RECT TTreeView::ItemRect(HTREEITEM item, bool textOnly) const
{
    RECT r{};
    if (!item || !HandleAllocated()) return r;
    // TVM_GETITEMRECT takes the item handle in the rectangle's first bytes.
    std::memcpy(&r, &item, sizeof(item));
    if (!SendToControl(TVM_GETITEMRECT, textOnly ? TRUE : FALSE, reinterpret_cast<LPARAM>(&r))) r = RECT{};
    return r;
}

HTREEITEM TTreeView::CaretItem() const
{
    return HandleAllocated() ? reinterpret_cast<HTREEITEM>(SendToControl(TVM_GETNEXTITEM, TVGN_CARET, 0)) : nullptr;
}

HTREEITEM TTreeView::PrintFocused(HDC dc, UINT parts)
{
    HWND wnd = HandleIfAllocated();
    if (!wnd) return nullptr;
    HTREEITEM item = CaretItem();
    if (item && !(SendToControl(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_SELECTED) & TVIS_SELECTED))
        item = nullptr;
    FPrintingFocused = item;
    SendMessageW(wnd, WM_PRINT, reinterpret_cast<WPARAM>(dc), parts);
    FPrintingFocused = nullptr;
    return item;
}

bool TTreeView::DrawsAsFocused(const NMTVCUSTOMDRAW& cd) const
{
    return FPrintingFocused && reinterpret_cast<HTREEITEM>(cd.nmcd.dwItemSpec) == FPrintingFocused;
}

void TTreeView::DrawFocusBox(const NMTVCUSTOMDRAW& cd)
{
    // The control draws the box round the text, as wide as the text and the room beside it
    // that the text rectangle it gives includes.
    RECT box = ItemRect(FPrintingFocused, true);
    if (IsRectEmpty(&box)) return;
    // Drawn in the row's colours, as the control draws it before it puts its own back.
    const COLORREF text = SetTextColor(cd.nmcd.hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    const COLORREF back = SetBkColor(cd.nmcd.hdc, GetSysColor(COLOR_HIGHLIGHT));
    DrawFocusRect(cd.nmcd.hdc, &box);
    SetTextColor(cd.nmcd.hdc, text);
    SetBkColor(cd.nmcd.hdc, back);
}

LRESULT TTreeView::CustomDraw(NMTVCUSTOMDRAW& cd)
{
    const bool ownImages = DrawsImages();
    if (cd.nmcd.dwDrawStage == CDDS_PREPAINT)
        return IsCustomDrawn() || ownImages || FPrintingFocused ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT;
    if (cd.nmcd.dwDrawStage == CDDS_ITEMPOSTPAINT) {
        if (ownImages) DrawItemImage(cd);
        if (DrawsAsFocused(cd)) DrawFocusBox(cd);
        return CDRF_DODEFAULT;
    }
    if (cd.nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
    const bool asFocused = DrawsAsFocused(cd);
    if (asFocused) {
        // The colours the control gives its selected row while it has the focus.
        cd.clrTextBk = GetSysColor(COLOR_HIGHLIGHT);
        cd.clrText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    }
    const LRESULT afterItem = ownImages || asFocused ? CDRF_NOTIFYPOSTPAINT : CDRF_DODEFAULT;
    if (!IsCustomDrawn()) return afterItem;
    auto node = reinterpret_cast<TTreeNode*>(cd.nmcd.lItemlParam);
    if (!node) return afterItem;

    // The canvas starts with what the control would draw the item with.
    FCanvas.Font().Assign(FFont);
    FCanvas.Font().SetColor(cd.clrText == CLR_DEFAULT ? FFont.Color() : static_cast<TColor>(cd.clrText));
    FCanvas.Brush().SetStyle(bsSolid);
    FCanvas.Brush().SetColor(cd.clrTextBk == CLR_DEFAULT ? FColor : static_cast<TColor>(cd.clrTextBk));
    FCanvas.SetHandle(cd.nmcd.hdc);
    bool defaultDraw;
    try {
        defaultDraw = CustomDrawItem(node, DrawStateOf(cd.nmcd.uItemState));
    } catch (...) {
        FCanvas.SetHandle(nullptr);
        throw;
    }
    // Detaching puts the context's own objects back; the item's font is selected after that
    // and stays alive until the next item, by when the control has put its own font back.
    FCanvas.SetHandle(nullptr);
    if (!defaultDraw) return CDRF_SKIPDEFAULT;
    cd.clrText = ColorToRGB(FCanvas.Font().Color());
    cd.clrTextBk = ColorToRGB(FCanvas.Brush().Color());
    SelectObject(cd.nmcd.hdc, FCanvas.Font().Handle());
    return CDRF_NEWFONT | afterItem;
}

bool TTreeView::NotifyReflect(TMessage& m)
{
    if (m.Msg != WM_NOTIFY) return false;
    auto hdr = reinterpret_cast<NMHDR*>(m.LParam);
    // The A and W forms of the tree notices share the fields read here.
    auto nm = reinterpret_cast<NMTREEVIEWW*>(m.LParam);
    switch (hdr->code) {
    case NM_CUSTOMDRAW:
        m.Result = CustomDraw(*reinterpret_cast<NMTVCUSTOMDRAW*>(m.LParam));
        return true;
    case TVN_ITEMEXPANDINGW:
    case TVN_ITEMEXPANDINGA: {
        auto node = reinterpret_cast<TTreeNode*>(nm->itemNew.lParam);
        bool allow = true;
        if (node && (nm->action & ExpandActionMask) == TVE_EXPAND && node != FExpandingNode) allow = CanExpand(node);
        m.Result = allow ? FALSE : TRUE;
        return true;
    }
    case TVN_ITEMEXPANDEDW:
    case TVN_ITEMEXPANDEDA:
        if (auto node = reinterpret_cast<TTreeNode*>(nm->itemNew.lParam))
            node->FExpanded = (nm->action & ExpandActionMask) == TVE_EXPAND;
        m.Result = 0;
        return true;
    case TVN_GETDISPINFOW:
    case TVN_GETDISPINFOA:
        // The fields read and written here lie alike in both forms.
        GetDispInfo(*reinterpret_cast<NMTVDISPINFOW*>(m.LParam));
        m.Result = 0;
        return true;
    case TVN_SELCHANGEDW:
    case TVN_SELCHANGEDA:
        Change(reinterpret_cast<TTreeNode*>(nm->itemNew.lParam));
        m.Result = 0;
        return true;
    default:
        return false;
    }
}

void TTreeView::WndProc(TMessage& m)
{
    switch (m.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: {
        // The system control never sees the buttons: its own press handling would run a drag
        // detection loop and expand and select by rules of its own.
        if (CanFocus() && !Focused()) SetFocus();
        bool left = m.Msg == WM_LBUTTONDOWN || m.Msg == WM_LBUTTONDBLCLK;
        if (left || FRightClickSelect)
            if (TTreeNode* node = GetNodeAt(MouseX(m.LParam), MouseY(m.LParam))) SetSelected(node);
        HandleMouse(m, false);
        m.Result = 0;
        return;
    }
    case WM_LBUTTONUP: {
        // The release that ends a drag is not a click.
        bool dragging = Dragging();
        if (dragging) FClicked = false;
        TFreeWatch watch(this);
        // Its giving up the capture ends no drag by itself: the drop below does.
        FEndingDrag = dragging;
        try {
            HandleMouse(m, false);
        } catch (...) {
            if (!watch.Freed()) FEndingDrag = false;
            throw;
        }
        m.Result = 0;
        if (watch.Freed()) return;
        FEndingDrag = false;
        if (dragging && Dragging()) DragReleased(MouseX(m.LParam), MouseY(m.LParam));
        return;
    }
    case WM_MOUSEMOVE: {
        TFreeWatch watch(this);
        TWinControl::WndProc(m);
        if (!watch.Freed() && Dragging()) DragMoveTo(MouseX(m.LParam), MouseY(m.LParam));
        return;
    }
    case WM_KEYDOWN:
        if (m.WParam == VK_ESCAPE && Dragging()) {
            EndDrag(false);
            m.Result = 0;
            return;
        }
        TWinControl::WndProc(m);
        return;
    case WM_CANCELMODE:
        if (Dragging()) EndDrag(false);
        TWinControl::WndProc(m);
        return;
    case WM_CAPTURECHANGED:
        // Another window took the mouse: the drag cannot go on.
        if (Dragging() && !FEndingDrag && reinterpret_cast<HWND>(m.LParam) != HandleIfAllocated()) EndDrag(false);
        TWinControl::WndProc(m);
        return;
    case WM_RBUTTONUP: {
        HWND wnd = HandleIfAllocated();
        TFreeWatch watch(this);
        HandleMouse(m, false);
        m.Result = 0;
        // The context menu notice comes from the default handling, which the button skipped.
        if (!watch.Freed() && wnd && HandleIfAllocated() == wnd) {
            POINT p{MouseX(m.LParam), MouseY(m.LParam)};
            ::ClientToScreen(wnd, &p);
            SendMessageW(wnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(wnd), MAKELPARAM(p.x, p.y));
        }
        return;
    }
    case WM_DESTROY:
        RememberWindowState();
        // A drag cannot outlive the window it runs on.
        FDragImage.reset();
        FDragTargetWnd = nullptr;
        FDragging = false;
        TWinControl::WndProc(m);
        return;
    default:
        TWinControl::WndProc(m);
        return;
    }
}
