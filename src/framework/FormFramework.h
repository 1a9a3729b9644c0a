#pragma once
// The framework's process-wide state and its set-up and release, which each program wraps
// around everything else it does (before the first form exists, after the last is freed).
//
// Set-up, in this order: the current language (English) and the resource manager with that
// language's library opened; the language manager and the user manager (with the initial
// user, an administrator); the settings store's registry key and the chain of form managers
// start empty. Release runs the same steps in reverse order.
#include "framework/Language.h"

class TResourceManager;
class TLanguageManager;
class TUserManager;

// The current language of the process: English until the language manager changes it.
TLanguage CurrentLanguage();
void SetCurrentLanguage(TLanguage language);
// The process-wide managers; null outside the framework's set-up and release.
TResourceManager* ResourceManager();
TLanguageManager* LanguageManager();
TUserManager* UserManager();

void InitializeFormFramework();
void FinalizeFormFramework();

// Sets the framework up for its lifetime. A program creates one before its application object,
// so that the framework is released after every form that the application object owns.
class TFormFrameworkScope {
public:
    TFormFrameworkScope() { InitializeFormFramework(); }
    ~TFormFrameworkScope() { FinalizeFormFramework(); }
    TFormFrameworkScope(const TFormFrameworkScope&) = delete;
    TFormFrameworkScope& operator=(const TFormFrameworkScope&) = delete;
};
