// The switch that starts the resident launcher among the arguments of a command line.
#include "util/CommandLine.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, ASwitchIsFoundOnlyAsAWholeArgumentAfterTheProgramsName)
{
    struct Case {
        const wchar_t* Line;
        bool Resident;
    } cases[] = {
        {L"orbelle.exe /resident", true},
        {L"\"C:\\Program Files\\Orbelle\\orbelle.exe\" /resident", true},
        {L"orbelle.exe -RESIDENT", true},
        {L"orbelle.exe /unbekannt /Resident", true},
        {L"orbelle.exe \"/resident\"", true},
        {L"orbelle.exe", false},
        {L"", false},
        {L"orbelle.exe /residentx", false},
        {L"orbelle.exe resident", false},
        {L"orbelle.exe /resident:1", false},
        {L"orbelle.exe //resident", false},
        // The program's own name is no argument, whatever it is called.
        {L"/resident", false},
        {L"\"C:\\a /resident\\orbelle.exe\"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.Line, c.Line + wcslen(c.Line)));
        EXPECT_EQ(HasSwitch(c.Line, L"resident"), c.Resident);
    }
}

TEST(CommandLine, ArgumentsAreSplitAsTheSystemSplitsThem)
{
    EXPECT_EQ(CommandLineArguments(L"a.exe  \"b c\" d\\\"e"), (std::vector<std::wstring>{L"a.exe", L"b c", L"d\"e"}));
    EXPECT_TRUE(CommandLineArguments(L"   ").empty());
}

}  // namespace
