#include "win/ImageList.h"

TImageList::TImageList(TComponent* AOwner) : TComponent(AOwner) {}

TImageList::~TImageList() { ReleaseHandle(); }

void TImageList::ReleaseHandle()
{
    if (FHandle && !FShareImages) ImageList_Destroy(FHandle);
    FHandle = nullptr;
}

void TImageList::SetHandle(HIMAGELIST handle)
{
    if (handle == FHandle) return;
    ReleaseHandle();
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

void TImageList::Draw(TCanvas& canvas, int x, int y, int index, bool enabled)
{
    if (!FHandle || index < 0 || index >= Count()) return;
    IMAGELISTDRAWPARAMS p{};
    p.cbSize = sizeof(p);
    p.himl = FHandle;
    p.i = index;
    p.hdcDst = canvas.Handle();
    p.x = x;
    p.y = y;
    p.rgbBk = FBkColor == clNone ? CLR_NONE : ColorToRGB(FBkColor);
    p.rgbFg = FBlendColor == clNone ? CLR_NONE : ColorToRGB(FBlendColor);
    p.fStyle = enabled ? ILD_TRANSPARENT : (ILD_TRANSPARENT | ILD_BLEND50);
    ImageList_DrawIndirect(&p);
}
