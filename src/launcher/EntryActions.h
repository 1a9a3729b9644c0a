#pragma once
// What the launcher does with an entry beside opening it: start it with administrator rights,
// run a typed command, open a shell item, open the folder that holds it with it selected, show
// its properties, and tell the user of a start that failed. Everything that leaves the process
// goes through the side-effect table.
#include <windows.h>

#include <string>

// Starts the path (in double quotes) with the shell's verb ("open", "runas"), its parameters
// (none when empty) and working folder (none when empty), SW_SHOW; the system's error number of
// what the shell answered, 0 when it started.
DWORD StartQuoted(HWND owner, const wchar_t* verb, const std::wstring& path, const std::wstring& parameters,
                  const std::wstring& directory);
// Runs a typed command as the run box does: a path in double quotes, an address as it is, the
// arguments as typed, in the user's own folder.
DWORD RunCommand(HWND owner, bool elevated, const std::wstring& file, bool address, const std::wstring& parameters);
// Opens a shell item by its absolute item ID list (its default verb, as a double click on it).
DWORD OpenShellItem(HWND owner, const std::string& itemIdList);
// Opens Explorer at the folder of what the path starts (a shortcut's target, where it names one;
// the file itself otherwise), with that file selected.
void OpenFileLocation(HWND owner, const std::wstring& path);
// Asks the shell for the properties of the file or folder (its own window).
void ShowFileProperties(HWND owner, const std::wstring& path);
// Tells the user that the start of the path failed with the error (StartFailureText).
void ShowStartFailure(HWND owner, const std::wstring& path, DWORD error);
// The user's own folder (the profile), where a typed command runs; empty when unknown.
std::wstring UserProfileFolder();
