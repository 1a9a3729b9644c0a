#pragma once
// The launcher window with a fixture Start menu in both Programs folders of the test prefix and
// quick links of its own, for the tests that type into it: keys and characters posted to
// whichever of the window's controls has the focus, as the keyboard delivers them.
#include "LauncherTestSupport.h"
#include "controls/SearchResultList.h"
#include "launcher/Globals.h"
#include "launcher/MainForm.h"
#include "launcher/ProgramSearch.h"
#include "launcher/ProgramTree.h"
#include "launcher/QuickLinks.h"
#include "launcher/Startup.h"
#include "support/TestSupport.h"
#include "util/ShellUtils.h"
#include "win/Application.h"
#include "win/StringList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace launchertest {

using namespace orbtest;

// Sets a folder's last write time back; false when it cannot be set.
inline bool SetWriteTimeHoursAgo(const std::wstring& path, int hours)
{
    UniqueFile folder(CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!folder) return false;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t{};
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;
    t.QuadPart -= static_cast<ULONGLONG>(hours) * 3600ull * 10'000'000ull;
    FILETIME then{t.LowPart, t.HighPart};
    return SetFileTime(folder.get(), nullptr, nullptr, &then) != FALSE;
}

struct ProgramSearchFixture : ::testing::Test {
    ScratchFolder Scratch;
    std::wstring User = UserProgramsFolder();
    std::wstring Common = RemoveBackslash(TCustomShellTreeView::RootFolderPath(L"rfCommonPrograms"));
    std::wstring Notepad = WindowsFolder() + L"\\notepad.exe";
    std::wstring Folder = User + L"\\Zq Suche";
    std::wstring Tools = Folder + L"\\Zq Werkzeuge";
    std::wstring Calculator = Tools + L"\\Zq Rechner.lnk";
    std::wstring Bill = User + L"\\Zq Rechnung.lnk";
    std::wstring CommonBill = Common + L"\\Zq Rechnung.lnk";
    std::wstring Shared = Common + L"\\Zq Gemeinsam.lnk";
    std::wstring Cafe = Folder + L"\\Zq Café Übersicht.lnk";
    bool TimedOut = false;

    void SetUp() override
    {
        ResetProgramState();
        Recorded().Reset();
        CreateDirectoryW(Folder.c_str(), nullptr);
        CreateDirectoryW(Tools.c_str(), nullptr);
        for (const std::wstring& link : {Calculator, Bill, CommonBill, Shared, Cafe})
            ASSERT_TRUE(CreateShortcut(link, Notepad)) << testing::PrintToString(link);
        DataFolder = UserFolder = Scratch.Path();
        StartProgram();
    }
    void TearDown() override
    {
        if (MainForm) ExitSequence();
        ResetProgramState();
        DeleteTree(Folder);
        for (const std::wstring& link : {Bill, CommonBill, Shared}) DeleteFileW(link.c_str());
    }
    void StartProgram()
    {
        CreateSystemImageList();
        LoadLinkList();
        LinkList->Add(L"Zq Schnell\t" + Notepad);
        LinkList->Add(L"-");
        LinkList->Add(L"Zq Ohne Tab");
        MainForm = new TMainForm(nullptr);
        MainForm->SetTreeRoot(L"rfPrograms");
    }
    TModalResult RunModal(std::function<void()> action)
    {
        return launchertest::RunLauncherModal(std::move(action), TimedOut);
    }
    bool StillRunning() const { return launchertest::LauncherStillRunning(); }
    TShellTreeView* Tree() const { return MainForm->ShellTreeView1; }
    TProgramSearch* Search() const { return MainForm->Search(); }
    bool Searching() const { return Search() && Search()->Active(); }
    TSearchResultList* List() const { return Search() ? Search()->List() : nullptr; }

    // Where the keyboard's messages go: the window with the focus.
    static HWND Focus()
    {
        HWND focus = GetFocus();
        return focus ? focus : MainForm->ShellTreeView1->Handle();
    }
    // Posts the text as typed, without handling it: a character each, and the blank as its key
    // (whose character follows only when nobody takes the key).
    static void Post(const std::wstring& text)
    {
        for (wchar_t c : text) {
            if (c == L' ') PostMessageW(Focus(), WM_KEYDOWN, VK_SPACE, 0x00390001);
            else PostMessageW(Focus(), WM_CHAR, c, 1);
        }
    }
    static void PostKey(WORD key)
    {
        PostMessageW(Focus(), WM_KEYDOWN, key, 1);
        PostMessageW(Focus(), WM_KEYUP, key, 0xC0000001);
    }
    static void Type(const std::wstring& text)
    {
        Post(text);
        Application->ProcessMessages();
    }
    static void Press(WORD key)
    {
        PostKey(key);
        Application->ProcessMessages();
    }
    std::vector<std::wstring> Rows() const
    {
        std::vector<std::wstring> rows;
        for (int i = 0; Search() && i < Search()->ResultCount(); ++i) {
            TResultRow row;
            List()->OnGetRow(i, row);
            rows.push_back(row.Name + L"|" + row.Location);
        }
        return rows;
    }
    TTreeNode* NodeOf(const std::wstring& path) const
    {
        for (TTreeNode* n = Tree()->Items().GetFirstNode(); n; n = n->GetNext()) {
            TShellFolder* item = static_cast<TShellTreeNode*>(n)->Folder();
            if (item && SameText(item->PathName(), path)) return n;
        }
        return nullptr;
    }
    // The screen point in the middle of a row, with the pointer put there when move is set.
    POINT RowPoint(int row, bool move)
    {
        RECT r = List()->RowRect(row);
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        POINT screen = p;
        ClientToScreen(List()->Handle(), &screen);
        if (move) SetCursorPos(screen.x, screen.y);
        return p;
    }
    // The launcher started anew after a run that ended, with the quick links of the fixture
    // (StartAgain: after the exit sequence, which Restart runs first).
    void StartAgain()
    {
        Recorded().Reset();
        DataFolder = UserFolder = Scratch.Path();
        DeleteFileW(LinkFilePath().c_str());
        StartProgram();
    }
    void Restart()
    {
        ExitSequence();
        StartAgain();
    }
};

// The same with the search's other sources of the test's own: a folder on the process's search
// path with programs of several extensions, one of them started by a Start menu entry too, and
// a program registered by a name other than its file's (App Paths). The process's search path
// and the registration are put back afterwards.
struct SearchSourcesFixture : ProgramSearchFixture {
    std::wstring PathFolder = Scratch.File(L"Zq Pfad");
    std::wstring Tool = PathFolder + L"\\zqtool.exe";
    std::wstring Script = PathFolder + L"\\zqskript.bat";
    std::wstring Registered = Scratch.File(L"zq-anders.exe");
    std::wstring ToolEntry = Folder + L"\\Zq Werkzeug.lnk";
    std::wstring AppKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\zqanmeldung.exe";
    std::wstring SavedPath;

    void SetUp() override
    {
        wchar_t path[32768] = {};
        GetEnvironmentVariableW(L"PATH", path, 32768);
        SavedPath = path;
        SetEnvironmentVariableW(L"PATH", (PathFolder + L";" + SavedPath).c_str());
        CreateDirectoryW(PathFolder.c_str(), nullptr);
        for (const std::wstring& file : {Tool, Script, Registered}) WriteFileBytes(file, "MZ");
        RegSetKeyValueW(HKEY_CURRENT_USER, AppKey.c_str(), nullptr, REG_SZ, Registered.c_str(),
                        static_cast<DWORD>((Registered.size() + 1) * sizeof(wchar_t)));
        ProgramSearchFixture::SetUp();
        ASSERT_TRUE(CreateShortcut(ToolEntry, Tool));
    }
    void TearDown() override
    {
        ProgramSearchFixture::TearDown();
        RegDeleteTreeW(HKEY_CURRENT_USER, AppKey.c_str());
        SetEnvironmentVariableW(L"PATH", SavedPath.c_str());
    }
    // Handles messages until nothing waits to be read while idle (the Control Panel's items,
    // the shortcuts' targets).
    bool IdleReadingDone()
    {
        return PumpUntil([this] { return Search() && !Search()->IdleWorkPending(); }, 20000);
    }
};

}  // namespace launchertest
