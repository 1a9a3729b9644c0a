#include "util/TextUtils.h"

#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

bool IsAsciiDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

wchar_t FoldAsciiUpper(wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - (L'a' - L'A')) : c; }

}  // namespace

std::wstring TextBeforeChar(const std::wstring& text, wchar_t separator)
{
    size_t p = text.find(separator);
    return p == std::wstring::npos ? text : text.substr(0, p);
}

std::wstring TextAfterChar(const std::wstring& text, wchar_t separator)
{
    size_t p = text.find(separator);
    return p == std::wstring::npos ? std::wstring() : text.substr(p + 1);
}

std::wstring TextBeforeBar(const std::wstring& text) { return TextBeforeChar(text, L'|'); }

std::wstring TextAfterBar(const std::wstring& text) { return TextAfterChar(text, L'|'); }

bool SplitNameValue(const std::wstring& text, std::wstring& name, std::wstring& value)
{
    size_t p = text.find(L'=');
    if (p == std::wstring::npos) {
        name = text;
        value.clear();
        return false;
    }
    // Copy before assigning: the caller may pass the text itself as name or value.
    std::wstring before = text.substr(0, p), after = text.substr(p + 1);
    name = std::move(before);
    value = std::move(after);
    return true;
}

std::wstring CleanIntText(const std::wstring& text)
{
    size_t first = 0, last = text.size();
    while (first < last && text[first] <= L' ') ++first;
    while (last > first && text[last - 1] <= L' ') --last;

    // Deleting a character moves the next one into its place, so a sign survives exactly when
    // nothing has been kept before it.
    std::wstring result;
    for (size_t i = first; i < last; ++i) {
        wchar_t c = text[i];
        if (IsAsciiDigit(c) || ((c == L'+' || c == L'-') && result.empty())) result += c;
    }
    if (result.empty() || result == L"+" || result == L"-") return L"0";
    return result;
}

// General format with 15 significant digits: the value is rounded to 15 significant digits and
// trailing zeros are dropped. With the decimal exponent e of the rounded value (d.ddd x 10^e),
// plain notation is used for -5 <= e < 15, that is for magnitudes from 0.00001 up to 15 digits
// before the separator; anything else is written as mantissa, "E", an optional "-" and the
// exponent without leading zeros ("1E20", "1.5E-7"). Zero of either sign gives "0"; infinities
// and NaN give "INF", "-INF" and "NAN".
std::wstring FloatToTextSep(wchar_t separator, long double value)
{
    if (std::isnan(value)) return L"NAN";
    if (value == 0) return L"0";
    bool negative = value < 0;
    if (negative) value = -value;
    if (std::isinf(value)) return negative ? L"-INF" : L"INF";

    // "d.ddddddddddddddde+XX", correctly rounded by the MinGW formatter (the system's own knows
    // no 80-bit values); the character between the digits is skipped, whatever the C locale
    // makes of it.
    char buffer[64];
    __mingw_snprintf(buffer, sizeof(buffer), "%.14Le", value);
    std::string scientific(buffer);
    size_t ePos = scientific.find('e');
    std::string digits;
    for (size_t i = 0; i < ePos; ++i)
        if (scientific[i] >= '0' && scientific[i] <= '9') digits += scientific[i];
    int exponent = std::atoi(scientific.c_str() + ePos + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int count = static_cast<int>(digits.size());

    std::wstring result = negative ? L"-" : L"";
    if (exponent >= -5 && exponent < 15) {
        if (exponent < 0) {
            result += L'0';
            result += separator;
            result.append(static_cast<size_t>(-exponent - 1), L'0');
            result.append(digits.begin(), digits.end());
        } else {
            for (int i = 0; i <= exponent; ++i) result += i < count ? static_cast<wchar_t>(digits[i]) : L'0';
            if (count > exponent + 1) {
                result += separator;
                result.append(digits.begin() + exponent + 1, digits.end());
            }
        }
    } else {
        result += static_cast<wchar_t>(digits[0]);
        if (count > 1) {
            result += separator;
            result.append(digits.begin() + 1, digits.end());
        }
        result += L'E';
        if (exponent < 0) result += L'-';
        std::string e = std::to_string(exponent < 0 ? -exponent : exponent);
        result.append(e.begin(), e.end());
    }
    return result;
}

int PosFrom(int start, const std::wstring& text, const std::wstring& sought)
{
    // An empty sought text is never found: SplitText would otherwise never end.
    if (sought.empty()) return 0;
    if (start < 1) start = 1;
    if (static_cast<size_t>(start) > text.size()) return 0;
    size_t p = text.find(sought, static_cast<size_t>(start - 1));
    return p == std::wstring::npos ? 0 : static_cast<int>(p) + 1;
}

void SplitText(const std::wstring& text, const std::wstring& separator, TStrings& list)
{
    list.Clear();
    const int length = static_cast<int>(text.size());
    int last = 0;
    int p = PosFrom(1, text, separator);
    while (p > 0) {
        // With overlapping separators the item may end before it starts: it is added empty.
        int count = p - 1 - last;
        list.Add(count > 0 ? text.substr(static_cast<size_t>(last), static_cast<size_t>(count)) : std::wstring());
        last = p + static_cast<int>(separator.size()) - 1;
        p = PosFrom(p + 1, text, separator);
    }
    if (last < length) list.Add(text.substr(static_cast<size_t>(last)));
}

int IfInt(bool condition, int whenTrue, int whenFalse) { return condition ? whenTrue : whenFalse; }

std::wstring IfStr(bool condition, const std::wstring& whenTrue, const std::wstring& whenFalse)
{
    return condition ? whenTrue : whenFalse;
}

void SplitNumberRuns(const std::wstring& text, TStrings& list)
{
    list.Clear();
    size_t start = 0;
    for (size_t i = 1; i <= text.size(); ++i) {
        if (i == text.size() || IsAsciiDigit(text[i]) != IsAsciiDigit(text[start])) {
            list.Add(text.substr(start, i - start));
            start = i;
        }
    }
}

namespace {

// Digit runs compare by value. Comparing them as digit strings (leading zeros dropped, the
// longer one is larger, equal lengths compare digit by digit) gives the same answer as reading
// them as integers wherever that is possible, and still orders runs of any length. The runs are
// [ia, ea) of a and [ib, eb) of b.
int CompareDigitRuns(const std::wstring& a, size_t ia, size_t ea, const std::wstring& b, size_t ib, size_t eb)
{
    while (ia < ea && a[ia] == L'0') ++ia;
    while (ib < eb && b[ib] == L'0') ++ib;
    if (ea - ia != eb - ib) return ea - ia < eb - ib ? -1 : 1;
    for (; ia < ea; ++ia, ++ib)
        if (a[ia] != b[ib]) return a[ia] < b[ib] ? -1 : 1;
    return 0;
}

// Ordinal comparison with only the ASCII letters folded (to upper case, so "_" sorts after the
// letters); gives the difference of the first differing characters or of the lengths.
int CompareTextAscii(const std::wstring& a, size_t ia, size_t ea, const std::wstring& b, size_t ib, size_t eb)
{
    const size_t la = ea - ia, lb = eb - ib, n = la < lb ? la : lb;
    for (size_t k = 0; k < n; ++k) {
        int d = static_cast<int>(FoldAsciiUpper(a[ia + k])) - static_cast<int>(FoldAsciiUpper(b[ib + k]));
        if (d != 0) return d;
    }
    return static_cast<int>(la) - static_cast<int>(lb);
}

// The end of the run that starts at i: digits or other characters, as SplitNumberRuns cuts.
size_t RunEnd(const std::wstring& text, size_t i)
{
    const bool digit = IsAsciiDigit(text[i]);
    while (i < text.size() && IsAsciiDigit(text[i]) == digit) ++i;
    return i;
}

}  // namespace

int NaturalCompare(const std::wstring& a, const std::wstring& b)
{
    // The runs of SplitNumberRuns, walked in place: sorting calls this often.
    size_t ia = 0, ib = 0;
    while (ia < a.size() && ib < b.size()) {
        const size_t ea = RunEnd(a, ia), eb = RunEnd(b, ib);
        const bool numA = IsAsciiDigit(a[ia]), numB = IsAsciiDigit(b[ib]);
        int result;
        if (numA && numB)
            result = CompareDigitRuns(a, ia, ea, b, ib, eb);
        else if (numA || numB)
            result = numA ? -1 : 1;
        else
            result = CompareTextAscii(a, ia, ea, b, ib, eb);
        if (result != 0) return result;
        ia = ea;
        ib = eb;
    }
    return 0;
}
