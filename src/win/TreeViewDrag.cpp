// Dragging a tree view's selected node: the picture that follows the pointer, the control
// under the pointer asked whether it takes the drop, and the end of the drag.
#include "win/TreeViewDrag.h"

#include "win/Handles.h"
#include "win/ImageList.h"
#include "win/TreeView.h"

#include <algorithm>
#include <utility>

// ---- Drag picture ----

TTreeDragImage::TTreeDragImage(HWND tree, HIMAGELIST images, POINT hotspot, POINT client)
    : FTree(tree), FImages(images)
{
    ImageList_BeginDrag(FImages, 0, hotspot.x, hotspot.y);
    POINT at = ToWindow(client);
    ImageList_DragEnter(FTree, at.x, at.y);
}

TTreeDragImage::~TTreeDragImage()
{
    ImageList_DragLeave(FTree);
    ImageList_EndDrag();
    ImageList_Destroy(FImages);
}

void TTreeDragImage::MoveTo(POINT client)
{
    POINT at = ToWindow(client);
    ImageList_DragMove(at.x, at.y);
}

HIMAGELIST TTreeDragImage::OfRow(HWND tree, const RECT& label, int imageWidth)
{
    const int left = std::max<LONG>(label.left - (imageWidth > 0 ? imageWidth + 3 : 0), 0);
    const int cx = label.right - left, cy = label.bottom - label.top;
    if (cx <= 0 || cy <= 0) return nullptr;
    HIMAGELIST images = ImageList_Create(cx, cy, ILC_COLOR32, 1, 0);
    if (!images) return nullptr;
    UniqueBitmap bitmap;
    {
        WindowDC windowDC(tree);
        UniqueMemoryDC memoryDC(CreateCompatibleDC(windowDC.get()));
        bitmap.reset(CreateCompatibleBitmap(windowDC.get(), cx, cy));
        SelectGuard select(memoryDC.get(), bitmap.get());
        BitBlt(memoryDC.get(), 0, 0, cx, cy, windowDC.get(), left, label.top, SRCCOPY);
    }
    ImageList_Add(images, bitmap.get(), nullptr);
    return images;
}

POINT TTreeDragImage::Hotspot(const RECT& label, HIMAGELIST images, POINT pointer)
{
    int cx = 0, cy = 0;
    ImageList_GetIconSize(images, &cx, &cy);
    POINT hotspot{pointer.x - (label.right - cx), pointer.y - label.top};
    hotspot.x = std::clamp<LONG>(hotspot.x, 0, std::max(cx - 1, 0));
    hotspot.y = std::clamp<LONG>(hotspot.y, 0, std::max(cy - 1, 0));
    return hotspot;
}

POINT TTreeDragImage::ToWindow(POINT client) const
{
    POINT screen = client;
    ::ClientToScreen(FTree, &screen);
    RECT window;
    GetWindowRect(FTree, &window);
    return POINT{screen.x - window.left, screen.y - window.top};
}

// ---- TTreeView: dragging ----

void TTreeView::DragReleased(int x, int y) { FinishDrag(true, x, y); }

void TTreeView::BeginDrag(bool immediate)
{
    if (Dragging()) return;
    TWinControl::BeginDrag(immediate);
    if (!HandleAllocated()) return;
    HWND wnd = HandleIfAllocated();
    FClicked = false;  // the press has become a drag: its release is no click
    FDragTargetWnd = nullptr;
    SetCapture(wnd);
    POINT pointer{};
    GetCursorPos(&pointer);
    ::ScreenToClient(wnd, &pointer);
    if (TTreeNode* node = Selected(); node && node->FItem) {
        // Pictures this tree draws itself are in the window only, not in the control's picture.
        auto images = DrawsImages() ? nullptr
                                    : reinterpret_cast<HIMAGELIST>(
                                          SendToControl(TVM_CREATEDRAGIMAGE, 0, reinterpret_cast<LPARAM>(node->FItem)));
        // Some systems (Wine) hand back an empty list; the picture is then taken from the window.
        if (images && ImageList_GetImageCount(images) < 1) {
            ImageList_Destroy(images);
            images = nullptr;
        }
        if (!images) images = TTreeDragImage::OfRow(wnd, node->DisplayRect(true), FImages ? FImages->Width() : 0);
        if (images)
            FDragImage = std::make_unique<TTreeDragImage>(
                wnd, images, TTreeDragImage::Hotspot(node->DisplayRect(true), images, pointer), pointer);
    }
    DragMoveTo(pointer.x, pointer.y);
}

void TTreeView::EndDrag(bool drop)
{
    if (!Dragging()) return;
    POINT pointer{};
    GetCursorPos(&pointer);
    if (HandleAllocated()) ::ScreenToClient(HandleIfAllocated(), &pointer);
    FinishDrag(drop, pointer.x, pointer.y);
}

TWinControl* TTreeView::DragTargetAt(int x, int y, POINT& targetPoint) const
{
    if (!HandleAllocated()) return nullptr;
    POINT screen{x, y};
    ::ClientToScreen(HandleIfAllocated(), &screen);
    TWinControl* target = FindControl(WindowFromPoint(screen));
    if (!target || !target->HandleAllocated()) return nullptr;
    targetPoint = screen;
    ::ScreenToClient(target->HandleIfAllocated(), &targetPoint);
    return target;
}

void TTreeView::LeaveDragTarget()
{
    HWND wnd = std::exchange(FDragTargetWnd, nullptr);
    TWinControl* target = FromHandle(wnd);
    if (!target) return;
    POINT pointer{};
    GetCursorPos(&pointer);
    ::ScreenToClient(wnd, &pointer);
    target->DragOver(this, pointer.x, pointer.y, dsDragLeave);
    if (IsWindow(wnd)) UpdateWindow(wnd);
}

void TTreeView::DragMoveTo(int x, int y)
{
    TFreeWatch watch(this);
    POINT targetPoint{};
    TWinControl* target = DragTargetAt(x, y, targetPoint);
    HWND targetWnd = target ? target->HandleIfAllocated() : nullptr;
    if (FDragImage) FDragImage->Show(false);
    TDragState state = dsDragMove;
    if (targetWnd != FDragTargetWnd) {
        LeaveDragTarget();
        if (watch.Freed()) return;
        FDragTargetWnd = targetWnd;
        state = dsDragEnter;
    }
    bool accepted = target && target->DragOver(this, targetPoint.x, targetPoint.y, state);
    if (watch.Freed()) return;
    // The target shows its answer (a drop highlight) before the picture goes back on top.
    if (targetWnd) UpdateWindow(targetWnd);
    if (FDragImage) {
        FDragImage->MoveTo(POINT{x, y});
        FDragImage->Show(true);
    }
    SetCursor(LoadCursorW(nullptr, accepted ? IDC_ARROW : IDC_NO));
}

void TTreeView::FinishDrag(bool drop, int x, int y)
{
    if (!Dragging()) return;
    TFreeWatch watch(this);
    POINT targetPoint{};
    TWinControl* target = drop ? DragTargetAt(x, y, targetPoint) : nullptr;
    bool accepted = target && target->DragOver(this, targetPoint.x, targetPoint.y, dsDragMove);
    if (watch.Freed()) return;
    if (FDragImage) FDragImage->Show(false);
    if (target && target->HandleIfAllocated() != FDragTargetWnd) FDragTargetWnd = target->HandleIfAllocated();
    LeaveDragTarget();
    if (watch.Freed()) return;
    FDragImage.reset();
    FDragging = false;
    FEndingDrag = true;
    if (HandleAllocated() && GetCapture() == HandleIfAllocated()) ReleaseCapture();
    FEndingDrag = false;
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    if (accepted) {
        target->DragDrop(this, targetPoint.x, targetPoint.y);
        if (watch.Freed()) return;
    }
    DoEndDrag(accepted ? target : nullptr, x, y);
}

bool TTreeView::DragOver(TObject* Source, int X, int Y, TDragState State)
{
    TFreeWatch watch(this);
    bool accept = TWinControl::DragOver(Source, X, Y, State);
    if (watch.Freed()) return false;
    SetDropTarget(accept && State != dsDragLeave ? GetNodeAt(X, Y) : nullptr);
    return accept;
}

TTreeNode* TTreeView::DropTarget() const
{
    if (!HandleAllocated()) return nullptr;
    return NodeFromItem(reinterpret_cast<HTREEITEM>(SendToControl(TVM_GETNEXTITEM, TVGN_DROPHILITE, 0)));
}

void TTreeView::SetDropTarget(TTreeNode* node)
{
    if (!HandleAllocated() || node == DropTarget()) return;
    SendToControl(TVM_SELECTITEM, TVGN_DROPHILITE, reinterpret_cast<LPARAM>(node ? node->FItem : nullptr));
}

bool TTreeView::WantsKey(WORD key) const { return key == VK_ESCAPE && Dragging(); }
