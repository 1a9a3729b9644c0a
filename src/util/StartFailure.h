#pragma once
// What a failed start tells the user: the system's message for the error, with the path.
#include <windows.h>

#include <string>

// The system's error number of what ShellExecute returned (a value of 32 or less is a failure,
// numbered in the shell's own way); 0 for a start that succeeded.
DWORD ErrorOfShellExecute(INT_PTR result);
// The text shown for a start of the path that failed with the error: the path, an empty line,
// and the system's message for the error (its number where the system has none).
std::wstring StartFailureText(const std::wstring& path, DWORD error);
