#pragma once
// The current user's own folder for what is private to the user or only a cache: what the
// search learnt (suchverlauf.dat) and the icon cache (icons.dat). It lies below the user's local
// application data folder, with the words of the data folder:
// "<Local AppData>\Corvalin\Orbelle\1.0\". The data folder is the machine's by default, open
// to every user of it: what one user typed and started is nobody else's. Local, not roaming:
// both describe this machine's Start menu.
//
// Earlier versions kept both files in the data folder. At start-up, what is found there is taken
// over: moved where the user's folder lacks the file, merged into the user's file where both
// exist (the uses of what the search learnt added together; the icons that the user's cache
// lacks added to it), and removed there once that is done. Only a file that this user may
// remove is taken: in a folder that the machine's users share, another user's file stays theirs.
// A file that cannot be read, or moved, now is left for the next start.
#include <string>

extern const wchar_t* const SearchHistoryFileName;  // "suchverlauf.dat"
extern const wchar_t* const IconCacheFileName;      // "icons.dat"

// The user's local application data folder (CSIDL_LOCAL_APPDATA); empty when the system has none.
std::wstring LocalAppDataFolder();
// The user's folder below the base folder given (the local application data folder), created
// with every missing folder above it; the files of the data folder (DataFolder) taken over into
// it, unless it is the data folder itself. Stored in UserFolder and returned. Empty, and nothing
// taken over, without a base or when the folder cannot be made: the two files are then kept in
// memory only, never in a folder of other users.
std::wstring ResolveUserFolder(const std::wstring& base);
// The path of the file of that name in UserFolder; empty while there is none.
std::wstring UserFilePath(const std::wstring& name);
// Takes the two files over from the old folder into the new one (both ending in a backslash),
// as described above.
void TakeOverUserFiles(const std::wstring& oldFolder, const std::wstring& newFolder);
