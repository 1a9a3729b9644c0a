#pragma once
// A text typed into the launcher read as a command, as the system's run box reads one:
//   - an address: a text that begins with a scheme that the machine knows ("http:", "https:",
//     "mailto:", ...), or with "www." (opened as "http://www....");
//   - a path of a file or a folder, with or without enclosing double quotes, environment
//     variables expanded; a UNC path or a path on a network drive is taken as it is, unchecked;
//   - a program followed by its arguments: by its path (its extension may be left off, as on
//     the search path), or by its bare name as found on the search path or among the programs
//     registered by name (App Paths); in double quotes when it holds blanks. The arguments are
//     what follows the blanks after the program, unchanged (their environment variables too:
//     the program expands them or not, as from the run box).
// A name without a folder is never looked for in the current folder. Anything else is no
// command (a text of words that name no program, a path that does not exist, a folder with
// arguments).
#include <string>
#include <vector>

enum class TCommandKind { None, Document, Folder, Address, Program };

struct TTypedCommand {
    TCommandKind Kind = TCommandKind::None;
    // What the shell opens: a full path, or an address.
    std::wstring File;
    // For a program: its arguments as typed; empty for anything else.
    std::wstring Parameters;
    bool IsCommand() const { return Kind != TCommandKind::None; }
};

// What reading a command needs to know of the machine.
class TCommandContext {
public:
    enum class TPathKind { None, File, Folder, Unchecked };
    // The text with its environment variables (%NAME%) expanded.
    virtual std::wstring Expand(const std::wstring& text) const = 0;
    // What a full path names: a file, a folder, nothing; Unchecked for a path that is not asked
    // (a network path, whose server may not answer). A path without a drive or server (a bare
    // name, a relative path) names nothing.
    virtual TPathKind KindOf(const std::wstring& path) const = 0;
    // The full path of the program that a bare name (with or without its extension) starts: on
    // the search path, else registered by name; empty when there is none.
    virtual std::wstring FindProgram(const std::wstring& name) const = 0;
    // Whether a scheme (the letters before the colon, as typed) is one that the machine opens.
    virtual bool IsAddressScheme(const std::wstring& scheme) const = 0;
    // The extensions that make a file a program (PATHEXT), each with its dot, in their order.
    virtual const std::vector<std::wstring>& ProgramExtensions() const = 0;

protected:
    ~TCommandContext() = default;
};

TTypedCommand ParseTypedCommand(const std::wstring& text, const TCommandContext& context);

// The scheme of an address: the letters, digits, "+", "-" and "." before the first colon, at
// least two of them and the first a letter (so that "C:" is none); empty when there is none.
std::wstring AddressScheme(const std::wstring& text);
// Whether the extension (with its dot) is one of the list's, ASCII letter case ignored.
bool HasExtensionOf(const std::wstring& name, const std::vector<std::wstring>& extensions);
