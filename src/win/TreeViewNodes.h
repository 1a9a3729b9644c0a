#pragma once
// The content of a tree view: the node objects that belong to the tree and outlive its window,
// and the list of its top-level nodes. The tree view (TreeView.h) shows them.
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// windowsx.h defines window helpers of these names as macros; the node methods keep them.
#undef GetNextSibling
#undef GetPrevSibling

class TTreeView;
class TTreeNodes;
class TTreeNode;

// Order of two sibling nodes: negative when the first goes first.
using TTreeNodeCompare = std::function<int(TTreeNode* Node1, TTreeNode* Node2)>;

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
