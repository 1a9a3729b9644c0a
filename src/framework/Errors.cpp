#include "framework/Errors.h"

#include <windows.h>

void TLibraryError::MakeError(bool iserr, std::int32_t errcode)
{
    SetNumber(0);
    if (iserr) SetNumber(errcode);
}

std::wstring TLibraryError::ErrorInfo(std::int32_t errcode)
{
    if (errcode == 0) return std::wstring();
    // Unsigned, so that the most negative number has an absolute value too; string resources
    // have 16-bit identifiers, so a larger one names none.
    const std::uint32_t id = errcode < 0 ? 0u - static_cast<std::uint32_t>(errcode) : static_cast<std::uint32_t>(errcode);
    if (id > 0xFFFF) return std::wstring();
    const wchar_t* text = nullptr;
    // With a buffer size of 0 the loader hands out a pointer to the resource itself.
    const int length = LoadStringW(GetModuleHandleW(nullptr), id, reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || !text) return std::wstring();
    return std::wstring(text, static_cast<std::size_t>(length));
}

std::wstring TLibraryError::LastErrorInfo() { return ErrorInfo(Number()); }
