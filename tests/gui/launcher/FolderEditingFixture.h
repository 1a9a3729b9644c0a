#pragma once
// Shared by the tests of the Programs-folder editing: a fixture Start menu in the current
// user's Programs folder of the test prefix, the launcher started on it with a data folder of
// its own, and the shell's file operations recorded (and, where a test says so, carried out).
#include "launcher/MainForm.h"
#include "launcher/ProgramTree.h"

#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace launchertest {

// One call of the shell's file operation as the launcher made it.
struct ShellFileCall {
    HWND Owner;
    UINT Func;
    std::wstring From, To;  // the lists as the shell reads them, up to and including the end NUL
    bool ToNull;
    FILEOP_FLAGS Flags;
    long Mark;  // the launcher's keep-open mark during the call
};

// What the recorded file operation does besides recording.
enum class ShellAnswer {
    Record,    // nothing: the shell is not asked
    Carry,     // the real operation; a deletion is confirmed (as a user answering "Ja")
    Fail,      // nothing, and the shell reports a failure
};

// The entries: folders first, as the tree shows them.
//   folder "Zy Ablage"     holds Zy Notiz.lnk
//   folder "Zy Werkzeuge"  holds Zy Inner.lnk and the folder "Zy Tief"
//   Zy Item 2.lnk, Zy Item 10.lnk
extern const wchar_t* const Ablage;
extern const wchar_t* const Notiz;
extern const wchar_t* const Werkzeuge;
extern const wchar_t* const Inner;
extern const wchar_t* const Tief;
extern const wchar_t* const Item2;
extern const wchar_t* const Item10;

// The list form of one path: the path, a NUL and the NUL that ends the list.
std::wstring ListOf(const std::wstring& path);

class FolderEditingTest : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // The launcher's modal run with an action inside it; a run the action does not end ends
    // after a while (TimedOut).
    TModalResult RunModal(std::function<void()> action);
    bool StillRunning() const;
    TShellTreeView* Tree() const;
    HWND TreeWnd() const;
    TTreeNode* Root() const;
    // The node with this text; null when the tree shows none.
    TTreeNode* Node(const std::wstring& text) const;
    // The path of a fixture entry below the Programs folder.
    std::wstring InPrograms(const std::wstring& relative) const;
    // The middle of the node's text in client coordinates.
    POINT PointAt(TTreeNode* node) const;
    // Mouse messages to the tree, with the pointer moved there first as a user would.
    void Mouse(UINT msg, POINT p, WPARAM keys);
    // Presses the left button on the node, moves the pointer with the button held to the
    // point, calls whileThere, and releases the button there.
    void Drag(TTreeNode* from, POINT to, const std::function<void()>& whileThere = {});
    // A window of the test that takes the activation away from the launcher.
    void ActivateOtherWindow();

    std::wstring Programs;
    std::wstring DataPath;
    std::vector<ShellFileCall> Calls;
    ShellAnswer Answer = ShellAnswer::Record;
    bool TimedOut = false;

private:
    std::wstring FScratch;
    HWND FOther = nullptr;
};

}  // namespace launchertest
