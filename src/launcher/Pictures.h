#pragma once
// The launcher's pictures, drawn in code: the user picture and the two menu-button glyphs,
// each on a magenta background that is drawn transparent.
#include "win/Graphics.h"

constexpr TColor PictureKeyColor = clFuchsia;  // magenta: red 255, green 0, blue 255

// Each picture is designed at the size given and drawn at `size` pixels square (the design
// size scaled to the screen's density), the background staying exactly the key colour.

// 64 x 64: a person's bust in blue.
void DrawUserPicture(TBitmap& bitmap, int size = 64);
// 16 x 16: a blue arrow pointing up (the quick-link menu).
void DrawArrowGlyph(TBitmap& bitmap, int size = 16);
// 16 x 16: three blue dots in a row (the link manager).
void DrawDotsGlyph(TBitmap& bitmap, int size = 16);
