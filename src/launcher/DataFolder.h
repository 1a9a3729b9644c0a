#pragma once
// The data folder: where the program keeps its files (links.dat) and its temporary new
// folders. Found once at start-up, before any window exists: the base folder comes from the
// user's setting "AppPath", else the machine's application data folder ("Common AppData"),
// else the program's own folder; "Corvalin\Orbelle\1.0\" is appended, the folder created when
// missing and proved usable by writing and reading back a probe file. When that fails the user
// chooses another base folder, which is remembered as "AppPath", until a folder passes or the
// user gives up (StartupOk becomes false).
#include <windows.h>
#include <string>

// Finds the data folder as above, stores it in DataFolder and returns it (ending in a
// backslash). When the user gives up, StartupOk becomes false and the last folder tried is
// the result.
std::wstring ResolveDataFolder();

// A text value of the program's key below HKEY_CURRENT_USER, or the default when the key or
// the value is missing, or the value is not text (REG_SZ or REG_EXPAND_SZ, read unexpanded).
std::wstring ReadAppSetting(const std::wstring& name, const std::wstring& defaultText);
// Stores a text value in the program's key; nothing when that key does not exist yet or
// refuses the write.
void WriteAppSetting(const std::wstring& name, const std::wstring& text);
// "Common AppData" of the machine's shell folders; empty when missing or not text.
std::wstring CommonAppDataFolder();
// base + "\" (unless it ends in one) + "Corvalin\Orbelle\1.0\", created with every missing
// folder above it unless it exists; whether the creation worked is not examined.
std::wstring MakeDataFolder(const std::wstring& base);
// Whether a new file can be created in the folder, written and read back; the probe file is
// removed again in every case.
bool FolderIsWritable(const std::wstring& folder);
// The probe on a file that exists: write the 64-bit value 5632 (mode 33), cut the file there,
// read the value back (mode 64), delete the file (also when it is read-only). True when 8
// bytes came back holding 5632.
bool ProbeFile(const std::wstring& name);
// Asks the user for a base folder: the warning first when chosenBefore is set, then the folder
// browser "Applikationspfad wählen". A choice is stored as "AppPath" and sets chosenBefore;
// false when the user cancels.
bool AskDataFolder(bool& chosenBefore, std::wstring& folder);

// Where the two registry values are read. The program uses its own key and the machine's shell
// folders; tests point both at keys of their own.
struct TDataFolderRegistry {
    std::wstring SettingKey;  // below HKEY_CURRENT_USER: "Software\Corvalin\Orbelle\1.0"
    HKEY MachineRoot;         // HKEY_LOCAL_MACHINE
    std::wstring MachineKey;  // "Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders"
};
TDataFolderRegistry& DataFolderRegistry();
