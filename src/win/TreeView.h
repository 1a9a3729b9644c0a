#pragma once
// Tree view over the system tree control (WC_TREEVIEW), with node objects that belong to the
// tree. The node objects are the tree's content: they outlive the window, so a tree can be
// filled before its window exists and keeps its nodes when the window is created again.
//
// The tree handles the mouse buttons itself instead of the system control: a press takes the
// focus and selects the node under the pointer, a left press and release inside raises Click
// once, and the system control's own drag detection and click expansion never run. The
// keyboard is left to the system control.
#include "win/Control.h"
#include "win/Graphics.h"
#include "win/TreeViewNodes.h"

#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TImageList;
class TTreeDragImage;

// Drawing state of an item during custom drawing (from the system's CDIS_* flags).
enum TCustomDrawStateBits : unsigned {
    cdsSelected = 1, cdsGrayed = 2, cdsDisabled = 4, cdsChecked = 8, cdsFocused = 16,
    cdsDefault = 32, cdsHot = 64, cdsMarked = 128, cdsIndeterminate = 256
};
using TCustomDrawState = unsigned;

using TTVChangedEvent = std::function<void(TObject* Sender, TTreeNode* Node)>;
using TTVExpandingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowExpansion)>;
// Called before an item is drawn, with Canvas attached to the item's device context; the
// canvas brush colour, font colour and font style then draw the item. DefaultDraw false means
// the handler has drawn the item itself.
using TTVCustomDrawItemEvent =
    std::function<void(TObject* Sender, TTreeNode* Node, TCustomDrawState State, bool& DefaultDraw)>;

class TTreeView : public TWinControl {
public:
    explicit TTreeView(TComponent* AOwner);
    ~TTreeView() override;

    TTreeNodes& Items() { return FItems; }
    const TTreeNodes& Items() const { return FItems; }
    TTreeNode* Selected() const;
    // Selects the node (null clears the selection).
    void SetSelected(TTreeNode* node);
    // The node on the row at a client point; null where no node lies.
    TTreeNode* GetNodeAt(int x, int y) const;
    // The node of an item of the system control.
    TTreeNode* NodeFromItem(HTREEITEM item) const;

    bool RowSelect() const { return FRowSelect; }
    void SetRowSelect(bool value);
    bool ShowButtons() const { return FShowButtons; }
    void SetShowButtons(bool value);
    bool ShowLines() const { return FShowLines; }
    void SetShowLines(bool value);
    bool ShowRoot() const { return FShowRoot; }
    void SetShowRoot(bool value);
    // Tips showing a node's whole text when it does not fit; on by default.
    bool ToolTips() const { return FToolTips; }
    void SetToolTips(bool value);
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool value);
    // Indentation per level in pixels; 0 keeps the system's default.
    int Indent() const;
    void SetIndent(int value);
    // Whether a right press selects the node under the pointer (a left press always does).
    bool RightClickSelect() const { return FRightClickSelect; }
    void SetRightClickSelect(bool value) { FRightClickSelect = value; }
    // Icons of the nodes; the list stays the caller's and is never destroyed by the tree.
    TImageList* Images() const { return FImages; }
    // A list that draws its pictures itself (TImageList::DrawsItself) is drawn by this tree
    // after the control has drawn each row; otherwise the control draws the list's pictures.
    void SetImages(TImageList* images);

    // Prints the control (WM_PRINT, with the parts given) with its selected row drawn as it is
    // drawn while the control has the focus: a picture taken while the focus is elsewhere (a
    // hidden window) that shows the row as it will be once the focus comes. Returns the row's
    // item, null when nothing is selected (printed as it is).
    HTREEITEM PrintFocused(HDC dc, UINT parts);
    // The row of an item in client coordinates (its text only, or the whole row); empty when
    // the item shows nowhere.
    RECT ItemRect(HTREEITEM item, bool textOnly) const;
    // The item the control's selection (its caret) is on; null for none.
    HTREEITEM CaretItem() const;

    // The canvas of the item being drawn, during OnCustomDrawItem; detached otherwise.
    TCanvas& Canvas() { return FCanvas; }

    // Dragging. A drag of the tree (of its selected node) runs on the mouse capture: the
    // control's picture of the node follows the pointer, the control under the pointer is
    // asked whether it takes the drop (the pointer shows the answer), the release of the left
    // button drops there or cancels, and Esc or losing the capture cancels. The drag starts at
    // once either way.
    void BeginDrag(bool immediate) override;
    // Ends a drag as dropped on the control under the pointer (when it accepts) or cancelled.
    void EndDrag(bool drop) override;
    // As a target: a node that accepts the drop shows as the drop target.
    bool DragOver(TObject* Source, int X, int Y, TDragState State) override;
    // The node shown as the target of a drag; null for none.
    TTreeNode* DropTarget() const;
    void SetDropTarget(TTreeNode* node);
    bool WantsKey(WORD key) const override;

    TTVChangedEvent OnChange;
    TTVExpandingEvent OnExpanding;
    // Asked for the images of a node on demand; sets its ImageIndex and SelectedIndex.
    TTVChangedEvent OnGetImageIndex;
    TTVCustomDrawItemEvent OnCustomDrawItem;

    void ScaleBy(int multiplier, int divider) override;

protected:
    // A new node object; a derived tree returns its own node class to keep data per node.
    virtual std::unique_ptr<TTreeNode> CreateNode();
    // A node just added, with its parent and text, before the control shows it: what is set
    // here reaches the control with the node.
    virtual void InitNode(TTreeNode*) {}
    // Before a node expands: false keeps it closed. Fires OnExpanding.
    virtual bool CanExpand(TTreeNode* node);
    // After the selection has changed. Fires OnChange.
    virtual void Change(TTreeNode* node);
    // Gives a node on demand its ImageIndex and SelectedIndex (SetImageIndex, SetSelectedIndex);
    // an index it leaves unset stays on demand. Fires OnGetImageIndex.
    virtual void GetImageIndex(TTreeNode* node);
    // Gives a node on demand its HasChildren (SetHasChildren); by default, whether it has child
    // nodes. A tree without expand buttons leaves the control's own question open (it asks
    // while drawing, where nothing shows the answer, and before it expands the node, where
    // CanExpand finds out), so that drawing a node never costs this.
    virtual void GetHasChildren(TTreeNode* node);
    virtual bool IsCustomDrawn() const { return static_cast<bool>(OnCustomDrawItem); }
    virtual bool CustomDrawItem(TTreeNode* node, TCustomDrawState state);
    // The left release that ends a drag of the tree: drops on the control under the pointer
    // when it accepts, else cancels.
    virtual void DragReleased(int x, int y);

    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void WndProc(TMessage& message) override;
    bool NotifyReflect(TMessage& message) override;
    void ColorChanged() override;
    void FontChanged() override;

private:
    friend class TTreeNode;
    friend class TTreeNodes;

    // A message to the system control itself (its class's window procedure), past the
    // subclass chain; for the control's own messages, which nothing of this class handles.
    LRESULT SendToControl(UINT msg, WPARAM wParam, LPARAM lParam) const;
    void InsertItem(TTreeNode* node);
    void UpdateItem(TTreeNode* node, UINT mask);
    void FillItem(const TTreeNode* node, TVITEMW& item) const;
    void ResolveImages(TTreeNode* node);
    void ResolveChildren(TTreeNode* node);
    void GetDispInfo(NMTVDISPINFOW& info);
    void RememberWindowState();
    void ForgetItems(TTreeNode* node);
    void SetStyleBit(DWORD bit, bool on);
    void ApplyColors();
    void RemovingNode(TTreeNode* node);
    void SortSiblings(TTreeNode* parent, const TTreeNodeCompare& compare);
    LRESULT CustomDraw(NMTVCUSTOMDRAW& cd);
    bool DrawsAsFocused(const NMTVCUSTOMDRAW& cd) const;
    void DrawFocusBox(const NMTVCUSTOMDRAW& cd);
    bool DrawsImages() const;
    void DrawItemImage(const NMTVCUSTOMDRAW& cd);
    // The control under a client point of this tree, and the point in its client coordinates.
    TWinControl* DragTargetAt(int x, int y, POINT& targetPoint) const;
    void DragMoveTo(int x, int y);
    void LeaveDragTarget();
    void FinishDrag(bool drop, int x, int y);

    TTreeNodes FItems;
    TCanvas FCanvas;
    HTREEITEM FPrintingFocused = nullptr;  // the row PrintFocused draws as focused
    TImageList* FImages = nullptr;
    bool FRowSelect = false;
    bool FShowButtons = true;
    bool FShowLines = true;
    bool FShowRoot = true;
    bool FHideSelection = true;
    bool FToolTips = true;
    bool FRightClickSelect = false;
    int FIndent = 0;
    TTreeNode* FSelected = nullptr;        // the selection while there is no window to ask
    TTreeNode* FExpandingNode = nullptr;  // the node that Expand asked CanExpand for already
    TTreeNode* FResolvingImages = nullptr;    // the node whose images on demand are being asked for
    TTreeNode* FResolvingChildren = nullptr;  // ... whose HasChildren on demand likewise
    WNDPROC FControlProc = nullptr;       // the system control's window procedure
    std::unique_ptr<TTreeDragImage> FDragImage;  // the picture of a running drag
    HWND FDragTargetWnd = nullptr;  // the window of the control the drag was last over
    bool FEndingDrag = false;       // the drag gives up the capture itself
};
