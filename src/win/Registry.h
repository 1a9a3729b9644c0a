#pragma once
// Access to one registry key at a time, in the manner of the settings code that uses it: open
// a key below a root, read and write typed values, close. Reading a value whose data does not
// fit the type's buffer, or whose registry type is wrong, and a refused write raise
// ERegistryException naming the value.
#include "win/Handles.h"

#include <windows.h>
#include <string>
#include <vector>

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

struct TRegDataInfo {
    TRegDataType RegData = rdUnknown;
    DWORD DataSize = 0;
};

class TRegistry {
public:
    explicit TRegistry(REGSAM access = KEY_ALL_ACCESS);
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;
    ~TRegistry();

    HKEY RootKey() const { return FRootKey; }
    void SetRootKey(HKEY root);
    REGSAM Access() const { return FAccess; }
    void SetAccess(REGSAM access) { FAccess = access; }
    HKEY CurrentKey() const { return FCurrentKey.get(); }
    const std::wstring& CurrentPath() const { return FCurrentPath; }

    // A path that begins with "\" is taken from the root; any other from the open key, or
    // from the root when none is open.
    bool OpenKey(const std::wstring& key, bool canCreate);
    bool OpenKeyReadOnly(const std::wstring& key);
    bool KeyExists(const std::wstring& key);
    bool DeleteKey(const std::wstring& key);
    void CloseKey();

    bool ValueExists(const std::wstring& name);
    bool GetDataInfo(const std::wstring& name, TRegDataInfo& info);
    bool DeleteValue(const std::wstring& name);
    std::vector<std::wstring> GetValueNames();
    std::vector<std::wstring> GetKeyNames();

    int ReadInteger(const std::wstring& name);
    bool ReadBool(const std::wstring& name) { return ReadInteger(name) != 0; }
    double ReadFloat(const std::wstring& name);
    std::wstring ReadString(const std::wstring& name);
    // Reads at most bufferSize bytes of a REG_BINARY value; returns the byte count.
    int ReadBinaryData(const std::wstring& name, void* buffer, int bufferSize);

    void WriteInteger(const std::wstring& name, int value);
    void WriteBool(const std::wstring& name, bool value) { WriteInteger(name, value ? 1 : 0); }
    void WriteFloat(const std::wstring& name, double value);
    void WriteString(const std::wstring& name, const std::wstring& value);
    void WriteExpandString(const std::wstring& name, const std::wstring& value);
    void WriteBinaryData(const std::wstring& name, const void* buffer, int size);

private:
    // The parent key and the relative path for a key text.
    HKEY BaseKey(const std::wstring& key, std::wstring& relative) const;
    void ReadFixed(const std::wstring& name, void* buffer, DWORD size, DWORD expectedType);
    void PutData(const std::wstring& name, const void* data, DWORD size, DWORD type);

    HKEY FRootKey = HKEY_CURRENT_USER;
    REGSAM FAccess;
    UniqueRegKey FCurrentKey;
    std::wstring FCurrentPath;
};

[[noreturn]] void RaiseRegistryReadError(const std::wstring& name);
[[noreturn]] void RaiseRegistryTypeError(const std::wstring& name);
[[noreturn]] void RaiseRegistryWriteError(const std::wstring& name);
