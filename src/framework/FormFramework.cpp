#include "framework/FormFramework.h"

#include "framework/FormManager.h"
#include "framework/LanguageManager.h"
#include "framework/ResourceManager.h"

namespace {
TLanguage TheLanguage = txEnglish;
TResourceManager* TheResourceManager = nullptr;
TLanguageManager* TheLanguageManager = nullptr;
}  // namespace

TLanguage CurrentLanguage() { return TheLanguage; }

void SetCurrentLanguage(TLanguage language) { TheLanguage = language; }

TResourceManager* ResourceManager() { return TheResourceManager; }

TLanguageManager* LanguageManager() { return TheLanguageManager; }

void InitializeFormFramework()
{
    // A second set-up replaces the first rather than leaking it.
    if (TheResourceManager || TheLanguageManager) FinalizeFormFramework();

    TheLanguage = txEnglish;
    TheResourceManager = new TResourceManager;
    TheResourceManager->OpenResourceDll(LanguageLibraryFile(TheLanguage));

    TheLanguageManager = new TLanguageManager;
    // The user manager (current user and levels) is created here, after the language manager.

    // The settings store's registry key and the chain of form managers start empty: nothing
    // has set them before the first form.
}

void FinalizeFormFramework()
{
    ReleaseFormManagers();
    // The user manager is freed here, before the language manager.
    delete TheLanguageManager;
    TheLanguageManager = nullptr;
    delete TheResourceManager;
    TheResourceManager = nullptr;
    TheLanguage = txEnglish;
}
