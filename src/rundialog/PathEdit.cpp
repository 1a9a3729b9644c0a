/*
 * Esc goes to the field only when a search of this thread's windows, made as the key is queried,
 * finds a suggestion list on screen; the edit field's own rule decides otherwise.
 */
#include "rundialog/PathEdit.h"

#include <cwchar>

const wchar_t* const CompletionListClass = L"Auto-Suggest Dropdown";

namespace {
BOOL CALLBACK FindOpenCompletionList(HWND wnd, LPARAM found)
{
    wchar_t name[64] = {};
    if (!IsWindowVisible(wnd) || !GetClassNameW(wnd, name, 64) || _wcsicmp(name, CompletionListClass) != 0)
        return TRUE;
    *reinterpret_cast<bool*>(found) = true;
    // FALSE ends the enumeration at the first match.
    return FALSE;
}
}  // namespace

bool CompletionListOpen()
{
    bool found = false;
    EnumThreadWindows(GetCurrentThreadId(), FindOpenCompletionList, reinterpret_cast<LPARAM>(&found));
    return found;
}

bool TPathEdit::WantsKey(WORD key) const { return (key == VK_ESCAPE && CompletionListOpen()) || TEdit::WantsKey(key); }
