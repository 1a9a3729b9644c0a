#pragma once
// The form manager: the non-visual component that every form owns. It is the program's
// settings store (options, window placement and language in the registry, all below one
// process-wide key) and it links every manager of the process in one chain, so that a change
// that concerns all forms (the registry key, later the language and the user) reaches each
// of them.
#include "framework/Language.h"
#include "win/Component.h"

#include <windows.h>
#include <cstddef>
#include <cstdint>
#include <string>

class TForm;

// The program's registry key below HKEY_CURRENT_USER, without a leading backslash. Empty
// until start-up assigns it; the settings store reads it on every call.
const std::wstring& ProgramRegistryKey();
// Start-up's direct assignment: no form manager is told (none has read a setting yet).
void SetProgramRegistryKey(const std::wstring& key);
// The settings store's part of the framework's release (FinalizeFormFramework), after all
// forms: the registry key is emptied and the chain of form managers is forgotten.
void ReleaseFormManagers();

// Codes that a broadcast carries to every form manager.
enum TFormChange : int {
    fcRegistryKey = 0,
};

class TFormManager : public TComponent {
public:
    explicit TFormManager(TComponent* AOwner);
    ~TFormManager() override;

    // The process-wide key (see ProgramRegistryKey); setting a different text tells every
    // manager of the process.
    const std::wstring& RegistryKey() const { return ProgramRegistryKey(); }
    void SetRegistryKey(const std::wstring& key);

    // The chain of all managers of the process, the oldest first.
    static TFormManager* FirstManager();
    TFormManager* NextManager() const { return FNext; }
    // Hands the change code to every manager in chain order, synchronously.
    static void BroadcastChange(int ChangeID);

    // The store uses no state of the manager it is called on, only the process-wide key, so
    // its methods are static: any manager (or none) will do. Each call opens the key it needs
    // and closes it again; registry errors (a value of the wrong type or size, a refused
    // write) pass through as ERegistryException.

    // Options: values in K\Options below HKEY_CURRENT_USER (ReadOption, WriteOption) or below
    // the given root (the Ex forms). The type of Default or Value selects the registry type:
    // bool and int32 as REG_DWORD, double as an 8-byte REG_BINARY, text as REG_SZ. A missing
    // key or value reads as Default; a key that cannot be created makes a write do nothing.
    static bool ReadOption(const std::wstring& Valuename, bool Default);
    static std::int32_t ReadOption(const std::wstring& Valuename, std::int32_t Default);
    static double ReadOption(const std::wstring& Valuename, double Default);
    static std::wstring ReadOption(const std::wstring& Valuename, const std::wstring& Default);
    // A literal default must read text, not take the pointer-to-bool conversion.
    static std::wstring ReadOption(const std::wstring& Valuename, const wchar_t* Default);
    // Narrow text would otherwise be taken as a Boolean, and a null pointer as text.
    static std::wstring ReadOption(const std::wstring&, const char*) = delete;
    static std::wstring ReadOption(const std::wstring&, std::nullptr_t) = delete;

    static bool ReadOptionEx(HKEY Key, const std::wstring& Valuename, bool Default);
    static std::int32_t ReadOptionEx(HKEY Key, const std::wstring& Valuename, std::int32_t Default);
    static double ReadOptionEx(HKEY Key, const std::wstring& Valuename, double Default);
    static std::wstring ReadOptionEx(HKEY Key, const std::wstring& Valuename, const std::wstring& Default);
    static std::wstring ReadOptionEx(HKEY Key, const std::wstring& Valuename, const wchar_t* Default);
    static std::wstring ReadOptionEx(HKEY, const std::wstring&, const char*) = delete;
    static std::wstring ReadOptionEx(HKEY, const std::wstring&, std::nullptr_t) = delete;

    static void WriteOption(const std::wstring& Valuename, bool Value);
    static void WriteOption(const std::wstring& Valuename, std::int32_t Value);
    static void WriteOption(const std::wstring& Valuename, double Value);
    static void WriteOption(const std::wstring& Valuename, const std::wstring& Value);
    static void WriteOption(const std::wstring& Valuename, const wchar_t* Value);
    static void WriteOption(const std::wstring&, const char*) = delete;
    static void WriteOption(const std::wstring&, std::nullptr_t) = delete;

    static void WriteOptionEx(HKEY Key, const std::wstring& Valuename, bool Value);
    static void WriteOptionEx(HKEY Key, const std::wstring& Valuename, std::int32_t Value);
    static void WriteOptionEx(HKEY Key, const std::wstring& Valuename, double Value);
    static void WriteOptionEx(HKEY Key, const std::wstring& Valuename, const std::wstring& Value);
    static void WriteOptionEx(HKEY Key, const std::wstring& Valuename, const wchar_t* Value);
    static void WriteOptionEx(HKEY, const std::wstring&, const char*) = delete;
    static void WriteOptionEx(HKEY, const std::wstring&, std::nullptr_t) = delete;

    // Window placement: ten REG_DWORD values in K (or in its subkey Key for the Ex forms),
    // below HKEY_CURRENT_USER. Nothing happens while K is empty. Reading places the form's
    // window (creating it if need be) unless the key is missing or the stored normal
    // rectangle is empty or inverted; a missing value takes its default.
    static void ReadPlacement(TForm* Form);
    static void WritePlacement(TForm* Form);
    static void ReadPlacementEx(const std::wstring& Key, TForm* Form);
    static void WritePlacementEx(const std::wstring& Key, TForm* Form);

    // The user-interface language: "Language" in K below HKEY_CURRENT_USER, else below
    // HKEY_LOCAL_MACHINE (an administrator's default, never written); English when neither
    // holds it or K is empty.
    static TLanguage ReadLanguage();
    static void WriteLanguage(TLanguage ALanguage);

protected:
    // The manager's own handling of a broadcast change.
    virtual void HandleChange(int ChangeID);

private:
    TFormManager* FNext = nullptr;
};
