#include "launcher/RegistryReading.h"

#include "util/ShellUtils.h"

UniqueRegKey OpenKeyToRead(HKEY root, const std::wstring& path, REGSAM view)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ | view, &key) != ERROR_SUCCESS) key = nullptr;
    return UniqueRegKey(key);
}

std::wstring KeyText(HKEY key, const wchar_t* name)
{
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ) || size < sizeof(wchar_t) || size > 64 * 1024)
        return {};
    std::wstring value(size / sizeof(wchar_t), L'\0');
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size) != ERROR_SUCCESS)
        return {};
    value.resize(wcsnlen(value.c_str(), value.size()));
    return type == REG_EXPAND_SZ ? ExpandedText(value) : value;
}

TFileStamp KeyStampOf(HKEY root, const std::wstring& path, REGSAM view)
{
    TFileStamp stamp;
    const UniqueRegKey key = OpenKeyToRead(root, path, view);
    if (!key) return stamp;
    DWORD subkeys = 0, values = 0;
    FILETIME written{};
    if (RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr,
                         nullptr, &written) != ERROR_SUCCESS)
        return stamp;
    stamp.Exists = true;
    stamp.Size = static_cast<std::uint64_t>(subkeys) + values;
    stamp.LastWrite = (static_cast<std::uint64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime;
    return stamp;
}
