#pragma once
// What a keyboard hook lets through.
#include "launcher/WindowsKey.h"

#include <windows.h>

#include <vector>

namespace orbtest {

// A hook installed before the one under test, on the test's thread: it sees what that one lets
// through (the newest hook is asked first).
struct Observer {
    struct Event {
        DWORD Vk;
        bool Up;
        bool Marked;  // sent by the hook under test
    };
    static inline std::vector<Event> Seen;
    HHOOK Hook;
    static LRESULT CALLBACK Proc(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HC_ACTION) {
            auto info = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
            const bool marked = (info->dwExtraInfo & KeyEventMarkMask) == KeyEventMark;
            Seen.push_back({info->vkCode, (info->flags & LLKHF_UP) != 0, marked});
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    Observer() : Hook(SetWindowsHookExW(WH_KEYBOARD_LL, Proc, GetModuleHandleW(nullptr), 0)) { Seen.clear(); }
    ~Observer() { UnhookWindowsHookEx(Hook); }
    static bool Saw(DWORD vk, bool up, bool marked)
    {
        for (const Event& e : Seen)
            if (e.Vk == vk && e.Up == up && e.Marked == marked) return true;
        return false;
    }
};

}  // namespace orbtest
