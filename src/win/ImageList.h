#pragma once
// Image lists: either the list's own images or a shared list (such as the system's small
// icons) that the object uses and never destroys.
#include "win/Component.h"
#include "win/Graphics.h"

#include <commctrl.h>

class TImageList : public TComponent {
public:
    explicit TImageList(TComponent* AOwner);
    ~TImageList() override;

    HIMAGELIST Handle() const { return FHandle; }
    // Takes a list; with ShareImages set it is never destroyed by this object.
    void SetHandle(HIMAGELIST handle);
    bool ShareImages() const { return FShareImages; }
    void SetShareImages(bool share) { FShareImages = share; }
    TColor BkColor() const { return FBkColor; }
    void SetBkColor(TColor color);
    TColor BlendColor() const { return FBlendColor; }
    void SetBlendColor(TColor color) { FBlendColor = color; }
    int Count() const;
    int Width() const;
    int Height() const;
    // Draws image index at (x, y); nothing for an index outside the list.
    void Draw(TCanvas& canvas, int x, int y, int index, bool enabled = true);

private:
    void ReleaseHandle();
    HIMAGELIST FHandle = nullptr;
    bool FShareImages = false;
    TColor FBkColor = clNone;
    TColor FBlendColor = clNone;
};
