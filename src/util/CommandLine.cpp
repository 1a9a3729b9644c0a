/*
 * Splits a command line with the shell's parser and searches the result for a switch.
 */
#include "util/CommandLine.h"

#include "win/Component.h"

#include <windows.h>
#include <shellapi.h>

std::vector<std::wstring> CommandLineArguments(const std::wstring& commandLine)
{
    std::vector<std::wstring> arguments;
    // An empty line would give the running program's own name.
    if (commandLine.find_first_not_of(L" \t") == std::wstring::npos) return arguments;
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(commandLine.c_str(), &count);
    if (!argv) return arguments;
    for (int i = 0; i < count; ++i) arguments.emplace_back(argv[i]);
    // One block holds the pointers and the strings, so it goes only after the copies are made.
    LocalFree(argv);
    return arguments;
}

bool HasSwitch(const std::wstring& commandLine, const std::wstring& name)
{
    const std::vector<std::wstring> arguments = CommandLineArguments(commandLine);
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::wstring& a = arguments[i];
        // The length is tested first, so a[0] exists when read. For the name quiet, /QUIET matches
        // but /quiet:1 does not.
        if (a.size() == name.size() + 1 && (a[0] == L'/' || a[0] == L'-') && SameTextAscii(a.substr(1), name)) return true;
    }
    return false;
}
