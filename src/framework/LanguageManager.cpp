/*
 * Ties the current language to a library of texts and puts those texts on forms. A switch runs in
 * a fixed order: the language is stored, the library opened, then OnChange called, so a handler
 * sees the new language and looks up texts only after the new library was requested. Without a
 * resource manager a lookup gives empty text, which the callers here take as a sign to keep the
 * caption or default.
 */
#include "framework/LanguageManager.h"

#include "framework/FormFramework.h"
#include "framework/ResourceManager.h"
#include "framework/StringResources.h"
#include "win/Form.h"

const wchar_t* LanguageLibraryFile(TLanguage language)
{
    switch (language) {
    case txGerman: return L"txger.dll";
    case txFrench: return L"txfre.dll";
    case txItalian: return L"txita.dll";
    case txSpanish: return L"txspa.dll";
    case txRussian: return L"txrus.dll";
    case txJapanese: return L"txjap.dll";
    case txChinese: return L"txchi.dll";
    case txEnglish:
    default: return L"txeng.dll";
    }
}

TLanguage TLanguageManager::Language() const { return CurrentLanguage(); }

void TLanguageManager::SetLanguage(TLanguage Value)
{
    // As the new value is stored before OnChange runs, a handler that sets the same language again
    // returns here instead of recursing.
    if (Value == CurrentLanguage()) return;
    SetCurrentLanguage(Value);
    if (TResourceManager* resources = ResourceManager()) resources->OpenResourceDll(LanguageLibraryFile(Value));
    if (OnChange) OnChange(this);
}

std::wstring TLanguageManager::GetResString(std::int32_t ResID) const
{
    TResourceManager* resources = ResourceManager();
    return resources ? resources->GetResourceStr(ResID) : std::wstring();
}

void TLanguageManager::SetStringResources(TForm* Form) const
{
    if (!Form) return;
    if (Form->Tag() > 0) {
        const std::wstring caption = GetResString(static_cast<std::int32_t>(Form->Tag()));
        if (!caption.empty()) Form->SetCaption(caption);
    }
    for (int i = 0; i < Form->ComponentCount(); ++i) {
        TComponent* component = Form->Components(i);
        if (component->Tag() <= 0) continue;
        const auto id = static_cast<std::int32_t>(component->Tag());
        const std::wstring text = GetResString(id);
        if (!text.empty()) ApplyTagText(component, TResourceText{id, text});
    }
}

std::wstring GetResStringDef(std::int32_t ResID, const std::wstring& Default)
{
    TResourceManager* resources = ResourceManager();
    const std::wstring text = resources ? resources->GetResourceStr(ResID) : std::wstring();
    // An entry that exists but is empty cannot be told from a missing one; both give Default.
    return text.empty() ? Default : text;
}
