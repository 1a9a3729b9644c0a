// Texts typed into the launcher read as commands, as the run box reads them, against a machine
// of the test's own: a few files and folders, programs on the search path and one registered
// by a name other than its file's.
#include "util/TypedCommand.h"

#include "win/Component.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    return text;
}

class FixtureMachine : public TCommandContext {
public:
    std::set<std::wstring> Files{L"c:\\notes.txt", L"c:\\program files\\x\\y.exe", L"c:\\windows\\notepad.exe",
                                 L"c:\\windows\\system32\\cmd.exe", L"c:\\tools\\zq-registered.exe",
                                 L"c:\\users\\me\\my notes.txt"};
    std::set<std::wstring> Folders{L"c:\\windows", L"c:\\program files", L"c:\\users\\me"};
    // Bare names (without and with the extension) of what the search path and App Paths start.
    std::map<std::wstring, std::wstring> Programs{
        {L"notepad", L"C:\\windows\\notepad.exe"},  {L"notepad.exe", L"C:\\windows\\notepad.exe"},
        {L"cmd", L"C:\\windows\\system32\\cmd.exe"}, {L"cmd.exe", L"C:\\windows\\system32\\cmd.exe"},
        {L"zqreg", L"C:\\Tools\\zq-registered.exe"}, {L"zqreg.exe", L"C:\\Tools\\zq-registered.exe"},
    };
    std::vector<std::wstring> Extensions{L".COM", L".EXE", L".BAT", L".CMD"};

    std::wstring Expand(const std::wstring& text) const override
    {
        std::wstring out = text;
        for (const auto& [name, value] : std::map<std::wstring, std::wstring>{
                 {L"%WINDIR%", L"C:\\windows"}, {L"%windir%", L"C:\\windows"}, {L"%USERPROFILE%", L"C:\\Users\\me"}})
            for (size_t p; (p = out.find(name)) != std::wstring::npos;) out.replace(p, name.size(), value);
        return out;
    }
    TPathKind KindOf(const std::wstring& path) const override
    {
        if (path.rfind(L"\\\\", 0) == 0) return TPathKind::Unchecked;
        if (path.size() < 3 || path[1] != L':' || path[2] != L'\\') return TPathKind::None;
        const std::wstring key = Lower(path);
        if (Files.count(key)) return TPathKind::File;
        if (Folders.count(key)) return TPathKind::Folder;
        return TPathKind::None;
    }
    std::wstring FindProgram(const std::wstring& name) const override
    {
        auto found = Programs.find(Lower(name));
        return found == Programs.end() ? std::wstring() : found->second;
    }
    bool IsAddressScheme(const std::wstring& scheme) const override
    {
        const std::wstring s = Lower(scheme);
        return s == L"http" || s == L"https" || s == L"mailto";
    }
    const std::vector<std::wstring>& ProgramExtensions() const override { return Extensions; }
};

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

TEST(TypedCommand, EachKindOfCommandOpensWhatTheRunBoxWouldWithTheArgumentsUnchanged)
{
    const FixtureMachine machine;
    struct Case {
        const wchar_t* Typed;
        TCommandKind Kind;
        const wchar_t* File;
        const wchar_t* Parameters;
    } cases[] = {
        // Paths of a file or folder, quoted or not, with their environment variables expanded.
        {L"C:\\notes.txt", TCommandKind::Document, L"C:\\notes.txt", L""},
        {L"  \"C:\\Users\\me\\My Notes.txt\"  ", TCommandKind::Document, L"C:\\Users\\me\\My Notes.txt", L""},
        {L"C:\\Users\\me\\My Notes.txt", TCommandKind::Document, L"C:\\Users\\me\\My Notes.txt", L""},
        {L"C:\\windows", TCommandKind::Folder, L"C:\\windows", L""},
        {L"%WINDIR%", TCommandKind::Folder, L"C:\\windows", L""},
        {L"\"%USERPROFILE%\\my notes.txt\"", TCommandKind::Document, L"C:\\Users\\me\\my notes.txt", L""},
        {L"\\\\server\\share\\folder", TCommandKind::Document, L"\\\\server\\share\\folder", L""},
        // Addresses.
        {L"https://example.com/a b", TCommandKind::Address, L"https://example.com/a b", L""},
        {L"MAILTO:someone@example.com", TCommandKind::Address, L"MAILTO:someone@example.com", L""},
        {L"www.example.com", TCommandKind::Address, L"http://www.example.com", L""},
        // Programs by path (the extension as the list of program extensions writes it), with
        // their arguments as typed.
        {L"\"C:\\Program Files\\x\\y.exe\" -a b", TCommandKind::Program, L"C:\\Program Files\\x\\y.exe", L"-a b"},
        {L"\"C:\\Program Files\\x\\y.exe\"", TCommandKind::Document, L"C:\\Program Files\\x\\y.exe", L""},
        {L"C:\\windows\\notepad C:\\notes.txt", TCommandKind::Program, L"C:\\windows\\notepad.EXE", L"C:\\notes.txt"},
        {L"%windir%\\system32\\cmd.exe /c  \"a  b\"", TCommandKind::Program, L"C:\\windows\\system32\\cmd.exe",
         L"/c  \"a  b\""},
        // Programs by name, on the search path or registered, and their arguments unchanged.
        {L"notepad C:\\notes.txt", TCommandKind::Program, L"C:\\windows\\notepad.exe", L"C:\\notes.txt"},
        {L"cmd /k dir", TCommandKind::Program, L"C:\\windows\\system32\\cmd.exe", L"/k dir"},
        {L"CMD.EXE", TCommandKind::Program, L"C:\\windows\\system32\\cmd.exe", L""},
        {L"cmd /k echo %WINDIR%", TCommandKind::Program, L"C:\\windows\\system32\\cmd.exe", L"/k echo %WINDIR%"},
        {L"zqreg", TCommandKind::Program, L"C:\\Tools\\zq-registered.exe", L""},
        {L"\"notepad\"\tx", TCommandKind::Program, L"C:\\windows\\notepad.exe", L"x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.Typed));
        const TTypedCommand command = ParseTypedCommand(c.Typed, machine);
        EXPECT_EQ(command.Kind, c.Kind);
        EXPECT_EQ(command.File, c.File);
        EXPECT_EQ(command.Parameters, c.Parameters);
    }
}

TEST(TypedCommand, TextsThatNameNothingToStartAreNoCommands)
{
    const FixtureMachine machine;
    for (const wchar_t* typed : {
             L"", L"   ", L"zq rechner", L"programm 12", L"notepa",
             L"C:\\nope.txt",                     // no such file
             L"C:\\Program Files\\x\\y.exe -a",   // blanks in an unquoted path
             L"\"C:\\Program Files\\x\\y.exe -a", // an unclosed quote
             L"\"notepad\"x",                     // no blank after the quote
             L"C:\\windows /s",                   // a folder with arguments
             L"C:\\notes",                        // no program extension makes it one
             L"foo:bar", L"c:", L"h:x",           // no scheme the machine knows; a drive
             L"www.", L"www.a b",
             L"notes.txt",                        // never looked for in the current folder
         }) {
        SCOPED_TRACE(Narrow(typed));
        const TTypedCommand command = ParseTypedCommand(typed, machine);
        EXPECT_FALSE(command.IsCommand()) << Narrow(command.File);
    }
}

TEST(TypedCommand, SchemesAndExtensions)
{
    EXPECT_EQ(AddressScheme(L"https://x"), L"https");
    EXPECT_EQ(AddressScheme(L"ms-settings:display"), L"ms-settings");
    EXPECT_EQ(AddressScheme(L"C:\\x"), L"");
    EXPECT_EQ(AddressScheme(L"1ab:x"), L"");
    EXPECT_EQ(AddressScheme(L"a b:x"), L"");
    const std::vector<std::wstring> extensions{L".COM", L".EXE"};
    EXPECT_TRUE(HasExtensionOf(L"C:\\a\\b.exe", extensions));
    EXPECT_TRUE(HasExtensionOf(L"b.Com", extensions));
    EXPECT_FALSE(HasExtensionOf(L"C:\\a.exe\\b", extensions));
    EXPECT_FALSE(HasExtensionOf(L"b.exe.txt", extensions));
    EXPECT_FALSE(HasExtensionOf(L"bexe", extensions));
}

}  // namespace
