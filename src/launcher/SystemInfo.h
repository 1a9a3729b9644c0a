#pragma once
// What the launcher shows about the machine: user, computer and its own version.
#include <string>

// The logged-on user's name; raises the operating-system error when the system cannot tell.
std::wstring WindowsUserName();
// The computer's name; raises the operating-system error when the system cannot tell.
std::wstring WindowsComputerName();
// "major.minor.release.build" from the file's version resource; empty without one.
std::wstring FileVersionText(const std::wstring& path);
