#pragma once
// The picture of a dragged tree node, shared by the tree view and its drag handling.
#include <windows.h>
#include <commctrl.h>

// The picture of a dragged node that follows the pointer over the tree's window. The picture
// is drawn over the window's content: it is taken away while the window draws anew. Owns the
// image list that holds the picture.
class TTreeDragImage {
public:
    TTreeDragImage(HWND tree, HIMAGELIST images, POINT hotspot, POINT client);
    ~TTreeDragImage();
    TTreeDragImage(const TTreeDragImage&) = delete;
    TTreeDragImage& operator=(const TTreeDragImage&) = delete;

    void MoveTo(POINT client);
    void Show(bool show) { ImageList_DragShowNolock(show); }

    // The node's icon (imageWidth wide, 0 for a tree without images) and label as the window
    // shows them, where the control makes no picture itself.
    static HIMAGELIST OfRow(HWND tree, const RECT& label, int imageWidth);
    // Where the pointer holds the picture: at the point of the node where the drag began. The
    // picture shows the node's icon and label and ends where the label ends.
    static POINT Hotspot(const RECT& label, HIMAGELIST images, POINT pointer);

private:
    // The drag functions place the picture relative to the window's corner, frame included.
    POINT ToWindow(POINT client) const;

    HWND FTree;
    HIMAGELIST FImages;
};
