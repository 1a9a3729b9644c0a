#pragma once
// The run dialog program: its name and registry key, its share of the system's small icons,
// the place of its history file, and the program's run from start to end.
#include "util/ShellUtils.h"  // FileExists: the one rule for what counts as an existing file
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

// The folder part of a path: up to and including its last "\" or ":"; empty without one.
std::wstring ExtractFilePath(const std::wstring& path);

// The program from its start to its end, inside the application object: the image list, the
// registry key and title, the dialog and its message loop. Returns the exit code.
int RunDialogProgram();
