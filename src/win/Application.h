#pragma once
// The application object: the hidden owner window that owns every form and carries the
// program's taskbar entry, the message loop, and the display of exceptions that escape an
// event handler.
#include "win/Component.h"

#include <windows.h>
#include <bitset>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class TForm;

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    // The owner window of all forms; its timers run the program's TTimer objects.
    HWND Handle() const { return FHandle; }
    // Shows the owner window, and with it the program's taskbar entry, unless it was shown
    // before, and gives it back. It starts hidden and is shown by the first form that shows and
    // by the dialogs that it owns: a window the program never shows costs nothing to map, and
    // the launcher changes its style before it is first seen. A tool-window owner carries no
    // taskbar entry and stays hidden.
    HWND ShowOwner();
    // A hidden window of the program that owns its popup menus; made when first asked for.
    HWND UtilityWindow();

    const std::wstring& Title() const { return FTitle; }
    void SetTitle(const std::wstring& title);

    // From now on, the keys that are held down reach no window until they are released: their
    // repeated key-downs are dropped. A window that gets the activation back from a dialog
    // closed with Esc or Enter must not take the key still held as a press of its own; nor
    // must a window whose control took Esc to close something of its own (see IsKeyMsg).
    void IgnoreHeldKeys();

    // Called with each mouse message taken from the queue, before it is dispatched: the pointer
    // as a tip window wants it relayed, seen without hooking the controls' windows (a hook on a
    // window costs a look-up of its own on every message the window gets). Watchers are known
    // by their owner, which removes its own.
    using TMouseWatcher = std::function<void(const MSG& msg)>;
    void AddMouseWatcher(const void* owner, TMouseWatcher watcher);
    void RemoveMouseWatchers(const void* owner);

    // Handles every message that is waiting, then returns.
    void ProcessMessages();
    // Handles one message, waiting for one if none is there.
    void HandleMessage();
    // Runs the message loop until Terminate (or the main form closes).
    void Run();
    void Terminate();
    bool Terminated() const { return FTerminated; }

    TForm* MainForm() const { return FMainForm; }
    void SetMainForm(TForm* form) { FMainForm = form; }

    // Shows the exception that is being handled (call inside a catch block).
    void HandleCurrentException();
    void ShowException(const std::wstring& message);

    // Runs a program's start-up and run; an exception that escapes is shown and gives exit
    // code 1.
    static int RunGuarded(const std::function<int()>& body);

private:
    bool ProcessMessage(MSG& msg);
    // Whether the message is a repeat of a key held since IgnoreHeldKeys, to be dropped.
    bool IsHeldKeyRepeat(const MSG& msg);
    bool IsKeyMsg(const MSG& msg);
    void WatchMouse(const MSG& msg);
    static LRESULT CALLBACK OwnerWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK UtilityWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

    HWND FHandle = nullptr;
    HWND FUtility = nullptr;
    bool FOwnerShown = false;
    std::wstring FTitle;
    bool FTerminated = false;
    TForm* FMainForm = nullptr;
    std::bitset<256> FHeldKeys;
    std::vector<std::pair<const void*, TMouseWatcher>> FMouseWatchers;
};

// The program's application object; exists from the program's start to its end.
extern TApplication* Application;

// The full path of the running program file.
std::wstring ProgramFileName();

// The message text of the exception being handled (call inside a catch block).
std::wstring CurrentExceptionMessage();
