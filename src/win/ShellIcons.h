#pragma once
// The shell's small icons: its image list and the index of an item's picture in it.
#include <windows.h>
#include <commctrl.h>
#include <shtypes.h>

// The system's small-icon image list (shared: never destroyed by its users).
HIMAGELIST SystemSmallImages();
// The size of that list's pictures; 16 x 16 when there is no list.
SIZE SystemSmallIconSize();
// The index of the item's small icon in that list; -1 when the shell has none.
int SmallIconIndex(PCIDLIST_ABSOLUTE item);
