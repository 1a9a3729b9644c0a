/*
 * Asks Windows afresh at each call and keeps nothing; the two name queries raise on failure, while
 * the version query turns failure into an empty text.
 */
#include "launcher/SystemInfo.h"

#include "win/Exceptions.h"

#include <windows.h>

#include <vector>

std::wstring WindowsUserName()
{
    wchar_t buffer[261] = {};
    DWORD size = 261;
    if (!GetUserNameW(buffer, &size)) RaiseLastOSError();
    // The size returned here counts the terminating null, unlike GetComputerNameW's below, so the
    // text is read up to the null instead.
    return std::wstring(buffer);
}

std::wstring WindowsComputerName()
{
    wchar_t buffer[16] = {};
    DWORD size = 16;
    if (!GetComputerNameW(buffer, &size)) RaiseLastOSError();
    return std::wstring(buffer, size);
}

std::wstring FileVersionText(const std::wstring& path)
{
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
    if (size == 0) return std::wstring();
    std::vector<unsigned char> data(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, data.data())) return std::wstring();
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &length) || !info ||
        length < sizeof(VS_FIXEDFILEINFO))
        return std::wstring();
    // Each 32-bit half packs two numbers, high word first: 0x00020005 in dwFileVersionMS gives
    // "2.5".
    return std::to_wstring(HIWORD(info->dwFileVersionMS)) + L"." + std::to_wstring(LOWORD(info->dwFileVersionMS)) +
           L"." + std::to_wstring(HIWORD(info->dwFileVersionLS)) + L"." +
           std::to_wstring(LOWORD(info->dwFileVersionLS));
}
