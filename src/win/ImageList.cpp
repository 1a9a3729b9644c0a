/*
 * Wraps a common-controls image list and can keep a parallel strip of picture copies. AddPicture
 * feeds both; Draw takes the strip where a plain picture is wanted and the system list otherwise.
 * FShareImages decides whether the handle is destroyed and its background colour touched, so set
 * it before SetHandle. Without a handle, count and sizes are 0 and nothing is drawn.
 */
#include "win/ImageList.h"

#include <cstring>

TImageList::TImageList(TComponent* AOwner) : TComponent(AOwner) {}

TImageList::~TImageList() { ReleaseHandle(); }

void TImageList::ReleaseHandle()
{
    if (FHandle && !FShareImages) ImageList_Destroy(FHandle);
    FHandle = nullptr;
}

void TImageList::SetHandle(HIMAGELIST handle)
{
    // Handing in the list already held must not reach ReleaseHandle, which could destroy it.
    if (handle == FHandle) return;
    ReleaseHandle();
    // The copies match the old list index for index, so they cannot outlive it.
    FCopies.reset();
    FHandle = handle;
    // A shared list keeps its own background colour: changing it would change the system's.
    if (FHandle && !FShareImages) ImageList_SetBkColor(FHandle, FBkColor == clNone ? CLR_NONE : ColorToRGB(FBkColor));
}

void TImageList::SetBkColor(TColor color)
{
    FBkColor = color;
    if (FHandle && !FShareImages) ImageList_SetBkColor(FHandle, color == clNone ? CLR_NONE : ColorToRGB(color));
}

int TImageList::Count() const { return FHandle ? ImageList_GetImageCount(FHandle) : 0; }

int TImageList::Width() const
{
    int cx = 0, cy = 0;
    if (FHandle) ImageList_GetIconSize(FHandle, &cx, &cy);
    return cx;
}

int TImageList::Height() const
{
    int cx = 0, cy = 0;
    if (FHandle) ImageList_GetIconSize(FHandle, &cx, &cy);
    return cy;
}

int TImageList::AddPicture(const std::uint32_t* argb)
{
    const int cx = Width(), cy = Height();
    if (!FHandle || !argb || cx <= 0 || cy <= 0) return -1;
    BITMAPINFO bi = TopDownBitmapInfo(cx, cy);
    void* bits = nullptr;
    UniqueBitmap picture(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!picture || !bits) return -1;
    std::memcpy(bits, argb, static_cast<size_t>(cx) * static_cast<size_t>(cy) * sizeof(std::uint32_t));
    GdiFlush();
    // The list copies the pixels, so the temporary bitmap can be deleted on return.
    const int index = ImageList_Add(FHandle, picture.get(), nullptr);
    if (index < 0 || !FDrawsItself) return index;
    // If three pictures were added before FDrawsItself was set, the next gets index 3 while the
    // strip holds 0, so no copy is kept.
    if (!FCopies) FCopies = std::make_unique<TPictureStrip>(cx, cy);
    // A copy that cannot stand at the list's index is not kept: that picture and the ones after
    // it are drawn by the system list.
    if (FCopies->Count() == index) FCopies->Add(argb);
    return index;
}

void TImageList::Draw(TCanvas& canvas, int x, int y, int index, bool enabled) { Draw(canvas.Handle(), x, y, index, enabled); }

void TImageList::Draw(HDC dc, int x, int y, int index, bool enabled)
{
    if (!FHandle || index < 0) return;
    // Disabled pictures and those with a background or blend colour go to the system list, as do
    // indexes beyond the strip.
    if (enabled && FCopies && index < FCopies->Count() && FBkColor == clNone && FBlendColor == clNone) {
        FCopies->Draw(dc, index, x, y);
        return;
    }
    if (index >= Count()) return;
    IMAGELISTDRAWPARAMS p{};
    p.cbSize = sizeof(p);
    p.himl = FHandle;
    p.i = index;
    p.hdcDst = dc;
    p.x = x;
    p.y = y;
    p.rgbBk = FBkColor == clNone ? CLR_NONE : ColorToRGB(FBkColor);
    p.rgbFg = FBlendColor == clNone ? CLR_NONE : ColorToRGB(FBlendColor);
    p.fStyle = enabled ? ILD_TRANSPARENT : (ILD_TRANSPARENT | ILD_BLEND50);
    ImageList_DrawIndirect(&p);
}
