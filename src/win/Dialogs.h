#pragma once
// The system's file-open dialog as a component: filter, options, initial folder, and the chosen
// file. The dialog itself is run through the side-effect table.
#include "util/UserInputWatch.h"
#include "win/Component.h"

#include <memory>

#include <windows.h>
#include <string>

enum TOpenOptionBits : unsigned {
    ofHideReadOnly = 1,    // no read-only check box
    ofNoChangeDir = 2,     // the current directory stays as it was
    ofPathMustExist = 4,   // only names in existing folders
    ofFileMustExist = 8,   // only existing files (implies ofPathMustExist)
    ofEnableSizing = 16,   // the user can resize the dialog
    ofNoDereferenceLinks = 32,  // a chosen shortcut is returned itself, not its target
};
using TOpenOptions = unsigned;

class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent* AOwner);
    ~TOpenDialog() override;

    // Pairs of description and pattern separated by "|": "Texte (*.txt)|*.txt|Alle|*.*".
    const std::wstring& Filter() const { return FFilter; }
    void SetFilter(const std::wstring& value) { FFilter = value; }
    // The selected pair, counted from 1; after a confirmed run the one the user chose.
    int FilterIndex() const { return FFilterIndex; }
    void SetFilterIndex(int value) { FFilterIndex = value; }
    TOpenOptions Options() const { return FOptions; }
    void SetOptions(TOpenOptions value) { FOptions = value; }
    const std::wstring& InitialDir() const { return FInitialDir; }
    void SetInitialDir(const std::wstring& value) { FInitialDir = value; }
    // The name shown at the start; after a confirmed run the full name of the chosen file.
    const std::wstring& FileName() const { return FFileName; }
    void SetFileName(const std::wstring& value) { FFileName = value; }
    const std::wstring& Title() const { return FTitle; }
    void SetTitle(const std::wstring& value) { FTitle = value; }
    const std::wstring& DefaultExt() const { return FDefaultExt; }
    void SetDefaultExt(const std::wstring& value) { FDefaultExt = value; }

    // Runs the dialog modally, owned by the given window (by default the program's active
    // window); true when the user confirmed a file. Afterwards the owner has the keyboard, with
    // the focus where it was, however the dialog closed; the key that closed it acts no more
    // while it is held (TApplication::IgnoreHeldKeys).
    bool Execute(HWND owner = nullptr);

    // The filter in the system's form: each part ended by a NUL, the whole by a second one.
    static std::wstring SystemFilter(const std::wstring& filter);
    // The system's flags for the options (the explorer-style dialog always).
    static DWORD SystemFlags(TOpenOptions options);

private:
    // For a moment after the dialog, a window manager may still hand the keyboard to the
    // window that was behind (its choice when the dialog's window went): taken back then,
    // unless the user did something meanwhile.
    void KeepKeyboard(HWND owner);

    std::unique_ptr<class TTimer> FKeeper;
    TUserInputWatch FInput;  // the user's input since the dialog closed
    HWND FKeptFor = nullptr;
    std::wstring FFilter;
    int FFilterIndex = 1;
    TOpenOptions FOptions = ofHideReadOnly | ofEnableSizing;
    std::wstring FInitialDir;
    std::wstring FFileName;
    std::wstring FTitle;
    std::wstring FDefaultExt;
};
