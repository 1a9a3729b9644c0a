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

#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// windowsx.h defines window helpers of these names as macros; the node methods keep them.
#undef GetNextSibling
#undef GetPrevSibling

class TImageList;
class TTreeDragImage;
class TTreeView;
class TTreeNodes;
class TTreeNode;

// Order of two sibling nodes: negative when the first goes first.
using TTreeNodeCompare = std::function<int(TTreeNode* Node1, TTreeNode* Node2)>;

// Drawing state of an item during custom drawing (from the system's CDIS_* flags).
enum TCustomDrawStateBits : unsigned {
    cdsSelected = 1, cdsGrayed = 2, cdsDisabled = 4, cdsChecked = 8, cdsFocused = 16,
    cdsDefault = 32, cdsHot = 64, cdsMarked = 128, cdsIndeterminate = 256
};
using TCustomDrawState = unsigned;

class TTreeNode {
public:
    explicit TTreeNode(TTreeView* owner);
    virtual ~TTreeNode();
    TTreeNode(const TTreeNode&) = delete;
    TTreeNode& operator=(const TTreeNode&) = delete;

    TTreeView* TreeView() const { return FOwner; }
    // The system control's item; null while the tree has no window.
    HTREEITEM ItemId() const { return FItem; }

    const std::wstring& Text() const { return FText; }
    void SetText(const std::wstring& text);
    // The images of a node on demand are asked of the tree view the first time they are read.
    int ImageIndex() const;
    void SetImageIndex(int index);
    int SelectedIndex() const;
    void SetSelectedIndex(int index);
    // Leaves the image and the selected image to the tree view's GetImageIndex, asked the first
    // time the control draws the node or either index is read. Costly images (shell icons)
    // are so looked up for the nodes that are shown only.
    void SetImagesOnDemand();
    // Free for the user of the tree; the tree never frees it.
    void* Data() const { return FData; }
    void SetData(void* data) { FData = data; }

    TTreeNode* Parent() const { return FParent; }
    int Count() const { return static_cast<int>(FChildren.size()); }
    // The child at index (raises the list index error outside 0 .. Count - 1).
    TTreeNode* Item(int index) const;
    TTreeNode* GetFirstChild() const { return FChildren.empty() ? nullptr : FChildren.front().get(); }
    TTreeNode* GetLastChild() const { return FChildren.empty() ? nullptr : FChildren.back().get(); }
    TTreeNode* GetNextSibling() const;
    TTreeNode* GetPrevSibling() const;
    // The next node in the order of the whole tree (depth first), expanded or not.
    TTreeNode* GetNext() const;
    // Position among the siblings.
    int Index() const;
    // Position in the whole tree, depth first, counting every node that exists.
    int AbsoluteIndex() const;
    int Level() const;

    // Whether the node shows as expandable; children may be loaded on the first expansion.
    bool HasChildren() const;
    void SetHasChildren(bool value);
    // Leaves HasChildren to the tree view's GetHasChildren, asked the first time the control
    // needs it (to draw an expand button, or to expand) or HasChildren is read.
    void SetChildrenOnDemand();
    bool Expanded() const;
    void SetExpanded(bool value) { value ? Expand(false) : Collapse(false); }
    // Opens the node (the tree may load its children first); recursive opens every node below.
    void Expand(bool recursive = false);
    void Collapse(bool recursive = false);
    bool Selected() const;
    // The item's rectangle in client coordinates (the label only with textOnly); empty when
    // the node is not visible or the tree has no window.
    RECT DisplayRect(bool textOnly) const;

    // Removes the node with its children from the tree and frees them.
    void Delete();
    void DeleteChildren();
    // Puts the children in the comparison's order; equal ones keep their order.
    void CustomSort(const TTreeNodeCompare& compare);

private:
    friend class TTreeView;
    friend class TTreeNodes;

    TTreeView* FOwner;
    TTreeNode* FParent = nullptr;
    HTREEITEM FItem = nullptr;
    std::wstring FText;
    int FImageIndex = -1;
    int FSelectedIndex = -1;
    void* FData = nullptr;
    bool FImagePending = false;     // ImageIndex is still to be asked of the tree view
    bool FSelectedPending = false;  // SelectedIndex likewise
    bool FChildrenPending = false;  // HasChildren likewise
    bool FHasChildren = false;
    bool FExpanded = false;  // the state while there is no window to ask
    std::vector<std::unique_ptr<TTreeNode>> FChildren;
};

// The nodes of a tree: adding, clearing, counting and access in tree order.
class TTreeNodes {
public:
    explicit TTreeNodes(TTreeView* owner) : FOwner(owner) {}
    TTreeNodes(const TTreeNodes&) = delete;
    TTreeNodes& operator=(const TTreeNodes&) = delete;

    // Number of nodes in the whole tree.
    int Count() const;
    // The node at an absolute index (raises the list index error when there is none).
    TTreeNode* Item(int absoluteIndex) const;
    TTreeNode* GetFirstNode() const { return FRoots.empty() ? nullptr : FRoots.front().get(); }
    // Appends a node under parent (a top-level node for null).
    TTreeNode* AddChild(TTreeNode* parent, const std::wstring& text);
    // Removes and frees every node.
    void Clear();
    // Stops redrawing until the matching EndUpdate (the calls nest).
    void BeginUpdate();
    void EndUpdate();
    // Puts the top-level nodes in the comparison's order; equal ones keep their order.
    void CustomSort(const TTreeNodeCompare& compare);

private:
    friend class TTreeNode;
    friend class TTreeView;
    std::vector<std::unique_ptr<TTreeNode>>& SiblingsOf(TTreeNode* parent);

    TTreeView* FOwner;
    std::vector<std::unique_ptr<TTreeNode>> FRoots;
    int FUpdateCount = 0;
};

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
    void SetImages(TImageList* images);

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
    // The control under a client point of this tree, and the point in its client coordinates.
    TWinControl* DragTargetAt(int x, int y, POINT& targetPoint) const;
    void DragMoveTo(int x, int y);
    void LeaveDragTarget();
    void FinishDrag(bool drop, int x, int y);

    TTreeNodes FItems;
    TCanvas FCanvas;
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
