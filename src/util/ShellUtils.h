#pragma once
// Path, folder and shell-icon helpers, and a message-pumping pause.
#include <windows.h>
#include <cstdint>
#include <string>

// The characters that a file name may not contain, in this order: \ / : * ? " < > |
extern const wchar_t InvalidFileNameChars[10];

// Waits until more than ms milliseconds have passed, handling the program's messages meanwhile
// (through the application object; before there is one it only waits).
void Delay(uint32_t ms);

// The path with "\" appended unless it already ends in one ("" gives "\").
std::wstring AddBackslash(const std::wstring& path);
// The path without one trailing "\", except for a drive root ("C:\") and "\\".
std::wstring RemoveBackslash(const std::wstring& path);
// The path in the form that reaches the file system: a path of MAX_PATH characters or more in
// its extended form ("\\?\C:\..." or "\\?\UNC\..."), any other as it is.
std::wstring ExtendedPath(const std::wstring& path);
// Whether the path names an existing directory, or an existing file that is no directory;
// symbolic links and junctions are followed (a dangling one names nothing), and paths longer
// than MAX_PATH are asked for in their extended form.
bool FolderExists(const std::wstring& path);
bool FileExists(const std::wstring& path);
// Whether the name holds none of InvalidFileNameChars (an empty name is valid).
bool IsValidFileName(const std::wstring& name);
// The name with every one of InvalidFileNameChars removed.
std::wstring RemoveInvalidChars(const std::wstring& name);

// What the icon lookups answer when the shell cannot tell (no such object, for one). It is
// no image of the list: drawing it draws nothing, where the list's first image would show a
// wrong icon. (Tree and list views read -1 as "ask me later": give them I_IMAGENONE instead.)
constexpr int NoIconIndex = -1;

// Index of the path's icon in the system image list (SHGetFileInfo, the object looked up on
// disk); extraFlags is SHGFI_SMALLICON or 0. NoIconIndex for an empty path and when the shell
// cannot tell.
int SysIconIndex(const std::wstring& path, UINT extraFlags);
// The same for the open look of the item (SHGFI_OPENICON).
int SysOpenIconIndex(const std::wstring& path, UINT extraFlags);
// Index of the path's small icon in the system image list.
int SmallIconIndex(const std::wstring& path);
// Whether the folder holds a visible subfolder whose name does not begin with ".".
bool HasSubfolders(const std::wstring& folder);
// The text with its environment variables (%NAME%) expanded; unknown ones stay as they are.
std::wstring ExpandedText(const std::wstring& text);
// The Windows folder; raises EOSError when the system cannot tell.
std::wstring WindowsFolder();

class TImageList;
// A new image list object bound to the system's small-icon list (asked for through the
// Windows folder): it shares the images and never destroys them, and draws them transparently
// (no background or blend colour). The caller frees the object.
TImageList* NewSystemSmallImageList();
