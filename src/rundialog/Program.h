#pragma once
// The run dialog program: its name and registry key, its share of the system's small icons,
// the place of its history file, and the program's run from start to end.
#include <string>

class TImageList;

extern const std::wstring MakerName;   // "Corvalin"
extern const std::wstring AppName;     // "Tessaly"
extern const std::wstring AppVersion;  // "1.0"

// The system's small icons, shared, never destroyed; exists while the program runs.
extern TImageList* SystemImageList;
void CreateSystemImageList();
void FreeSystemImageList();

// runfiles.dat in the folder of the running program file.
std::wstring RunFilesPath();

// Whether the exact text names an existing file (not a folder); links are followed.
bool FileExists(const std::wstring& path);
// The folder part of a path: up to and including its last "\" or ":"; empty without one.
std::wstring ExtractFilePath(const std::wstring& path);

// The program from its start to its end, inside the application object: the image list, the
// registry key and title, the dialog and its message loop. Returns the exit code.
int RunDialogProgram();
