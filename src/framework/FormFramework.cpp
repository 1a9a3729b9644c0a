#include "framework/FormFramework.h"

#include "framework/FormManager.h"
#include "framework/LanguageManager.h"
#include "framework/ResourceManager.h"
#include "framework/UserManager.h"

namespace {
TLanguage TheLanguage = txEnglish;
TResourceManager* TheResourceManager = nullptr;
TLanguageManager* TheLanguageManager = nullptr;
TUserManager* TheUserManager = nullptr;
}  // namespace

TLanguage CurrentLanguage() { return TheLanguage; }

void SetCurrentLanguage(TLanguage language) { TheLanguage = language; }

TResourceManager* ResourceManager() { return TheResourceManager; }

TLanguageManager* LanguageManager() { return TheLanguageManager; }

TUserManager* UserManager() { return TheUserManager; }

void InitializeFormFramework()
{
    // A second set-up replaces the first rather than leaking it.
    if (TheResourceManager || TheLanguageManager || TheUserManager) FinalizeFormFramework();

    TheLanguage = txEnglish;
    TheResourceManager = new TResourceManager;
    TheResourceManager->OpenResourceDll(LanguageLibraryFile(TheLanguage));

    TheLanguageManager = new TLanguageManager;
    ResetCurrentUser();
    TheUserManager = new TUserManager;

    // The settings store's registry key and the chain of form managers start empty: nothing
    // has set them before the first form.
}

void FinalizeFormFramework()
{
    ReleaseFormManagers();
    delete TheUserManager;
    TheUserManager = nullptr;
    ResetCurrentUser();
    delete TheLanguageManager;
    TheLanguageManager = nullptr;
    delete TheResourceManager;
    TheResourceManager = nullptr;
    TheLanguage = txEnglish;
}
