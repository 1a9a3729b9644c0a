/*
 * Closes Windows handles when their owner is destroyed. One class template holds a handle and does
 * the moving, releasing and replacing; a traits struct tells it which value means no handle and
 * which function closes a real one, and the aliases pair the two. Two further classes cover device
 * contexts, where undoing needs a second value: the window a context came from, or the object
 * selected before. Declare a selection guard after the context and the object it uses, so that it
 * is destroyed first.
 */
#pragma once
// Move-only owners of Windows handles, one per release function, and a guard that puts the
// previously selected object back into a device context.
#include <windows.h>
#include <utility>

template <class Traits>
class UniqueHandle {
public:
    using handle_type = typename Traits::handle_type;

    UniqueHandle() noexcept = default;
    // Takes ownership: nobody else may close h afterwards. A value equal to Traits::invalid()
    // gives an empty owner.
    explicit UniqueHandle(handle_type h) noexcept : FHandle(h) {}
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : FHandle(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept
    {
        if (this != &other) reset(other.release());
        return *this;
    }
    ~UniqueHandle() { reset(); }

    handle_type get() const noexcept { return FHandle; }
    explicit operator bool() const noexcept { return FHandle != Traits::invalid(); }
    handle_type release() noexcept { return std::exchange(FHandle, Traits::invalid()); }
    void reset(handle_type h = Traits::invalid()) noexcept
    {
        // The new value is stored before the old one is closed. h must not be the handle already
        // held, which would be closed and yet kept.
        handle_type old = std::exchange(FHandle, h);
        if (old != Traits::invalid()) Traits::close(old);
    }

private:
    handle_type FHandle = Traits::invalid();
};

namespace handle_traits {
template <class H>
struct Gdi {
    using handle_type = H;
    static H invalid() noexcept { return nullptr; }
    // DeleteObject fails on a drawing object still selected into a device context, so the previous
    // object has to be selected back first.
    static void close(H h) noexcept { DeleteObject(h); }
};
struct RegKey {
    using handle_type = HKEY;
    static HKEY invalid() noexcept { return nullptr; }
    static void close(HKEY h) noexcept { RegCloseKey(h); }
};
struct Icon {
    using handle_type = HICON;
    static HICON invalid() noexcept { return nullptr; }
    static void close(HICON h) noexcept { DestroyIcon(h); }
};
struct Find {
    using handle_type = HANDLE;
    static HANDLE invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void close(HANDLE h) noexcept { FindClose(h); }
};
struct File {
    using handle_type = HANDLE;
    // CreateFileW reports failure with INVALID_HANDLE_VALUE, not null, so files need traits apart
    // from Kernel although CloseHandle closes both. With null here, a failed open would count as a
    // held handle.
    static HANDLE invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void close(HANDLE h) noexcept { CloseHandle(h); }
};
struct Kernel {
    using handle_type = HANDLE;
    static HANDLE invalid() noexcept { return nullptr; }
    static void close(HANDLE h) noexcept { CloseHandle(h); }
};
struct MemoryDC {
    using handle_type = HDC;
    static HDC invalid() noexcept { return nullptr; }
    static void close(HDC h) noexcept { DeleteDC(h); }
};
struct Menu {
    using handle_type = HMENU;
    static HMENU invalid() noexcept { return nullptr; }
    // A menu attached to a window is destroyed with that window, so release() it once it is
    // attached.
    static void close(HMENU h) noexcept { DestroyMenu(h); }
};
struct Module {
    using handle_type = HMODULE;
    static HMODULE invalid() noexcept { return nullptr; }
    static void close(HMODULE h) noexcept { FreeLibrary(h); }
};
struct ChangeNotification {
    using handle_type = HANDLE;
    static HANDLE invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void close(HANDLE h) noexcept { FindCloseChangeNotification(h); }
};
// A window that no component owns.
struct Window {
    using handle_type = HWND;
    static HWND invalid() noexcept { return nullptr; }
    // DestroyWindow works only on the thread that created the window, so the owner has to end
    // there.
    static void close(HWND h) noexcept { DestroyWindow(h); }
};
}  // namespace handle_traits

using UniqueFont = UniqueHandle<handle_traits::Gdi<HFONT>>;
using UniqueBrush = UniqueHandle<handle_traits::Gdi<HBRUSH>>;
using UniquePen = UniqueHandle<handle_traits::Gdi<HPEN>>;
using UniqueBitmap = UniqueHandle<handle_traits::Gdi<HBITMAP>>;
using UniqueRegion = UniqueHandle<handle_traits::Gdi<HRGN>>;
using UniqueRegKey = UniqueHandle<handle_traits::RegKey>;
using UniqueIcon = UniqueHandle<handle_traits::Icon>;
using UniqueFind = UniqueHandle<handle_traits::Find>;
using UniqueFile = UniqueHandle<handle_traits::File>;
using UniqueKernelHandle = UniqueHandle<handle_traits::Kernel>;
using UniqueMemoryDC = UniqueHandle<handle_traits::MemoryDC>;
using UniqueMenu = UniqueHandle<handle_traits::Menu>;
using UniqueModule = UniqueHandle<handle_traits::Module>;
using UniqueChangeNotification = UniqueHandle<handle_traits::ChangeNotification>;
using UniqueWindow = UniqueHandle<handle_traits::Window>;

// A device context of a window from GetDC (or GetDCEx with the flags given), given back with
// ReleaseDC to the same window.
class WindowDC {
public:
    explicit WindowDC(HWND wnd) noexcept : FWnd(wnd), FDC(GetDC(wnd)) {}
    WindowDC(HWND wnd, DWORD flags) noexcept : FWnd(wnd), FDC(GetDCEx(wnd, nullptr, flags)) {}
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    ~WindowDC()
    {
        // The test is on the context, not the window: a null FWnd is valid and stands for the
        // screen.
        if (FDC) ReleaseDC(FWnd, FDC);
    }
    HDC get() const noexcept { return FDC; }
    explicit operator bool() const noexcept { return FDC != nullptr; }

private:
    HWND FWnd;
    HDC FDC;
};

// Selects an object into a device context and puts the old one back on destruction.
class SelectGuard {
public:
    // A null object selects nothing and leaves FOld null, so the destructor leaves the context
    // alone too.
    SelectGuard(HDC dc, HGDIOBJ object) noexcept : FDC(dc), FOld(object ? SelectObject(dc, object) : nullptr) {}
    SelectGuard(const SelectGuard&) = delete;
    SelectGuard& operator=(const SelectGuard&) = delete;
    ~SelectGuard()
    {
        if (FDC && FOld) SelectObject(FDC, FOld);
    }

private:
    HDC FDC;
    HGDIOBJ FOld;
};
