#include "rundialog/Placeholder.h"

namespace {
// Opaque pixel values as the bitmap stores them: 0xAARRGGBB.
constexpr uint32_t Frame = 0xFF405070;
constexpr uint32_t TitleBar = 0xFF2864D2;
constexpr uint32_t TitleButton = 0xFFE8EEF8;
constexpr uint32_t SidePane = 0xFFD6E4F5;
constexpr uint32_t Page = 0xFFFFFFFF;
constexpr uint32_t TextLine = 0xFF969696;
constexpr int Size = 16;
}  // namespace

void DrawProgramPlaceholder(TBitmap& bitmap)
{
    bitmap.SetSize(Size, Size);
    // Every pixel is opaque, so the picture looks the same whether a list honours the alpha
    // channel or not.
    const int textEnds[] = {13, 11, 13, 10};
    for (int y = 0; y < Size; ++y) {
        uint32_t* row = bitmap.ScanLine(y);
        for (int x = 0; x < Size; ++x) {
            uint32_t p;
            if (x == 0 || y == 0 || x == Size - 1 || y == Size - 1) p = Frame;
            else if (y <= 3) p = (x == 12 || x == 13) && y == 2 ? TitleButton : TitleBar;
            else if (x <= 4) p = SidePane;
            else if (y >= 6 && y <= 12 && y % 2 == 0 && x >= 6 && x <= textEnds[(y - 6) / 2]) p = TextLine;
            else p = Page;
            row[x] = p;
        }
    }
}

HIMAGELIST CreatePlaceholderImageList()
{
    HIMAGELIST list = ImageList_Create(Size, Size, ILC_COLOR32, 1, 0);
    if (!list) return nullptr;
    TBitmap picture;
    DrawProgramPlaceholder(picture);
    GdiFlush();
    ImageList_Add(list, picture.Handle(), nullptr);
    return list;
}
