#pragma once
// The program-wide state of the start menu program: one set per process.
#include <windows.h>

#include <cstdint>
#include <string>

class TImageList;
class TStringList;
class TMainForm;
class TForm;

extern const std::wstring MakerName;   // "Corvalin": in the registry key and the data folder path
extern const std::wstring AppName;     // "Orbelle"
extern const std::wstring AppVersion;  // "1.0"

extern std::wstring DataFolder;     // ends in a backslash once start-up has set it
extern std::wstring UserFolder;     // the user's own folder (UserFolder.h); empty while there is none
extern bool StartupOk;              // false once the user abandoned the choice of a data folder
extern std::int32_t FolderIndex;    // 0: the current user's Programs folder, 1: all users'
extern std::int32_t FolderSize;     // tree font size in points: 8, 10 or 12 after start-up
extern bool AddMenuSelection;       // programs started from the tree join the quick links
extern bool LeftDown;               // the left button went down on the tree and has not come up
extern POINT DownPoint;             // tree client coordinates of the last press on the tree

extern TImageList* SystemImageList;  // the system's small icons, shared, never destroyed
extern TStringList* LinkList;        // quick links: name, TAB, path
extern TMainForm* MainForm;          // the launcher window
extern TForm* FolderForm;            // the new-folder dialog, created on first use
extern TForm* LinkForm;              // the link manager, created on first use

// Puts every value back to its state before start-up (the objects must have been freed).
void ResetProgramState();
