#pragma once
// Image lists: either the list's own images or a shared list (such as the system's small
// icons) that the object uses and never destroys.
#include "win/Component.h"
#include "win/Graphics.h"
#include "win/PictureStrip.h"

#include <commctrl.h>
#include <cstdint>
#include <memory>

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
    void Draw(HDC dc, int x, int y, int index, bool enabled = true);

    // A list that draws its pictures itself keeps a copy of each picture given to AddPicture
    // and blends it, where the system list's drawing costs about a millisecond a picture under
    // Wine. A control showing such a list may draw the pictures through Draw instead of leaving
    // them to the system list. Set before pictures are added.
    bool DrawsItself() const { return FDrawsItself; }
    void SetDrawsItself(bool value) { FDrawsItself = value; }
    // Adds a picture of the list's size (0xAARRGGBB with straight alpha, top row first); its
    // index, or -1 when the list could not take it.
    int AddPicture(const std::uint32_t* argb);

private:
    void ReleaseHandle();
    HIMAGELIST FHandle = nullptr;
    bool FShareImages = false;
    bool FDrawsItself = false;
    std::unique_ptr<TPictureStrip> FCopies;  // index for index with the list, as far as it goes
    TColor FBkColor = clNone;
    TColor FBlendColor = clNone;
};
