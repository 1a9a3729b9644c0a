#pragma once
// The resident launcher (orbelle.exe /resident): the program starts up as every start does,
// then stays, its window hidden, with no taskbar button. The Windows key, Ctrl+Esc and a plain
// start of the program (handed over, ResidentMode) show the launcher; every showing is a run
// that begins as a fresh start does (options, tree, quick links read as a start reads them)
// and ends, when the window would close, with everything written that the one-shot program
// writes at its end. Between runs it waits for requests and watches the Programs folders, so
// that a showing reads the top of the tree again only after a change there (the folders below
// are listed when opened, as at a start).
#include "launcher/WindowsKey.h"
#include "util/FileStamp.h"
#include "win/FolderWatch.h"
#include "win/KeyWatch.h"
#include "win/Handles.h"

#include <functional>
#include <memory>

class TTimer;

// One resident launcher per logged-on user: the first /resident start holds this lock for its
// life.
class TResidentLock {
public:
    TResidentLock();
    // False when another process holds it: that start ends at once.
    bool First() const { return FFirst; }

private:
    UniqueKernelHandle FMutex;
    bool FFirst = false;
};

class TResident {
public:
    // After phase A of start-up, with StartupOk: prepares the program as phase B does, makes
    // the window that other starts find, installs the key hook (install; a launcher whose hook
    // the system refuses still opens on a plain start) and readies the first run.
    explicit TResident(const TKeyHookSystem& keys = SystemKeyHook());
    ~TResident();
    TResident(const TResident&) = delete;
    TResident& operator=(const TResident&) = delete;

    // Waits for requests and shows the launcher for each, until asked to end.
    void Run();

    // The window that answers the requests (ResidentMode's messages).
    HWND Handle() const { return FWindow.get(); }
    bool KeyHookInstalled() const { return FKeys->Installed(); }
    unsigned KeyHookInstalls() const { return FKeys->Installs(); }
    bool Showing() const;

    // The requests: show (a plain start: an open launcher comes to the front), open or close
    // (the keys: an open launcher closes unless a command of it is under way), and end (once
    // the current run has ended).
    void RequestShow();
    void Toggle();
    void RequestQuit();

    // After a showing has come up, and after a run has ended and been written.
    std::function<void()> OnShown;
    std::function<void()> OnRunEnded;

private:
    static LRESULT CALLBACK WindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void CreateWindowOfItsOwn();
    // Marks the window with whether the Windows key reaches the launcher now.
    void PublishKeyHook();
    // Waits for a message or a change of the folders, and handles what came.
    void Wait();
    // One run: begun as a fresh start, shown until the window would close, ended.
    void ShowOnce();
    void BeginRun();
    void EndRun();
    void GiveForegroundBack(HWND before);
    // Log-off or shutdown: the run is written now, the process may end when this returns.
    void EndForLogoff();
    // What the run leaves behind, written once however often the run is ended.
    void WriteRun();
    // What a fresh start has and a window kept between runs lacks: the monitor's density as it
    // is now, and a new run of the icon cache.
    void RenewForRun();
    // The program's settings (options and place) as the last run left them are watched from
    // then on: a showing reads them again only after a change there, or of the displays.
    void WatchSettings();
    bool SettingsChanged() const;
    void RenewIconsForNextRun();
    // Once a showing is painted: keeps what the next showing's prepared frame cannot draw.
    void KeepFrameParts(HWND wnd);
    // The Programs folders changed: read the tree again soon, while nobody looks.
    void FoldersChanged();
    void ReadTreeIfStale();
    void ReadLinksAgain();

    UniqueWindow FWindow;
    std::unique_ptr<TWindowsKey> FKeys;
    TFolderWatch FWatch;
    std::unique_ptr<TTimer> FSettle;  // waits for a burst of folder changes to end
    TFileStamp FLinksStamp;
    bool FTreeStale = false;
    bool FRunWritten = false;
    bool FShowPending = false;
    bool FQuit = false;
    bool FSessionNotice = false;
    std::unique_ptr<TKeyWatch> FSettingsWatch;
    bool FDisplaysChanged = false;
    bool FShownBefore = false;
};

// The whole resident program: start-up, the runs, the end. Returns the exit code.
int RunResidentProgram();
