#pragma once
// Shortening of a path for a narrow column: leading folder names give way to "..", one at a
// time from the left, until the text fits or only the last name is left.
#include "win/Graphics.h"

#include <string>

// The path (without one trailing backslash) with folder names after the first "\" replaced by
// ".." from left to right while it is wider than maxWidth in the canvas's font. A path without
// a backslash is never shortened, and the result may still be too wide.
std::wstring FitPathToWidth(TCanvas& canvas, const std::wstring& path, int maxWidth);
