#pragma once
// The form manager: the non-visual component that every form owns. It is the program's
// settings store (options, window placement and language in the registry, all below one
// process-wide key). It keeps a control table for its form: per component a text identifier
// of the language library and the least privileged user level that may use it, from which it
// sets captions, hints and item texts in the current language and enables or disables
// controls for the current user. Every manager of the process is linked in one chain, so that
// a change that concerns all forms (the registry key, the language, the user) reaches each.
#include "framework/Language.h"
#include "framework/UserManager.h"
#include "win/Component.h"
#include "win/StringList.h"

#include <windows.h>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TControl;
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
    fcLanguage = 1,
    fcUser = 2,
};

// One entry of the control table.
class TFormItem : public TObject {
public:
    std::int32_t ResID = 0;    // text identifier of the component; 0 or less: none
    std::int32_t LevelID = 0;  // ordinal of the least privileged TUserLevel that may use it
};

// A change code that reaches a manager through the chain.
using TFormNotifyEvent = std::function<void(TObject* Sender, int ChangeID)>;
// Decides in place of the manager what a control's level means for it.
using TFormLevelEvent = std::function<void(TObject* Sender, TControl* Control, bool Enabled)>;

class TFormManager : public TComponent {
public:
    // The owner (normally the form) holds the components that the table names. Automatic
    // texts and levels are on, the table is empty, OnChange is the manager's own handler
    // (FormChange), and the manager joins the end of the chain.
    explicit TFormManager(TComponent* AOwner);
    ~TFormManager() override;

    // ---- Control table

    // The design lines, handed over by the form's constructor before FinishCreate: one line
    // per component, "name TAB text identifier TAB level name". Replaces the table.
    void SetDesignData(const std::vector<std::wstring>& lines);
    // Before Loaded the design lines; after it one item per entry, the item's text being the
    // component name and its object the TFormItem.
    const TStrings& Strings() const { return FStrings; }
    // A design-only property: the lines come through SetDesignData, so an assignment while the
    // program runs is ignored.
    void SetStrings(const TStrings& value);
    // The entry of the item at the index; null for an item without one.
    TFormItem* Item(int index) const;
    bool IsLoaded() const { return FLoaded; }

    // Converts the design lines into entries (once), then applies texts and levels as the
    // automatic switches say. A text identifier that is no 32-bit integer raises
    // EConvertError, which ends the building of the form.
    void Loaded() override;

    // Texts after loading, after AddCtrl and after a language change.
    bool AutoRes() const { return FAutoRes; }
    void SetAutoRes(bool value) { FAutoRes = value; }
    // Levels after loading, after AddCtrl and after a user change.
    bool AutoLevel() const { return FAutoLevel; }
    void SetAutoLevel(bool value) { FAutoLevel = value; }

    // Appends an entry (an existing one of the same name stays first and wins), then applies
    // texts and levels as the automatic switches say.
    void AddCtrl(const std::wstring& AName, std::int32_t AResID, TUserLevel AUserLevel);
    // Removes the first entry of the name; nothing when there is none.
    void DelCtrl(const std::wstring& AName);
    // Queries by component name, letter case ignored. No entry: -1, ulAdmin, false.
    std::int32_t GetCtrlResID(const std::wstring& AName) const;
    TUserLevel GetCtrlUserLevel(const std::wstring& AName) const;
    bool IsCtrlEnabled(const std::wstring& AName) const;

    // The form's caption and the texts of the listed components from the current language
    // library; a component whose identifier has no text keeps its text.
    void SetStringResources();
    // Enables each listed control whose level the current user reaches and disables the other
    // listed controls; with OnLevelChange assigned, that handler decides instead.
    void SetCtrlLevels();

    // Copies the texts of a string list or of another form manager's table; any other source
    // raises EInvalidOperation. Entries are never copied: each manager frees only its own.
    void Assign(TObject* Source);
    // Copies the table's texts into a string list; any other target raises EInvalidOperation.
    void AssignTo(TObject* Dest) const;

    // ---- Language and user of the process

    // The process-wide language. Writing it switches the language library when it differs,
    // then tells every manager (change 1), also when it was the same.
    TLanguage Language() const;
    void SetLanguage(TLanguage Value);
    // The process-wide current user. Writing it replaces the user when anything differs, then
    // tells every manager (change 2) in any case.
    TUser User() const { return CurrentUser(); }
    void SetUser(const TUser& Value);

    // The manager's own handling of a change: change 1 re-applies the texts (with AutoRes) and
    // then calls OnLanguageChange; change 2 re-applies the levels (with AutoLevel) and then
    // calls OnUserChange; other codes do nothing.
    void FormChange(TObject* Sender, int ChangeID);

    // Called by the chain's broadcast; a program that assigns its own replaces FormChange.
    TFormNotifyEvent OnChange;
    TFormLevelEvent OnLevelChange;
    TNotifyEvent OnLanguageChange;
    TNotifyEvent OnUserChange;

    // The process-wide key (see ProgramRegistryKey); setting a different text tells every
    // manager of the process.
    const std::wstring& RegistryKey() const { return ProgramRegistryKey(); }
    void SetRegistryKey(const std::wstring& key);

    // The chain of all managers of the process, the oldest first.
    static TFormManager* FirstManager();
    TFormManager* NextManager() const { return FNext; }
    // Hands the change code to the OnChange of every manager in chain order, synchronously,
    // with that manager as the sender.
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
    // As ReadPlacement, but a value that cannot be read (another registry type or size) takes
    // its default as a missing one does: for a window that must open whatever the registry
    // holds.
    static void ReadPlacementOrDefaults(TForm* Form);

    // The user-interface language: "Language" in K below HKEY_CURRENT_USER, else below
    // HKEY_LOCAL_MACHINE (an administrator's default, never written); English when neither
    // holds it or K is empty.
    static TLanguage ReadLanguage();
    static void WriteLanguage(TLanguage ALanguage);

private:
    void ReplaceLines(const std::vector<std::wstring>& lines);
    void ConvertDesignLines();
    // The index of the first item of the name that carries an entry; -1 when there is none.
    int IndexOfEntry(const std::wstring& name) const;
    const TFormItem* FindEntry(const std::wstring& name) const;

    TFormManager* FNext = nullptr;
    bool FAutoRes = true;
    bool FAutoLevel = true;
    // Owns the TFormItem of each item.
    TStringList FStrings;
    bool FLoaded = false;
};
