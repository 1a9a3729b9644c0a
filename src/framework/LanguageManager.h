#pragma once
// The framework's current language and the lookups of user-interface texts that the rest of
// the framework uses. The process-wide instances live between the framework's set-up and
// release (FormFramework.h).
#include "framework/Language.h"
#include "win/Component.h"

#include <cstdint>
#include <string>

class TForm;

// The language library of a language: "txeng.dll", "txger.dll", "txfre.dll", "txita.dll",
// "txspa.dll", "txrus.dll", "txjap.dll", "txchi.dll"; any other value gives "txeng.dll".
const wchar_t* LanguageLibraryFile(TLanguage language);

class TLanguageManager : public TObject {
public:
    // The process-wide current language.
    TLanguage Language() const;
    // A different language is stored, its library opened on the process-wide resource manager
    // and OnChange called; the current language again does nothing at all.
    void SetLanguage(TLanguage Value);
    // The text of ResID from the process-wide resource manager; empty when there is none.
    std::wstring GetResString(std::int32_t ResID) const;
    // Applies texts by Tag: the form's caption from its own Tag, then every component of the
    // form with a Tag above 0 whose text is not empty, through the tag-based rows of
    // StringResources.cpp (captions of buttons, graphic buttons, labels and menu items).
    // Components of other classes keep their texts.
    void SetStringResources(TForm* Form) const;

    TNotifyEvent OnChange;
};

// The text of ResID from the process-wide resource manager, or Default when that is empty
// (also when no library is loaded or the framework is not set up).
std::wstring GetResStringDef(std::int32_t ResID, const std::wstring& Default);
