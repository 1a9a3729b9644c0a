#include "win/Registry.h"

#include "win/Exceptions.h"

#include <cstring>

void RaiseRegistryReadError(const std::wstring& name)
{
    throw ERegistryException(FormatText(L"Fehler beim Holen der Daten für '%ls'", name.c_str()));
}

void RaiseRegistryTypeError(const std::wstring& name)
{
    throw ERegistryException(FormatText(L"Ungültiger Datentyp für '%ls'", name.c_str()));
}

void RaiseRegistryWriteError(const std::wstring& name)
{
    throw ERegistryException(FormatText(L"Fehler beim Setzen der Daten für '%ls'", name.c_str()));
}

TRegistry::TRegistry(REGSAM access) : FAccess(access) {}

TRegistry::~TRegistry() = default;

void TRegistry::SetRootKey(HKEY root)
{
    if (root == FRootKey) return;
    CloseKey();
    FRootKey = root;
}

HKEY TRegistry::BaseKey(const std::wstring& key, std::wstring& relative) const
{
    if (!key.empty() && key[0] == L'\\') {
        relative = key.substr(1);
        return FRootKey;
    }
    relative = key;
    return FCurrentKey ? FCurrentKey.get() : FRootKey;
}

bool TRegistry::OpenKey(const std::wstring& key, bool canCreate)
{
    std::wstring relative;
    HKEY base = BaseKey(key, relative);
    HKEY result = nullptr;
    LONG rc;
    if (canCreate)
        rc = RegCreateKeyExW(base, relative.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, FAccess, nullptr, &result,
                             nullptr);
    else
        rc = RegOpenKeyExW(base, relative.c_str(), 0, FAccess, &result);
    if (rc != ERROR_SUCCESS) return false;
    FCurrentPath = (base == FRootKey) ? relative : FCurrentPath + L"\\" + relative;
    FCurrentKey.reset(result);
    return true;
}

bool TRegistry::OpenKeyReadOnly(const std::wstring& key)
{
    REGSAM saved = FAccess;
    FAccess = KEY_READ;
    bool ok = OpenKey(key, false);
    FAccess = saved;
    return ok;
}

bool TRegistry::KeyExists(const std::wstring& key)
{
    std::wstring relative;
    HKEY base = BaseKey(key, relative);
    HKEY probe = nullptr;
    if (RegOpenKeyExW(base, relative.c_str(), 0, KEY_QUERY_VALUE, &probe) != ERROR_SUCCESS) {
        if (RegOpenKeyExW(base, relative.c_str(), 0, STANDARD_RIGHTS_READ, &probe) != ERROR_SUCCESS) return false;
    }
    RegCloseKey(probe);
    return true;
}

bool TRegistry::DeleteKey(const std::wstring& key)
{
    std::wstring relative;
    HKEY base = BaseKey(key, relative);
    return RegDeleteTreeW(base, relative.c_str()) == ERROR_SUCCESS;
}

void TRegistry::CloseKey()
{
    FCurrentKey.reset();
    FCurrentPath.clear();
}

bool TRegistry::GetDataInfo(const std::wstring& name, TRegDataInfo& info)
{
    info = TRegDataInfo{};
    if (!FCurrentKey) return false;
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(FCurrentKey.get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return false;
    switch (type) {
    case REG_SZ: info.RegData = rdString; break;
    case REG_EXPAND_SZ: info.RegData = rdExpandString; break;
    case REG_DWORD: info.RegData = rdInteger; break;
    case REG_BINARY: info.RegData = rdBinary; break;
    default: info.RegData = rdUnknown; break;
    }
    info.DataSize = size;
    return true;
}

bool TRegistry::ValueExists(const std::wstring& name)
{
    TRegDataInfo info;
    return GetDataInfo(name, info);
}

bool TRegistry::DeleteValue(const std::wstring& name)
{
    return FCurrentKey && RegDeleteValueW(FCurrentKey.get(), name.c_str()) == ERROR_SUCCESS;
}

std::vector<std::wstring> TRegistry::GetValueNames()
{
    std::vector<std::wstring> names;
    if (!FCurrentKey) return names;
    wchar_t buffer[16384];
    for (DWORD i = 0;; ++i) {
        DWORD n = 16384;
        if (RegEnumValueW(FCurrentKey.get(), i, buffer, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.emplace_back(buffer, n);
    }
    return names;
}

std::vector<std::wstring> TRegistry::GetKeyNames()
{
    std::vector<std::wstring> names;
    if (!FCurrentKey) return names;
    wchar_t buffer[256];
    for (DWORD i = 0;; ++i) {
        DWORD n = 256;
        if (RegEnumKeyExW(FCurrentKey.get(), i, buffer, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.emplace_back(buffer, n);
    }
    return names;
}

// Fetches a value into a buffer of exactly the type's size: data that does not fit is a read
// error, data of another registry type (or shorter than the type) a type error.
void TRegistry::ReadFixed(const std::wstring& name, void* buffer, DWORD size, DWORD expectedType)
{
    if (!FCurrentKey) RaiseRegistryReadError(name);
    DWORD type = 0, got = size;
    LONG rc = RegQueryValueExW(FCurrentKey.get(), name.c_str(), nullptr, &type, static_cast<BYTE*>(buffer), &got);
    if (rc != ERROR_SUCCESS) RaiseRegistryReadError(name);
    if (type != expectedType || got != size) RaiseRegistryTypeError(name);
}

int TRegistry::ReadInteger(const std::wstring& name)
{
    DWORD value = 0;
    ReadFixed(name, &value, sizeof(value), REG_DWORD);
    return static_cast<int>(value);
}

double TRegistry::ReadFloat(const std::wstring& name)
{
    unsigned char bytes[8] = {};
    ReadFixed(name, bytes, sizeof(bytes), REG_BINARY);
    double value;
    std::memcpy(&value, bytes, sizeof(value));
    return value;
}

std::wstring TRegistry::ReadString(const std::wstring& name)
{
    if (!FCurrentKey) RaiseRegistryReadError(name);
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(FCurrentKey.get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        RaiseRegistryReadError(name);
    if (type != REG_SZ && type != REG_EXPAND_SZ) RaiseRegistryTypeError(name);
    if (size == 0) return std::wstring();
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
    DWORD got = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    if (RegQueryValueExW(FCurrentKey.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()),
                         &got) != ERROR_SUCCESS)
        RaiseRegistryReadError(name);
    size_t chars = got / sizeof(wchar_t);
    std::wstring text(buffer.data(), chars);
    // The stored terminating zero (and anything after a zero) is not part of the text.
    size_t zero = text.find(L'\0');
    if (zero != std::wstring::npos) text.erase(zero);
    return text;
}

int TRegistry::ReadBinaryData(const std::wstring& name, void* buffer, int bufferSize)
{
    if (!FCurrentKey) RaiseRegistryReadError(name);
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(FCurrentKey.get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        RaiseRegistryReadError(name);
    if (type != REG_BINARY) RaiseRegistryTypeError(name);
    if (size > static_cast<DWORD>(bufferSize)) RaiseRegistryReadError(name);
    DWORD got = size;
    if (RegQueryValueExW(FCurrentKey.get(), name.c_str(), nullptr, &type, static_cast<BYTE*>(buffer), &got) !=
        ERROR_SUCCESS)
        RaiseRegistryReadError(name);
    return static_cast<int>(got);
}

void TRegistry::PutData(const std::wstring& name, const void* data, DWORD size, DWORD type)
{
    if (!FCurrentKey ||
        RegSetValueExW(FCurrentKey.get(), name.c_str(), 0, type, static_cast<const BYTE*>(data), size) !=
            ERROR_SUCCESS)
        RaiseRegistryWriteError(name);
}

void TRegistry::WriteInteger(const std::wstring& name, int value)
{
    DWORD v = static_cast<DWORD>(value);
    PutData(name, &v, sizeof(v), REG_DWORD);
}

void TRegistry::WriteFloat(const std::wstring& name, double value)
{
    PutData(name, &value, sizeof(value), REG_BINARY);
}

void TRegistry::WriteString(const std::wstring& name, const std::wstring& value)
{
    PutData(name, value.c_str(), static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)), REG_SZ);
}

void TRegistry::WriteExpandString(const std::wstring& name, const std::wstring& value)
{
    PutData(name, value.c_str(), static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)), REG_EXPAND_SZ);
}

void TRegistry::WriteBinaryData(const std::wstring& name, const void* buffer, int size)
{
    PutData(name, buffer, static_cast<DWORD>(size), REG_BINARY);
}
