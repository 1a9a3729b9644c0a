#pragma once
// Reading what the search's sources find in the registry: keys opened for reading in a view of
// the registry (the 64-bit or the 32-bit one of the machine's software), their texts, and a
// stamp that tells that a key changed without reading it.
#include "util/FileStamp.h"
#include "win/Handles.h"

#include <windows.h>

#include <string>

// The key opened for reading (view: 0, KEY_WOW64_64KEY or KEY_WOW64_32KEY); empty when it does
// not open.
UniqueRegKey OpenKeyToRead(HKEY root, const std::wstring& path, REGSAM view = 0);
// A text value of the key (REG_SZ, or REG_EXPAND_SZ with its variables expanded); empty when
// there is none of these types.
std::wstring KeyText(HKEY key, const wchar_t* name);
// Whether the key opens, its number of subkeys and values together, and the time it was last
// written (a subkey added or removed, a value of its own set).
TFileStamp KeyStampOf(HKEY root, const std::wstring& path, REGSAM view = 0);
