#pragma once
// The application object: the hidden owner window that owns every form and carries the
// program's taskbar entry, the message loop, and the display of exceptions that escape an
// event handler.
#include "win/Component.h"

#include <windows.h>
#include <exception>
#include <functional>
#include <string>

class TForm;

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    // The owner window of all forms.
    HWND Handle() const { return FHandle; }
    // A hidden window of the program for timers and popup menus.
    HWND UtilityWindow() const { return FUtility; }

    const std::wstring& Title() const { return FTitle; }
    void SetTitle(const std::wstring& title);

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
    bool IsKeyMsg(const MSG& msg);
    static LRESULT CALLBACK OwnerWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK UtilityWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

    HWND FHandle = nullptr;
    HWND FUtility = nullptr;
    std::wstring FTitle;
    bool FTerminated = false;
    TForm* FMainForm = nullptr;
};

// The program's application object; exists from the program's start to its end.
extern TApplication* Application;

// The full path of the running program file.
std::wstring ProgramFileName();

// The message text of the exception being handled (call inside a catch block).
std::wstring CurrentExceptionMessage();
