#pragma once
// Helpers for the test programs: message pumping, deferred actions inside modal runs,
// recorded side effects, scratch registry keys and folders, synthetic mouse input and window
// capture.
#include "util/SearchHistory.h"
#include "win/Graphics.h"
#include "win/SideEffects.h"
#include "win/StringList.h"

class TForm;

#include <windows.h>
#include <deque>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace orbtest {

// Handles messages until the condition holds or the time is up; returns the condition.
bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = 5000);
// Handles messages for the given time.
void PumpFor(int ms);
// Runs an action from the message loop after a delay (inside a modal run, for example);
// returns an id for CancelLater.
UINT_PTR Later(int ms, std::function<void()> action);
// Drops an action that has not run yet.
void CancelLater(UINT_PTR id);
// Cancels its pending actions when it goes out of scope, so that no action outlives the test
// whose objects it uses.
class LaterScope {
public:
    LaterScope() = default;
    LaterScope(const LaterScope&) = delete;
    LaterScope& operator=(const LaterScope&) = delete;
    ~LaterScope() { CancelAll(); }
    UINT_PTR operator()(int ms, std::function<void()> action);
    void CancelAll();

private:
    std::vector<UINT_PTR> FIds;
};

// Records what the program would have done outside the process. Installed for the whole test
// program by its main; Reset clears the records and restores the recording functions.
struct ShellExecuteCall {
    HWND Owner;
    std::wstring Operation, File, Parameters, Directory;
    int ShowCmd;
    bool ParametersNull, DirectoryNull;
    bool OperationNull = false;
};
struct ShellExecuteExCall {
    HWND Owner;
    std::wstring Verb, File, Parameters, Directory;
    ULONG Mask;
    int ShowCmd;
    // The item ID list given, its bytes (end included); empty when none was.
    std::string IdList;
    bool VerbNull, ParametersNull;
};
struct MessageBoxCall {
    HWND Owner;
    std::wstring Text, Caption;
    UINT Type;
};
struct FileOperationCall {
    UINT Func;
    std::wstring From, To;
    FILEOP_FLAGS Flags;
};
struct ExitWindowsCall {
    UINT Flags;
    DWORD Reason;
};
// The folder browser: what it was asked for, and what the caller's callback did to the
// browser window (a stand-in window of the test that records the messages it receives).
struct BrowserMessage {
    UINT Msg;  // BFFM_SETSELECTIONW, BFFM_SETSTATUSTEXTW, ...
    WPARAM WParam;
    std::wstring Text;  // the text argument of the W messages that carry one
};
struct BrowseForFolderCall {
    HWND Owner;
    std::wstring Title;
    UINT Flags;
    bool RootIsDesktop, HasDisplayBuffer, HasCallback;
    std::wstring Caption;  // the browser window's caption after the callback (see BrowserCaption)
    std::vector<BrowserMessage> Messages;
};
// The stand-in browser window's own caption, which stays when nobody sets another.
extern const wchar_t* const BrowserCaption;
// What the user does in one run of the browser: moves the selection through the items (a
// path, or ComputerItem for the computer node, which has no file-system path), then confirms
// a folder or cancels (no choice). The choice must be an existing path.
extern const wchar_t* const ComputerItem;
struct FolderBrowserAnswer {
    std::vector<std::wstring> Selections;
    std::optional<std::wstring> Choice;
};
struct OpenDialogCall {
    HWND Owner;
    std::wstring Filter;  // the system's form with each NUL shown as "|"
    DWORD FilterIndex;
    std::wstring InitialDir, FileName;
    DWORD Flags;
    bool InitialDirNull;
};
struct SideEffectLog {
    std::vector<ShellExecuteCall> ShellExecutes;
    std::vector<ShellExecuteExCall> ShellExecuteExs;
    std::vector<MessageBoxCall> MessageBoxes;
    std::vector<FileOperationCall> FileOperations;
    std::vector<ExitWindowsCall> ExitWindows;
    int BrowseForFolderCalls = 0;
    std::vector<BrowseForFolderCall> BrowseForFolders;
    // Used one per run, in order; a run without an answer left is cancelled.
    std::deque<FolderBrowserAnswer> FolderBrowserAnswers;
    std::vector<OpenDialogCall> OpenDialogs;
    // What the recorded file-open dialogs answer: a file name confirms it, empty cancels.
    std::wstring OpenDialogAnswer;
    void Reset();
};
SideEffectLog& Recorded();
void InstallRecorders();
// The recorder of the folder browser: records the call, runs the caller's callback against a
// stand-in window as the next answer says, and returns the chosen item (or null to cancel).
PIDLIST_ABSOLUTE AnswerFolderBrowser(BROWSEINFOW* info);

// A registry key of its own below HKEY_CURRENT_USER\Software\OrbelleTests, deleted at the end.
class ScratchKey {
public:
    ScratchKey();
    ~ScratchKey();
    ScratchKey(const ScratchKey&) = delete;
    ScratchKey& operator=(const ScratchKey&) = delete;
    // The key's path below the root, without a leading backslash.
    const std::wstring& Path() const { return FPath; }

private:
    std::wstring FPath;
};

// A folder of its own below the temporary folder, deleted with its content at the end.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    // The folder's path, with a trailing backslash.
    const std::wstring& Path() const { return FPath; }
    std::wstring File(const std::wstring& name) const { return FPath + name; }

private:
    std::wstring FPath;
};

void DeleteTree(const std::wstring& folder);
// Creates a shortcut file pointing at target (the shell's own link object); false on failure.
bool CreateShortcut(const std::wstring& linkPath, const std::wstring& target);
void WriteFileBytes(const std::wstring& path, const std::string& bytes);
std::string ReadFileBytes(const std::wstring& path);
// The list's texts in order.
std::vector<std::wstring> ItemsOf(const TStrings& list);
// What the search learnt as the file at the path holds it (nothing when it cannot be read).
TSearchHistory SearchHistoryIn(const std::wstring& path);
// The text in the system's ANSI code page, as a list file written in it holds it.
std::string Ansi(const std::wstring& text);

// Mouse messages to a window, at client coordinates, as the system would post them.
void PostMouse(HWND wnd, UINT msg, int x, int y, WPARAM keys = 0);
// A left click (press and release) at client coordinates, delivered and handled.
void ClickAt(HWND wnd, int x, int y);
// Key press and release posted to a window and handled.
void PressKey(HWND wnd, WORD key, bool alt = false);
// Keys through the system's input, as the keyboard gives them to the focused window: pressed
// in the order given (modifiers first) and released in reverse, then handled.
void SendKeys(std::initializer_list<WORD> keys);
// One key's press or release alone through the system's input, then handled.
void SendKey(WORD key, bool down);

// The name and role that a screen reader reads for a window's client area, through the
// accessibility interface (the thread must be in a COM apartment); empty and 0 when it reads
// none.
struct AccessibleInfo {
    std::wstring Name;
    long Role = 0;
};
AccessibleInfo ReadAccessible(HWND wnd);

// The window's current look, painted into a bitmap.
void CaptureWindow(HWND wnd, TBitmap& bitmap);
// What the window's client area shows now, its child windows included, after the pending
// messages (paints) are handled.
void CaptureClient(HWND wnd, TBitmap& bitmap);

// What the process holds of the system's objects, to see that nothing grows. GDI and USER are
// the system's counts (GetGuiResources); where the system gives none (Wine answers 0), the
// process's live GDI handles and its windows and menus, counted by looking each handle up.
struct GuiObjectCounts {
    unsigned Gdi = 0;
    unsigned User = 0;
    bool operator==(const GuiObjectCounts& o) const { return Gdi == o.Gdi && User == o.User; }
};
GuiObjectCounts CountGuiObjects();
// The process's private memory (its committed pages of its own) and its working set, in bytes.
struct MemoryUse {
    size_t Private = 0;
    size_t WorkingSet = 0;
};
MemoryUse ProcessMemory();

// One line for the form and one per component it owns: the name and, where the component has
// them, its caption, hint and enabled state. Two snapshots of a form compare its texts and
// enabled states.
std::vector<std::wstring> FormSnapshot(TForm* form);

}  // namespace orbtest
