#pragma once
// Editing of the Programs folder from the launcher: the shell's file operations that move or
// delete one item (the shell asks its own questions and shows its own errors), and where a
// drop in the program tree or a new folder goes. The launcher window's handlers for dragging,
// "Ordner erstellen", "Löschen", "Öffnen..." and the choice of the Programs folder build on these.
#include <windows.h>

#include <cstdint>
#include <string>

class TShellFolder;

// One path as the shell's file operations take a list of paths: the path, one NUL, and the
// NUL that ends the list.
std::wstring ShellPathList(const std::wstring& path);
// Moves one file or folder (FO_MOVE) with the caller's flags; true when the shell reports
// success and that no operation was aborted.
bool ShellMove(HWND owner, const std::wstring& source, const std::wstring& destination, std::uint16_t flags);
// Deletes one file or folder (FO_DELETE) with the caller's flags; true as for ShellMove.
bool ShellDelete(HWND owner, const std::wstring& path, std::uint16_t flags);

// The folder part of a path: up to and including its last "\" or ":".
std::wstring FolderPartOf(const std::wstring& path);
// The name part of a path: what follows its last "\" or ":".
std::wstring NamePartOf(const std::wstring& path);

// What a drop of one item of the program tree on another moves where.
struct TDropMove {
    std::wstring Source;       // the dragged item, without a trailing backslash
    std::wstring Destination;  // a dragged entry's new path; the folder a dragged folder goes into
};
// The move that a drop of the dragged item on the target item asks for: an entry goes into the
// target folder, or into the folder that holds the target entry, under its own name; a folder
// goes into that folder. False when the drop must not reach the shell: the dragged item is the
// tree's root (the whole Programs folder), an item has no file-system path, or a folder would
// go into itself or into a folder below itself.
bool PlanDropMove(const TShellFolder& dragged, bool draggedIsRoot, const TShellFolder& target, TDropMove& move);

// Whether a typed new-folder name creates anything: not empty once blanks and control
// characters are trimmed, and a plain name (none of the characters a file name cannot hold, so
// that it names a folder of the data folder and no other place).
bool UsableFolderName(const std::wstring& typed);
