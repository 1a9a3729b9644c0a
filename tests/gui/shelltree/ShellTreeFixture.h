#pragma once
// Fixtures of the tree tests: a folder of its own in a real Start menu programs folder of the
// test prefix, filled with folders, shortcuts and plain files and deleted at the end; and a
// shown form that holds a tree.
#include "win/Form.h"

#include <windows.h>

#include <memory>
#include <string>

namespace shelltree {

// The Start menu programs folder for CSIDL_PROGRAMS or CSIDL_COMMON_PROGRAMS, without a
// trailing backslash.
std::wstring ProgramsFolder(int csidl);

class StartMenuFolder {
public:
    // A new folder with a name of its own directly in the programs folder of csidl.
    explicit StartMenuFolder(int csidl);
    ~StartMenuFolder();
    StartMenuFolder(const StartMenuFolder&) = delete;
    StartMenuFolder& operator=(const StartMenuFolder&) = delete;

    const std::wstring& Name() const { return FName; }
    const std::wstring& Path() const { return FPath; }
    // Each creates the entry at a path relative to the folder and returns its full path.
    std::wstring AddFolder(const std::wstring& relative);
    // A shortcut to the system's notepad; relative ends in ".lnk".
    std::wstring AddShortcut(const std::wstring& relative);
    std::wstring AddFile(const std::wstring& relative, DWORD attributes = FILE_ATTRIBUTE_NORMAL);
    // A copy of the system's notepad: a program with an icon of its own.
    std::wstring AddProgram(const std::wstring& relative);

private:
    std::wstring FName, FPath;
    bool FComInitialized;
};

struct FormFree {
    void operator()(TForm* form) const;
};
using FormPtr = std::unique_ptr<TForm, FormFree>;

// A shown form with a client area of the given size.
FormPtr ShownForm(int clientWidth, int clientHeight);

}  // namespace shelltree
