#include "launcher/DataFolder.h"

#include "launcher/Globals.h"
#include "util/ShellUtils.h"
#include "win/Application.h"

void ResolveDataFolder()
{
    std::wstring program = ProgramFileName();
    size_t slash = program.find_last_of(L'\\');
    DataFolder = AddBackslash(slash == std::wstring::npos ? std::wstring() : program.substr(0, slash));
}
