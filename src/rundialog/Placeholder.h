#pragma once
// The picture shown for a path that the shell has no icon for: a generic program window
// (blue title bar, pale side pane, lines of text), 16 by 16 pixels, drawn in code.
#include "win/Graphics.h"

#include <commctrl.h>

// Draws the picture, every pixel opaque.
void DrawProgramPlaceholder(TBitmap& bitmap);
// A new 32-bit image list of 16 x 16 holding the picture as its image 0.
HIMAGELIST CreatePlaceholderImageList();
