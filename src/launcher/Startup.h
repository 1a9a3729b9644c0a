#pragma once
// The frame around the launcher's one modal run: start-up in two phases, the options with
// their clamps, the write-back, and the exit sequence.
#include <windows.h>
#include <cstdint>
#include <string>

// Names of the options below the program's key, subkey "Options".
extern const wchar_t* const OptionFolderIndex;  // "ShellStartMenuFolderIndex"
extern const wchar_t* const OptionFolderSize;   // "ShellStartMenuFolderSize"
extern const wchar_t* const OptionAddMenuSelection;  // "AddMenuSelection"

// Above 1 gives 1, below 0 gives 0.
std::int32_t ClampFolderIndex(std::int32_t stored);
// Into 8..12, then an odd value one lower: 9 gives 8, 11 gives 10.
std::int32_t ClampFolderSize(std::int32_t stored);
// The tree's root identifier for a folder index: "rfPrograms" for 0, else "rfCommonPrograms".
std::wstring RootForFolderIndex(std::int32_t index);

// Removes the program's taskbar button: gives the owner window the tool-window style (hidden
// while it changes) unless it already has it.
void HideTaskbarButton(HWND owner);

// Phase A: data folder and the user's own folder (with the files taken over from the data
// folder), system image list, link list, launcher window (not shown).
void StartupPhaseA();
// Phase B: registry key, taskbar button, title, options, tree root, the modal run, and the
// write-back. Skipped when phase A ended with StartupOk false.
void StartupPhaseB();
// Saves what the search learnt, frees the windows, saves and frees the link list, frees the
// image list, and removes what cut-off writes left (RemoveLeftTemporaryFiles). Nothing is saved
// when StartupOk is false (the data folder failed its probe).
void ExitSequence();
// Removes what writes of the program's files (links.dat and the user's two) left beside them
// when they were cut off a day or more ago. Where nobody waits for it: at the end of a one-shot
// run, at the start of a launcher that stays. Nothing when start-up was abandoned.
void RemoveLeftTemporaryFiles();

// The same steps apart, for a launcher that stays between its runs (Resident): it prepares the
// program once, begins every run as a start does, and writes at the end of every run what the
// one-shot program writes at its end.
//
// The steps of phase B before the options: registry key, taskbar button, title.
void PrepareProgram();
// The options read and clamped, and the tree's root set from them.
void ReadOptions();
// The options written back through the launcher window's form manager.
void WriteBackOptions();
// End of a run: everything that a run leaves behind is written, the options and links.dat.
void EndOfRun();
// End of the process: frees the windows, the link list and the image list; writes nothing.
void EndOfProcess();
// The whole program: phase A, phase B, exit sequence. Returns the exit code. Runs inside the
// framework's set-up and release (TFormFrameworkScope).
int RunLauncherProgram();
