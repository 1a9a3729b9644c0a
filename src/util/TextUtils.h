#pragma once
// Text helpers shared by both programs. Positions are 1-based, as the callers count them.
#include "win/StringList.h"

#include <cstdint>
#include <string>

// Text before the first "|"; the whole text when there is none.
std::wstring TextBeforeBar(const std::wstring& text);
// Text after the first "|" to the end; empty when there is none ("a|b|c" gives "b|c").
std::wstring TextAfterBar(const std::wstring& text);
// Text before the first separator; the whole text when there is none.
std::wstring TextBeforeChar(const std::wstring& text, wchar_t separator);
// Text after the first separator to the end; empty when there is none.
std::wstring TextAfterChar(const std::wstring& text, wchar_t separator);
// Splits "name=value" at the first "=": true when there is one. Without one, name is the
// whole text and value is empty.
bool SplitNameValue(const std::wstring& text, std::wstring& name, std::wstring& value);

// Turns any text into one that converts to an integer: blanks and control characters trimmed,
// only ASCII digits and a leading sign kept, "0" for nothing left (" 12a3 " gives "123").
std::wstring CleanIntText(const std::wstring& text);
// Shortest form of the value with at most 15 significant digits and the given decimal
// separator; no process-wide format setting is read or changed. Plain notation from 0.00001
// up to 15 digits before the separator, otherwise mantissa and exponent ("1E15", "1,5E-7");
// "INF", "-INF" and "NAN" for the values that are no numbers.
std::wstring FloatToTextSep(wchar_t separator, long double value);

// Fills the list with the parts of the text between separators (the list is cleared first):
// a leading separator gives an empty first item, a trailing one no empty last item, an empty
// text an empty list.
void SplitText(const std::wstring& text, const std::wstring& separator, TStrings& list);
// Position of the first occurrence of sought at or after start (1-based); 0 when none. A start
// below 1 searches from the beginning; an empty sought text is never found.
int PosFrom(int start, const std::wstring& text, const std::wstring& sought);

int IfInt(bool condition, int whenTrue, int whenFalse);
std::wstring IfStr(bool condition, const std::wstring& whenTrue, const std::wstring& whenFalse);

// Cuts the text into maximal runs of ASCII digits and of other characters ("file12b003" gives
// "file", "12", "b", "003"); the list is cleared first.
void SplitNumberRuns(const std::wstring& text, TStrings& list);
// Natural order: digit runs compare by value, other runs by ordinal comparison with the ASCII
// letters folded; negative, 0 or positive. Runs beyond the shorter text's runs are ignored.
// Digit runs of any length compare by value (leading zeros aside, the longer run is larger).
int NaturalCompare(const std::wstring& a, const std::wstring& b);
