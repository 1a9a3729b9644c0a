#pragma once
// The user-interface languages of the framework and the codes they are stored under: the
// Windows primary language identifier of each language.
#include <cstdint>

enum TLanguage { txEnglish, txGerman, txFrench, txItalian, txSpanish, txRussian, txJapanese, txChinese };

// The stored code of a language; a value outside the enumeration counts as English.
inline std::int32_t LanguageCode(TLanguage language)
{
    switch (language) {
    case txGerman: return 7;     // LANG_GERMAN
    case txFrench: return 12;    // LANG_FRENCH
    case txItalian: return 16;   // LANG_ITALIAN
    case txSpanish: return 10;   // LANG_SPANISH
    case txRussian: return 25;   // LANG_RUSSIAN
    case txJapanese: return 17;  // LANG_JAPANESE
    case txChinese: return 4;    // LANG_CHINESE
    case txEnglish:
    default: return 9;  // LANG_ENGLISH
    }
}

// The language of a stored code. Only the bare primary identifiers are known: a full locale
// identifier such as 1033 is not taken apart and, like every other unknown code, gives English.
inline TLanguage LanguageFromCode(std::int32_t code)
{
    switch (code) {
    case 7: return txGerman;
    case 12: return txFrench;
    case 16: return txItalian;
    case 10: return txSpanish;
    case 25: return txRussian;
    case 17: return txJapanese;
    case 4: return txChinese;
    default: return txEnglish;
    }
}
