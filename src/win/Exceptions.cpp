#include "win/Exceptions.h"

#include <climits>
#include <cstdarg>
#include <cwchar>
#include <vector>

namespace {
std::string Narrow(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}
}  // namespace

Exception::Exception(std::wstring message) : FMessage(std::move(message)), FNarrow(Narrow(FMessage)) {}

EOSError::EOSError(DWORD code, std::wstring message) : Exception(std::move(message)), FErrorCode(code) {}

std::wstring FormatText(const wchar_t* format, ...)
{
    std::vector<wchar_t> buffer(256);
    for (;;) {
        va_list args;
        va_start(args, format);
        int n = std::vswprintf(buffer.data(), buffer.size(), format, args);
        va_end(args);
        if (n >= 0 && static_cast<size_t>(n) < buffer.size()) return std::wstring(buffer.data(), n);
        buffer.resize(buffer.size() * 2);
        if (buffer.size() > (1u << 24)) return std::wstring(format);
    }
}

void RaiseOSError(DWORD code)
{
    std::wstring text;
    if (code != 0) {
        wchar_t* buffer = nullptr;
        DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                     FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
        if (n && buffer) {
            text.assign(buffer, n);
            while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
                text.pop_back();
        }
        if (buffer) LocalFree(buffer);
        throw EOSError(code, FormatText(L"Systemfehler. Code: %lu.\r\n%ls", static_cast<unsigned long>(code),
                                        text.c_str()));
    }
    throw EOSError(0, L"Ein Aufruf einer Betriebssystemfunktion ist fehlgeschlagen");
}

void RaiseLastOSError() { RaiseOSError(GetLastError()); }

bool TryStrToInt(const std::wstring& text, int& value)
{
    // Decimal with optional sign and surrounding blanks, or hexadecimal with "$" or "0x".
    size_t i = 0, n = text.size();
    while (i < n && text[i] == L' ') ++i;
    while (n > i && text[n - 1] == L' ') --n;
    bool negative = false;
    if (i < n && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
    int base = 10;
    if (i < n && text[i] == L'$') { base = 16; ++i; }
    else if (i + 1 < n && text[i] == L'0' && (text[i + 1] == L'x' || text[i + 1] == L'X')) { base = 16; i += 2; }
    if (i >= n) return false;
    long long v = 0;
    for (; i < n; ++i) {
        wchar_t c = text[i];
        int d;
        if (c >= L'0' && c <= L'9') d = c - L'0';
        else if (base == 16 && c >= L'a' && c <= L'f') d = c - L'a' + 10;
        else if (base == 16 && c >= L'A' && c <= L'F') d = c - L'A' + 10;
        else return false;
        v = v * base + d;
        if (v > 0xFFFFFFFFLL) return false;
    }
    if (base == 10) {
        if (negative) v = -v;
        if (v < INT_MIN || v > INT_MAX) return false;
        value = static_cast<int>(v);
    } else {
        // Hexadecimal texts give the 32-bit pattern, as the platform does.
        unsigned u = static_cast<unsigned>(v);
        value = negative ? -static_cast<int>(u) : static_cast<int>(u);
    }
    return true;
}

int StrToInt(const std::wstring& text)
{
    int value = 0;
    if (!TryStrToInt(text, value))
        throw EConvertError(FormatText(L"'%ls' ist kein gültiger Integerwert", text.c_str()));
    return value;
}

void RaiseListIndexError(long long index)
{
    throw EListError(FormatText(L"Listenindex außerhalb des gültigen Bereichs (%lld)", index));
}
