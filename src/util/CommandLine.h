#pragma once
// The few words that a program's command line may carry.
#include <string>
#include <vector>

// The arguments of a whole command line as the system splits it (the program's name first):
// blanks separate them, double quotes group, backslashes before a quote escape it.
std::vector<std::wstring> CommandLineArguments(const std::wstring& commandLine);
// Whether an argument after the program's name is the switch: "/name" or "-name", letter case
// ignored. Any other argument is ignored.
bool HasSwitch(const std::wstring& commandLine, const std::wstring& name);
