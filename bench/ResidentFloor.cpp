// The floor of a showing by a key: the smallest resident program that does what the resident
// launcher does between a key and its window, and nothing more. A low-level keyboard hook
// takes a lone press and release of F24 (a key that nothing else uses, so that it and the
// launcher's Windows key never meet), posts itself a message, and the message shows (or
// hides) a bare tool window of the launcher's size in the foreground. Ends on WM_CLOSE.
#include <windows.h>

namespace {
const UINT ToggleMessage = WM_APP + 1;
HWND Window = nullptr;
bool F24Down = false;

LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION) {
        auto key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
        if (key->vkCode == VK_F24) {
            const bool up = (key->flags & LLKHF_UP) != 0;
            if (!up) F24Down = true;
            if (up && F24Down) {
                F24Down = false;
                PostMessageW(Window, ToggleMessage, 0, 0);
            }
            return 1;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case ToggleMessage:
        if (IsWindowVisible(wnd)) {
            ShowWindow(wnd, SW_HIDE);
        } else {
            ShowWindow(wnd, SW_SHOWNORMAL);
            SetForegroundWindow(wnd);
        }
        return 0;
    case WM_CLOSE:
        DestroyWindow(wnd);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(wnd, msg, wParam, lParam);
    }
}
}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = instance;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = L"BenchResidentFloor";
    RegisterClassW(&wc);
    Window = CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"Resident floor", WS_CAPTION | WS_THICKFRAME,
                             CW_USEDEFAULT, CW_USEDEFAULT, 530, 520, nullptr, nullptr, instance, nullptr);
    HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, Hook, instance, 0);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (hook) UnhookWindowsHookEx(hook);
    return 0;
}
