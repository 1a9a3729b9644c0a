#pragma once
// Keys through the system's input, and what a keyboard hook lets through.
#include "launcher/WindowsKey.h"

#include <windows.h>

#include <vector>

namespace orbtest {

// One key's press or release as the keyboard gives it to the system's input.
inline INPUT KeyEvent(WORD key, bool up)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    if (key == VK_LWIN || key == VK_RWIN) input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
    return input;
}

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
