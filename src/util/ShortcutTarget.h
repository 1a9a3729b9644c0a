#pragma once
// What a shortcut file (.lnk, the shell's link format) starts, read from its bytes without the
// shell: a link is a header, the target's item ID list, the target's path as it was when the
// link was made (its volume's local path and a suffix), some texts and extra blocks, one of which
// may hold the target as a path with environment variables ("%windir%\system32\cmd.exe"). A link
// names its target by the first of these that it holds: the expandable path, the local path, the
// item ID list. A file that is no link (another header, cut short, offsets outside it) names none.
#include <cstddef>
#include <string>

struct TShortcutTarget {
    // The target's path: with its environment variables still in it when Expandable.
    std::wstring Path;
    bool Expandable = false;
    // Where the link names no path: its target's item ID list, the two-byte end included, to be
    // given to the shell as an absolute item ID list.
    std::string IdList;
};

// Reads the target from the bytes of a link file; false when they are no link or name none.
bool ReadShortcutTarget(const std::string& bytes, TShortcutTarget& target);

// Shortcut files are small: a larger file is not read as one.
constexpr std::size_t MaxShortcutFileSize = 64 * 1024;
