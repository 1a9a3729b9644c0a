// The nodes of a tree view: the node objects (text, images and children, given at once or on
// demand), their place in the tree, expanding and deleting them, and the list of the top-level
// nodes. What a node changes reaches the system control through the tree view.
#include "win/TreeView.h"

#include "win/Exceptions.h"

#include <algorithm>

// ---- TTreeNode ----

TTreeNode::TTreeNode(TTreeView* owner) : FOwner(owner) {}

TTreeNode::~TTreeNode() = default;

void TTreeNode::SetText(const std::wstring& text)
{
    FText = text;
    FOwner->UpdateItem(this, TVIF_TEXT);
}

int TTreeNode::ImageIndex() const
{
    if (FImagePending) FOwner->ResolveImages(const_cast<TTreeNode*>(this));
    return FImageIndex;
}

void TTreeNode::SetImageIndex(int index)
{
    FImagePending = false;
    FImageIndex = index;
    FOwner->UpdateItem(this, TVIF_IMAGE);
}

int TTreeNode::SelectedIndex() const
{
    if (FSelectedPending) FOwner->ResolveImages(const_cast<TTreeNode*>(this));
    return FSelectedIndex;
}

void TTreeNode::SetSelectedIndex(int index)
{
    FSelectedPending = false;
    FSelectedIndex = index;
    FOwner->UpdateItem(this, TVIF_SELECTEDIMAGE);
}

void TTreeNode::SetImagesOnDemand()
{
    FImagePending = FSelectedPending = true;
    FOwner->UpdateItem(this, TVIF_IMAGE | TVIF_SELECTEDIMAGE);
}

TTreeNode* TTreeNode::Item(int index) const
{
    if (index < 0 || index >= Count()) RaiseListIndexError(index);
    return FChildren[static_cast<size_t>(index)].get();
}

int TTreeNode::Index() const
{
    const auto& siblings = FOwner->FItems.SiblingsOf(FParent);
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return static_cast<int>(i);
    return -1;
}

TTreeNode* TTreeNode::GetNextSibling() const
{
    const auto& siblings = FOwner->FItems.SiblingsOf(FParent);
    int i = Index();
    return i >= 0 && static_cast<size_t>(i) + 1 < siblings.size() ? siblings[static_cast<size_t>(i) + 1].get()
                                                                   : nullptr;
}

TTreeNode* TTreeNode::GetPrevSibling() const
{
    const auto& siblings = FOwner->FItems.SiblingsOf(FParent);
    int i = Index();
    return i > 0 ? siblings[static_cast<size_t>(i) - 1].get() : nullptr;
}

TTreeNode* TTreeNode::GetNext() const
{
    if (!FChildren.empty()) return FChildren.front().get();
    for (const TTreeNode* n = this; n; n = n->FParent)
        if (TTreeNode* sibling = n->GetNextSibling()) return sibling;
    return nullptr;
}

int TTreeNode::AbsoluteIndex() const
{
    int index = 0;
    for (const TTreeNode* n = FOwner->FItems.GetFirstNode(); n && n != this; n = n->GetNext()) ++index;
    return index;
}

int TTreeNode::Level() const
{
    int level = 0;
    for (const TTreeNode* n = FParent; n; n = n->FParent) ++level;
    return level;
}

bool TTreeNode::HasChildren() const
{
    if (FChildrenPending) FOwner->ResolveChildren(const_cast<TTreeNode*>(this));
    return FHasChildren;
}

void TTreeNode::SetHasChildren(bool value)
{
    FChildrenPending = false;
    FHasChildren = value;
    FOwner->UpdateItem(this, TVIF_CHILDREN);
}

void TTreeNode::SetChildrenOnDemand()
{
    FChildrenPending = true;
    FOwner->UpdateItem(this, TVIF_CHILDREN);
}

bool TTreeNode::Expanded() const
{
    if (FItem && FOwner->HandleAllocated())
        return (FOwner->SendToControl(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(FItem), TVIS_EXPANDED) &
                TVIS_EXPANDED) != 0;
    return FExpanded;
}

void TTreeNode::Expand(bool recursive)
{
    if (!Expanded() && FOwner->CanExpand(this)) {
        if (FItem && FOwner->HandleAllocated()) {
            // The tree asked already: the expansion notice that follows must not ask again.
            struct Asked {
                TTreeView* Tree;
                ~Asked() { Tree->FExpandingNode = nullptr; }
            } asked{FOwner};
            FOwner->FExpandingNode = this;
            FOwner->SendToControl(TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(FItem));
        }
        FExpanded = !FChildren.empty();
    }
    if (recursive)
        for (size_t i = 0; i < FChildren.size(); ++i) FChildren[i]->Expand(true);
}

void TTreeNode::Collapse(bool recursive)
{
    if (FItem && FOwner->HandleAllocated())
        FOwner->SendToControl(TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(FItem));
    FExpanded = false;
    if (recursive)
        for (auto& child : FChildren) child->Collapse(true);
}

bool TTreeNode::Selected() const { return FOwner->Selected() == this; }

RECT TTreeNode::DisplayRect(bool textOnly) const
{
    return FItem ? FOwner->ItemRect(FItem, textOnly) : RECT{};
}

void TTreeNode::Delete()
{
    TTreeView* tree = FOwner;
    tree->RemovingNode(this);
    if (FItem && tree->HandleAllocated())
        tree->SendToControl(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(FItem));
    auto& siblings = tree->FItems.SiblingsOf(FParent);
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& p) { return p.get() == this; });
    if (it != siblings.end()) siblings.erase(it);  // frees this node: nothing may follow
}

void TTreeNode::DeleteChildren()
{
    if (FChildren.empty()) return;
    HWND wnd = FOwner->HandleIfAllocated();
    for (auto& child : FChildren) {
        FOwner->RemovingNode(child.get());
        if (child->FItem && wnd) FOwner->SendToControl(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(child->FItem));
    }
    FChildren.clear();
    FExpanded = false;
    if (FItem && wnd) {
        // Without children the node is closed; forgetting "expanded once" makes the system
        // control report the next expansion again, so that the children can be loaded anew.
        TVITEMW item{};
        item.mask = TVIF_HANDLE | TVIF_STATE;
        item.hItem = FItem;
        item.stateMask = TVIS_EXPANDED | TVIS_EXPANDEDONCE;
        FOwner->SendToControl(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
}

void TTreeNode::CustomSort(const TTreeNodeCompare& compare) { FOwner->SortSiblings(this, compare); }

// ---- TTreeNodes ----

std::vector<std::unique_ptr<TTreeNode>>& TTreeNodes::SiblingsOf(TTreeNode* parent)
{
    return parent ? parent->FChildren : FRoots;
}

int TTreeNodes::Count() const
{
    int count = 0;
    for (const TTreeNode* n = GetFirstNode(); n; n = n->GetNext()) ++count;
    return count;
}

TTreeNode* TTreeNodes::Item(int absoluteIndex) const
{
    if (absoluteIndex >= 0) {
        int i = 0;
        for (TTreeNode* n = GetFirstNode(); n; n = n->GetNext(), ++i)
            if (i == absoluteIndex) return n;
    }
    RaiseListIndexError(absoluteIndex);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* parent, const std::wstring& text)
{
    std::unique_ptr<TTreeNode> owned = FOwner->CreateNode();
    TTreeNode* node = owned.get();
    node->FParent = parent;
    node->FText = text;
    SiblingsOf(parent).push_back(std::move(owned));
    FOwner->InitNode(node);
    if (parent && (parent->FChildrenPending || !parent->FHasChildren)) parent->SetHasChildren(true);
    if (FOwner->HandleAllocated() && (!parent || parent->FItem)) FOwner->InsertItem(node);
    return node;
}

void TTreeNodes::Clear()
{
    BeginUpdate();
    FOwner->FSelected = nullptr;
    FOwner->FExpandingNode = nullptr;
    if (FOwner->HandleAllocated())
        FOwner->SendToControl(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    FRoots.clear();
    EndUpdate();
}

void TTreeNodes::CustomSort(const TTreeNodeCompare& compare) { FOwner->SortSiblings(nullptr, compare); }

void TTreeNodes::BeginUpdate()
{
    if (FUpdateCount++ == 0 && FOwner->HandleAllocated())
        SendMessageW(FOwner->HandleIfAllocated(), WM_SETREDRAW, FALSE, 0);
}

void TTreeNodes::EndUpdate()
{
    if (FUpdateCount == 0) return;
    if (--FUpdateCount == 0 && FOwner->HandleAllocated()) {
        SendMessageW(FOwner->HandleIfAllocated(), WM_SETREDRAW, TRUE, 0);
        FOwner->Invalidate();
    }
}
