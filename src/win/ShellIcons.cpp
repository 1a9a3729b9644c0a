#include "win/ShellIcons.h"

#include <shellapi.h>

HIMAGELIST SystemSmallImages()
{
    SHFILEINFOW info{};
    // Asked for a folder by attributes only: no disk access.
    return reinterpret_cast<HIMAGELIST>(SHGetFileInfoW(L"folder", FILE_ATTRIBUTE_DIRECTORY, &info, sizeof(info),
                                                       SHGFI_USEFILEATTRIBUTES | SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
}

SIZE SystemSmallIconSize()
{
    int width = 16, height = 16;
    if (HIMAGELIST list = SystemSmallImages()) ImageList_GetIconSize(list, &width, &height);
    return SIZE{width, height};
}

int SmallIconIndex(PCIDLIST_ABSOLUTE item)
{
    SHFILEINFOW info{};
    if (!SHGetFileInfoW(reinterpret_cast<LPCWSTR>(item), 0, &info, sizeof(info),
                        SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON))
        return -1;
    return info.iIcon;
}
