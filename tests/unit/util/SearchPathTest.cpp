// The folders of the search path and the program extensions, read as the system reads them.
#include "util/SearchPath.h"

#include <gtest/gtest.h>

namespace {

// Blanks, quotes and closing backslashes come off an entry, but a drive root keeps its one.
// c:\TOOLS counts as the C:\Tools before it, so case does not make a second folder. A %X% left
// unexpanded is dropped like . and bin.
TEST(SearchPath, FoldersInTheirOrderOnceEachAndNeverRelative)
{
    struct Case {
        const wchar_t* Path;
        std::vector<std::wstring> Folders;
    } cases[] = {
        {L"C:\\windows\\system32;C:\\windows;C:\\windows\\system32\\wbem",
         {L"C:\\windows\\system32", L"C:\\windows", L"C:\\windows\\system32\\wbem"}},
        {L" \"C:\\Program Files\\Git\\cmd\" ;;C:\\Tools\\\\;c:\\TOOLS;C:\\", 
         {L"C:\\Program Files\\Git\\cmd", L"C:\\Tools", L"C:\\"}},
        {L".;bin;\\\\server\\share\\bin;%X%", {L"\\\\server\\share\\bin"}},
        {L"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(SearchPathFolders(c.Path), c.Folders) << testing::PrintToString(c.Path);
}

TEST(SearchPath, ExtensionsInTheirOrderOrTheSystemsDefault)
{
    EXPECT_EQ(ProgramExtensionsOf(L".com;.exe; .BAT ;.cmd;.vbs"),
              (std::vector<std::wstring>{L".com", L".exe", L".BAT", L".cmd", L".vbs"}));
    const std::vector<std::wstring> standard{L".COM", L".EXE", L".BAT", L".CMD"};
    EXPECT_EQ(ProgramExtensionsOf(L""), standard);
    // Neither exe without its dot nor a lone dot counts, so nothing usable is left and the default
    // list comes back.
    EXPECT_EQ(ProgramExtensionsOf(L"exe;;."), standard);
    EXPECT_EQ(ProgramExtensionsOf(L".ps1;a.b\\c"), std::vector<std::wstring>{L".ps1"});
}

}  // namespace
