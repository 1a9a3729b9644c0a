#pragma once
// The launcher's pictures, drawn in code: the user picture and the two menu-button glyphs,
// each on a magenta background that is drawn transparent.
#include "win/Graphics.h"

constexpr TColor PictureKeyColor = clFuchsia;  // magenta: red 255, green 0, blue 255

// 64 x 64: a person's bust in blue.
void DrawUserPicture(TBitmap& bitmap);
// 16 x 16: a blue arrow pointing up (the quick-link menu).
void DrawArrowGlyph(TBitmap& bitmap);
// 16 x 16: three blue dots in a row (the link manager).
void DrawDotsGlyph(TBitmap& bitmap);
