#pragma once
// What a user sees of a window: its client area as it is on the screen now, read back from the
// screen (under Wine's X11 driver, from the X server's own pixels, after everything the program
// drew has been flushed there), and compared with a picture taken before.
#include <windows.h>

#include <cstring>
#include <vector>

class TScreenArea {
public:
    // The client area of the window, where it is on the screen (shown or hidden: a hidden
    // window keeps its place).
    explicit TScreenArea(HWND wnd)
    {
        RECT client{};
        GetClientRect(wnd, &client);
        POINT origin{0, 0};
        ClientToScreen(wnd, &origin);
        FLeft = origin.x;
        FTop = origin.y;
        FWidth = client.right;
        FHeight = client.bottom;
        FScreen = GetDC(nullptr);
        FMemory = CreateCompatibleDC(FScreen);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = FWidth;
        info.bmiHeader.biHeight = -FHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        FBitmap = CreateDIBSection(FMemory, &info, DIB_RGB_COLORS, &FBits, nullptr, 0);
        FOld = SelectObject(FMemory, FBitmap);
    }
    ~TScreenArea()
    {
        SelectObject(FMemory, FOld);
        DeleteObject(FBitmap);
        DeleteDC(FMemory);
        ReleaseDC(nullptr, FScreen);
    }
    TScreenArea(const TScreenArea&) = delete;
    TScreenArea& operator=(const TScreenArea&) = delete;

    bool Valid() const { return FBits && FWidth > 0 && FHeight > 0; }

    // Reads the area from the screen now.
    void Read()
    {
        BitBlt(FMemory, 0, 0, FWidth, FHeight, FScreen, FLeft, FTop, SRCCOPY);
        GdiFlush();
    }
    // The pixels of the last reading.
    std::vector<unsigned char> Picture() const
    {
        const auto* bits = static_cast<const unsigned char*>(FBits);
        return std::vector<unsigned char>(bits, bits + Bytes());
    }
    bool Shows(const std::vector<unsigned char>& picture) const
    {
        return picture.size() == Bytes() && std::memcmp(FBits, picture.data(), Bytes()) == 0;
    }

private:
    size_t Bytes() const { return static_cast<size_t>(FWidth) * static_cast<size_t>(FHeight) * 4; }

    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    HDC FScreen = nullptr;
    HDC FMemory = nullptr;
    HBITMAP FBitmap = nullptr;
    HGDIOBJ FOld = nullptr;
    void* FBits = nullptr;
};

// The window a user works in when the key comes: a small window of its own thread (so that it
// answers as any program's window does) in a corner of the screen, away from the windows
// measured, given the foreground and the pointer before each key.
class TUserWindow {
public:
    TUserWindow()
    {
        FReady = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        FThread = CreateThread(nullptr, 0, Loop, this, 0, nullptr);
        WaitForSingleObject(FReady, 10000);
    }
    ~TUserWindow()
    {
        if (FWindow) PostMessageW(FWindow, WM_CLOSE, 0, 0);
        WaitForSingleObject(FThread, 5000);
        CloseHandle(FThread);
        CloseHandle(FReady);
    }
    TUserWindow(const TUserWindow&) = delete;
    TUserWindow& operator=(const TUserWindow&) = delete;

    HWND Handle() const { return FWindow; }
    // The pointer rests on it and it has the foreground (false when it could not get it).
    bool Activate() const
    {
        RECT r{};
        GetWindowRect(FWindow, &r);
        SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        PostMessageW(FWindow, ActivateMessage, 0, 0);
        for (int waited = 0; waited < 3000; waited += 2) {
            if (GetForegroundWindow() == FWindow) return true;
            Sleep(2);
        }
        return false;
    }

private:
    static constexpr UINT ActivateMessage = WM_APP + 7;
    static LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        if (msg == ActivateMessage) {
            SetForegroundWindow(wnd);
            return 0;
        }
        if (msg == WM_DESTROY) PostQuitMessage(0);
        return DefWindowProcW(wnd, msg, wParam, lParam);
    }
    static DWORD WINAPI Loop(void* data)
    {
        auto self = static_cast<TUserWindow*>(data);
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = L"BenchUserWindow";
        RegisterClassW(&wc);
        const int right = GetSystemMetrics(SM_CXSCREEN), bottom = GetSystemMetrics(SM_CYSCREEN);
        self->FWindow = CreateWindowExW(0, wc.lpszClassName, L"Bench user window", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                        right - 260, bottom - 160, 240, 140, nullptr, nullptr, wc.hInstance, nullptr);
        SetEvent(self->FReady);
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        return 0;
    }

    HANDLE FReady = nullptr;
    HANDLE FThread = nullptr;
    HWND FWindow = nullptr;
};
