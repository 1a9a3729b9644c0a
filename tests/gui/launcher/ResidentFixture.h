#pragma once
// The resident launcher in-process: its loop run with a script of steps, keys through the
// system's input as the keyboard gives them (the key hook sees them), a fixture Start menu in
// the current user's Programs folder and a data folder of its own.
#include "KeyObserver.h"
#include "LauncherTestSupport.h"
#include "controls/GraphicButton.h"
#include "controls/SearchResultList.h"
#include "framework/FormManager.h"
#include "launcher/Globals.h"
#include "launcher/LauncherIcons.h"
#include "launcher/MainForm.h"
#include "launcher/ProgramSearch.h"
#include "launcher/ProgramTree.h"
#include "launcher/QuickLinks.h"
#include "launcher/Resident.h"
#include "launcher/ResidentMode.h"
#include "launcher/SearchLearning.h"
#include "launcher/Startup.h"
#include "support/TestSupport.h"
#include "util/LineListFile.h"
#include "util/ShellUtils.h"
#include "win/Application.h"
#include "win/Dpi.h"
#include "win/FolderWatch.h"
#include "win/Handles.h"
#include "win/Menus.h"
#include "win/StringList.h"

#include <wtsapi32.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace residenttest {
using namespace launchertest;
using namespace orbtest;

inline HHOOK RefuseHook(HOOKPROC, HINSTANCE) { return nullptr; }

struct Step {
    const char* Name;
    std::function<bool()> Ready;
    std::function<void()> Act;
};

struct Resident : ::testing::Test {
    ScratchFolder Scratch;
    std::wstring User = UserProgramsFolder();
    std::wstring Folder = User + L"\\Zr Resident";
    std::wstring Inner = Folder + L"\\Zr Innen";
    std::wstring Notes = Folder + L"\\Zr Notizblock.lnk";
    std::wstring Notepad = WindowsFolder() + L"\\notepad.exe";
    std::unique_ptr<TResident> R;
    int Runs = 0;           // runs ended
    DWORD StepStart = 0;    // when the last step acted

    void SetUp() override
    {
        DeleteProgramKey();
        ResetProgramState();
        Recorded().Reset();
        DeleteRunValue();
        CreateDirectoryW(Folder.c_str(), nullptr);
        CreateDirectoryW(Inner.c_str(), nullptr);
        ASSERT_TRUE(CreateShortcut(Notes, Notepad));
        ASSERT_TRUE(CreateShortcut(Inner + L"\\Zr Tief.lnk", Notepad));
        SetDword(OptionsKey, L"ShellStartMenuFolderIndex", 0);
        DataFolder = Scratch.Path();
        UserFolder = Scratch.Path();
        CreateSystemImageList();
        LoadLinkList();
        MainForm = new TMainForm(nullptr);
    }
    void TearDown() override
    {
        R.reset();
        if (MainForm) EndOfProcess();
        SetProgramRegistryKey(L"");
        ResetProgramState();
        DeleteProgramKey();
        DeleteTree(Folder);
        DeleteRunValue();
        // The activation given back by the hidden launcher must not reach the next test.
        PumpFor(100);
    }
    static void DeleteRunValue() { RegDeleteKeyValueW(HKEY_CURRENT_USER, RunKeyPath, RunValueName); }

    void Start(TKeyHookInstaller install = InstallKeyboardHook)
    {
        TKeyHookSystem keys = SystemKeyHook();
        keys.Install = install;
        Start(keys);
    }
    void Start(const TKeyHookSystem& keys)
    {
        R = std::make_unique<TResident>(keys);
        R->OnRunEnded = [this] { ++Runs; };
    }
    // Runs the loop: each step acts once its condition holds (looked at every 20 ms, the first
    // 20 ms after the loop began); after the last one the resident is asked to end, unless the
    // steps end it themselves. A step that does not come within 20 s fails the test and ends
    // the loop.
    void RunScript(std::vector<Step> steps, bool askToEnd = true)
    {
        LaterScope later;
        size_t next = 0;
        StepStart = GetTickCount();
        std::function<void()> tick = [&] {
            if (next < steps.size() && steps[next].Ready()) {
                steps[next].Act();
                ++next;
                StepStart = GetTickCount();
            }
            if (next == steps.size()) {
                if (askToEnd) R->RequestQuit();
                return;
            }
            if (GetTickCount() - StepStart > 20000) {
                ADD_FAILURE() << "the step never came: " << steps[next].Name;
                R->RequestQuit();
                return;
            }
            later(20, tick);
        };
        later(20, tick);
        R->Run();
        EXPECT_EQ(next, steps.size());
    }
    bool Showing() const { return R->Showing(); }
    // The launcher shown and ready for keys: it is the active window.
    bool Open() const { return R->Showing() && GetActiveWindow() == MainForm->Handle(); }
    std::function<bool()> HiddenAfterRun(int n) const
    {
        return [this, n] { return !R->Showing() && Runs == n; };
    }
    std::function<bool()> OpenNow() const
    {
        return [this] { return Open(); };
    }
    // A while after the last step acted, for what must not happen.
    std::function<bool()> After(DWORD ms) const
    {
        return [this, ms] { return GetTickCount() - StepStart >= ms; };
    }
    static bool Always() { return true; }
    // Keys through the system's input in one go, as typed at once: each pressed and released.
    static INPUT KeyEvent(WORD key, bool up) { return orbtest::KeyEvent(key, up); }
    static void Send(std::vector<INPUT> inputs) { SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)); }
    static void TypeAtOnce(const std::vector<WORD>& keys)
    {
        std::vector<INPUT> inputs;
        for (WORD key : keys)
            for (bool up : {false, true}) inputs.push_back(KeyEvent(key, up));
        Send(inputs);
    }
    // The keys held together: pressed in order, released in reverse.
    static void Chord(const std::vector<WORD>& keys)
    {
        std::vector<INPUT> inputs;
        for (WORD key : keys) inputs.push_back(KeyEvent(key, false));
        for (auto it = keys.rbegin(); it != keys.rend(); ++it) inputs.push_back(KeyEvent(*it, true));
        Send(inputs);
    }
    static TProgramSearch* Search() { return MainForm->Search(); }
    static TTreeNode* NodeOf(const std::wstring& path)
    {
        for (TTreeNode* n = MainForm->ShellTreeView1->Items().GetFirstNode(); n; n = n->GetNext()) {
            TShellFolder* item = static_cast<TShellTreeNode*>(n)->Folder();
            if (item && SameText(item->PathName(), path)) return n;
        }
        return nullptr;
    }
    static TTreeNode* Root() { return MainForm->ShellTreeView1->Items().GetFirstNode(); }
    // A mark on the fixture folder's node that a reading of the Programs folder would not keep.
    void MarkFolder() const
    {
        ASSERT_NE(NodeOf(Folder), nullptr);
        NodeOf(Folder)->SetText(L"Zr gelesen?");
    }
    bool FolderMarked() const { return NodeOf(Folder) && NodeOf(Folder)->Text() == L"Zr gelesen?"; }
    std::string LinkFile() const { return ReadFileBytes(LinkFilePath()); }
};

}  // namespace residenttest
