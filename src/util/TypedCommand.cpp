#include "util/TypedCommand.h"

#include "win/Component.h"

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

std::wstring Trimmed(const std::wstring& text)
{
    size_t first = 0, last = text.size();
    while (first < last && IsBlank(text[first])) ++first;
    while (last > first && IsBlank(text[last - 1])) --last;
    return text.substr(first, last - first);
}

bool IsAsciiLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

bool StartsWithAscii(const std::wstring& text, const std::wstring& start)
{
    return text.size() >= start.size() && SameTextAscii(text.substr(0, start.size()), start);
}

// The text without the double quotes that enclose all of it; as it is otherwise.
std::wstring Unquoted(const std::wstring& text)
{
    if (text.size() >= 2 && text.front() == L'"' && text.back() == L'"' &&
        text.find(L'"', 1) == text.size() - 1)
        return text.substr(1, text.size() - 2);
    return text;
}

bool IsPathLike(const std::wstring& name) { return name.find_first_of(L"\\/:") != std::wstring::npos; }

// The program that a path names: the file itself, or the file with one of the program
// extensions added when the path has none of them.
std::wstring ProgramAtPath(const std::wstring& path, const TCommandContext& context)
{
    using Kind = TCommandContext::TPathKind;
    const Kind kind = context.KindOf(path);
    if (kind == Kind::File || kind == Kind::Unchecked) return path;
    if (kind == Kind::Folder || HasExtensionOf(path, context.ProgramExtensions())) return {};
    for (const std::wstring& extension : context.ProgramExtensions())
        if (context.KindOf(path + extension) == Kind::File) return path + extension;
    return {};
}

TTypedCommand Command(TCommandKind kind, std::wstring file, std::wstring parameters = {})
{
    return TTypedCommand{kind, std::move(file), std::move(parameters)};
}

TTypedCommand AsAddress(const std::wstring& text, const TCommandContext& context)
{
    if (text.find_first_of(L" \t") == std::wstring::npos && StartsWithAscii(text, L"www.") && text.size() > 4)
        return Command(TCommandKind::Address, L"http://" + text);
    const std::wstring scheme = AddressScheme(text);
    if (!scheme.empty() && text.size() > scheme.size() + 1 && context.IsAddressScheme(scheme))
        return Command(TCommandKind::Address, text);
    return {};
}

TTypedCommand AsPath(const std::wstring& text, const TCommandContext& context)
{
    const std::wstring path = context.Expand(Unquoted(text));
    switch (context.KindOf(path)) {
    case TCommandContext::TPathKind::File:
    case TCommandContext::TPathKind::Unchecked: return Command(TCommandKind::Document, path);
    case TCommandContext::TPathKind::Folder: return Command(TCommandKind::Folder, path);
    case TCommandContext::TPathKind::None: break;
    }
    return {};
}

TTypedCommand AsProgram(const std::wstring& text, const TCommandContext& context)
{
    std::wstring name, rest;
    if (text.front() == L'"') {
        const size_t close = text.find(L'"', 1);
        if (close == std::wstring::npos) return {};
        name = text.substr(1, close - 1);
        rest = text.substr(close + 1);
        // "a"b is no program followed by arguments.
        if (!rest.empty() && !IsBlank(rest.front())) return {};
    } else {
        const size_t blank = text.find_first_of(L" \t");
        name = text.substr(0, blank);
        if (blank != std::wstring::npos) rest = text.substr(blank);
    }
    size_t start = 0;
    while (start < rest.size() && IsBlank(rest[start])) ++start;
    std::wstring parameters = rest.substr(start);
    name = context.Expand(name);
    if (name.empty()) return {};
    const std::wstring program = IsPathLike(name) ? ProgramAtPath(name, context) : context.FindProgram(name);
    if (program.empty()) return {};
    return Command(TCommandKind::Program, program, std::move(parameters));
}

}  // namespace

std::wstring AddressScheme(const std::wstring& text)
{
    const size_t colon = text.find(L':');
    if (colon == std::wstring::npos || colon < 2 || !IsAsciiLetter(text[0])) return {};
    for (size_t i = 1; i < colon; ++i) {
        const wchar_t c = text[i];
        if (!IsAsciiLetter(c) && !(c >= L'0' && c <= L'9') && c != L'+' && c != L'-' && c != L'.') return {};
    }
    return text.substr(0, colon);
}

bool HasExtensionOf(const std::wstring& name, const std::vector<std::wstring>& extensions)
{
    const size_t dot = name.find_last_of(L".\\/:");
    if (dot == std::wstring::npos || name[dot] != L'.') return false;
    const std::wstring extension = name.substr(dot);
    for (const std::wstring& e : extensions)
        if (SameTextAscii(e, extension)) return true;
    return false;
}

TTypedCommand ParseTypedCommand(const std::wstring& typed, const TCommandContext& context)
{
    const std::wstring text = Trimmed(typed);
    if (text.empty()) return {};
    TTypedCommand command = AsAddress(text, context);
    if (!command.IsCommand()) command = AsPath(text, context);
    if (!command.IsCommand()) command = AsProgram(text, context);
    return command;
}
