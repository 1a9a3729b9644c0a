/*
 * Prepares a small set of folders and shortcuts in the user's Programs folder, a scratch data
 * folder and a main form whose tree shows Programs. File operations meant for the shell land in a
 * replacement that logs them in Calls and then answers as Answer says. A test hands its steps to
 * RunModal, which runs them inside the form's modal loop, where the helpers find nodes and send
 * mouse input. TearDown ends the program if the test has not, then removes what was created.
 */
#include "FolderEditingFixture.h"

#include "LauncherTestSupport.h"
#include "framework/FormManager.h"
#include "launcher/Globals.h"
#include "launcher/QuickLinks.h"
#include "launcher/Startup.h"
#include "support/TestSupport.h"
#include "util/ShellUtils.h"
#include "win/Application.h"
#include "win/SideEffects.h"

#include <shellapi.h>

using namespace orbtest;

namespace launchertest {

// These are file names on disk and also the captions by which Node() finds the entries.
const wchar_t* const Ablage = L"Zy Ablage";
const wchar_t* const Notiz = L"Zy Notiz";
const wchar_t* const Werkzeuge = L"Zy Werkzeuge";
const wchar_t* const Inner = L"Zy Inner";
const wchar_t* const Tief = L"Zy Tief";
const wchar_t* const Item2 = L"Zy Item 2";
const wchar_t* const Item10 = L"Zy Item 10";

// Gives the form ListAsRead returns, both NULs included: "ab" becomes four characters.
std::wstring ListOf(const std::wstring& path) { return path + L'\0' + L'\0'; }

namespace {
// A list as the shell reads it: paths, each ended by a NUL, up to the NUL that ends the list.
std::wstring ListAsRead(LPCWSTR list)
{
    if (!list) return std::wstring();
    // Stops at the first two NULs in a row, so the list must end with both or the loop runs past
    // it. For "ab" it stops at index 2 and returns four characters.
    const wchar_t* end = list;
    while (end[0] || end[1]) ++end;
    return std::wstring(list, end + 2);
}
}  // namespace

void FolderEditingTest::SetUp()
{
    DeleteProgramKey();
    ResetProgramState();
    Recorded().Reset();
    Programs = UserProgramsFolder();
    const std::wstring editor = WindowsFolder() + L"\\notepad.exe";
    // Parents come first, since CreateDirectoryW makes only the last level of a path.
    for (const wchar_t* folder : {Ablage, Werkzeuge}) CreateDirectoryW(InPrograms(folder).c_str(), nullptr);
    CreateDirectoryW(InPrograms(std::wstring(Werkzeuge) + L"\\" + Tief).c_str(), nullptr);
    for (std::wstring entry : {std::wstring(Ablage) + L"\\" + Notiz, std::wstring(Werkzeuge) + L"\\" + Inner,
                               std::wstring(Item2), std::wstring(Item10)})
        ASSERT_TRUE(CreateShortcut(InPrograms(entry + L".lnk"), editor));

    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, temp);
    // The process id keeps test programs running side by side apart.
    FScratch = std::wstring(temp) + L"orbelle-folder-edit-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    DeleteTree(FScratch);
    CreateDirectoryW(FScratch.c_str(), nullptr);
    DataPath = FScratch + L"Daten\\";
    CreateDirectoryW(DataPath.c_str(), nullptr);
    DataFolder = DataPath;

    SideEffects().FileOperationFn = [this](SHFILEOPSTRUCTW* op) {
        // Logged before anything is carried out, so Calls holds the flags as the launcher passed
        // them.
        Calls.push_back(ShellFileCall{op->hwnd, op->wFunc, ListAsRead(op->pFrom), ListAsRead(op->pTo),
                                      op->pTo == nullptr, op->fFlags, MainForm ? MainForm->Tag() : -1});
        switch (Answer) {
        case ShellAnswer::Record:
            return 0;
        case ShellAnswer::Fail:
            return 2;
        case ShellAnswer::Carry: {
            // A copy takes the extra flag, which keeps the shell's confirmation from halting the
            // test; the caller's structure gets only the abort result back.
            SHFILEOPSTRUCTW real = *op;
            if (real.wFunc == FO_DELETE) real.fFlags |= FOF_NOCONFIRMATION;
            int result = SHFileOperationW(&real);
            op->fAnyOperationsAborted = real.fAnyOperationsAborted;
            return result;
        }
        }
        return 0;
    };

    CreateSystemImageList();
    LoadLinkList();
    FolderIndex = 0;
    MainForm = new TMainForm(nullptr);
    MainForm->SetTreeRoot(L"rfPrograms");
}

void FolderEditingTest::TearDown()
{
    // A test may have run ExitSequence itself, which leaves no form to end.
    if (MainForm) ExitSequence();
    if (FOther) DestroyWindow(FOther);
    for (const wchar_t* name : {Ablage, Werkzeuge, L"Zy Neu"}) DeleteTree(InPrograms(name));
    for (const wchar_t* name : {Item2, Item10}) DeleteFileW(InPrograms(std::wstring(name) + L".lnk").c_str());
    DeleteTree(FScratch);
    DeleteProgramKey();
    SetProgramRegistryKey(L"");
    ResetProgramState();
    Recorded().Reset();
}

// Blocks until the launcher closes; the action starts 100 ms into the modal loop.
TModalResult FolderEditingTest::RunModal(std::function<void()> action)
{
    TimedOut = false;
    LaterScope later;
    later(100, std::move(action));
    later(30000, [this] {
        if (MainForm && MainForm->Modal() && MainForm->ModalResult() == mrNone) {
            TimedOut = true;
            // The dialog's loop runs inside the main form's, so it must end too before ShowModal
            // can return.
            if (FolderForm && FolderForm->Modal()) FolderForm->SetModalResult(mrAbort);
            MainForm->SetModalResult(mrAbort);
        }
    });
    return MainForm->ShowModal();
}

bool FolderEditingTest::StillRunning() const { return MainForm->Modal() && MainForm->ModalResult() == mrNone; }

TShellTreeView* FolderEditingTest::Tree() const { return MainForm->ShellTreeView1; }

HWND FolderEditingTest::TreeWnd() const { return MainForm->ShellTreeView1->Handle(); }

TTreeNode* FolderEditingTest::Root() const { return Tree()->Items().GetFirstNode(); }

// Returns the first match in tree order, or null; captions are not checked for duplicates.
TTreeNode* FolderEditingTest::Node(const std::wstring& text) const
{
    for (TTreeNode* n = Tree()->Items().GetFirstNode(); n; n = n->GetNext())
        if (n->Text() == text) return n;
    return nullptr;
}

std::wstring FolderEditingTest::InPrograms(const std::wstring& relative) const { return Programs + L"\\" + relative; }

POINT FolderEditingTest::PointAt(TTreeNode* node) const
{
    RECT r = node->DisplayRect(true);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Takes client coordinates and moves the real pointer as well, so the message and the cursor
// position agree.
void FolderEditingTest::Mouse(UINT msg, POINT p, WPARAM keys)
{
    POINT screen = p;
    ClientToScreen(TreeWnd(), &screen);
    SetCursorPos(screen.x, screen.y);
    PostMouse(TreeWnd(), msg, p.x, p.y, keys);
    Application->ProcessMessages();
}

// whileThere runs with the button still held, before the release that drops the node.
void FolderEditingTest::Drag(TTreeNode* from, POINT to, const std::function<void()>& whileThere)
{
    POINT start = PointAt(from);
    Mouse(WM_MOUSEMOVE, start, 0);
    Mouse(WM_LBUTTONDOWN, start, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, to, MK_LBUTTON);
    if (whileThere) whileThere();
    Mouse(WM_LBUTTONUP, to, 0);
}

void FolderEditingTest::ActivateOtherWindow()
{
    if (!FOther)
        FOther = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 600, 600, 50, 50, nullptr, nullptr,
                                 nullptr, nullptr);
    SetForegroundWindow(FOther);
    SetActiveWindow(FOther);
    Application->ProcessMessages();
}

}  // namespace launchertest
