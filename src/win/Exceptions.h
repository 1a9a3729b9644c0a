#pragma once
// Exceptions of the platform layer. Every error that the forms and the library raise derives
// from Exception and carries a UTF-16 message; the application object shows the message when
// an exception escapes an event handler, and the program goes on.
#include <windows.h>
#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(std::wstring message);
    const std::wstring& Message() const noexcept { return FMessage; }
    // Narrow form for std::exception users; non-ASCII characters become '?'.
    const char* what() const noexcept override { return FNarrow.c_str(); }

private:
    std::wstring FMessage;
    std::string FNarrow;
};

// A text that is not a number ("'%s' ist kein gültiger Integerwert").
class EConvertError : public Exception { using Exception::Exception; };
// An index outside a list ("Listenindex außerhalb des gültigen Bereichs (%d)").
class EListError : public Exception { using Exception::Exception; };
// A registry value that cannot be read or written (three texts, see Registry.h).
class ERegistryException : public Exception { using Exception::Exception; };
// An operation that the object's state does not allow (a visible window made modal, ...).
class EInvalidOperation : public Exception { using Exception::Exception; };

// A failed system call, with the Windows error code and the system's text for it.
class EOSError : public Exception {
public:
    EOSError(DWORD code, std::wstring message);
    DWORD ErrorCode() const noexcept { return FErrorCode; }

private:
    DWORD FErrorCode;
};

// printf-style formatting of a message text with wide arguments.
std::wstring FormatText(const wchar_t* format, ...);

// Raise the operating-system error for GetLastError() (or for the given code).
[[noreturn]] void RaiseLastOSError();
[[noreturn]] void RaiseOSError(DWORD code);

// Conversions that raise EConvertError as the platform's string-to-integer conversion does.
int StrToInt(const std::wstring& text);
bool TryStrToInt(const std::wstring& text, int& value);
// Raise the list index error for an index.
[[noreturn]] void RaiseListIndexError(long long index);
