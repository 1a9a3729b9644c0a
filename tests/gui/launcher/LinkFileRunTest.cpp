// links.dat over whole runs of the program in this process: start-up finds it in the data
// folder, a launch from the tree can add to it, and the exit sequence writes it back, or leaves
// it alone, without keeping the program from ending.
#include "LauncherTestSupport.h"
#include "framework/FormManager.h"
#include "launcher/DataFolder.h"
#include "launcher/Globals.h"
#include "launcher/MainForm.h"
#include "launcher/ProgramTree.h"
#include "launcher/QuickLinks.h"
#include "launcher/Startup.h"
#include "support/TestSupport.h"
#include "util/LineListFile.h"
#include "util/ShellUtils.h"
#include "win/Application.h"
#include "win/Exceptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace launchertest;
using namespace orbtest;

namespace {

const wchar_t* const FolderName = L"Zz Schnellstart";
const wchar_t* const EntryName = L"Zz Rechner, neu";

// The files beside links.dat that hold damaged ones set aside, by name.
std::vector<std::wstring> SetAside(const std::wstring& linkFile)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((linkFile + L".damaged-*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return names;
    do names.push_back(entry.cFileName);
    while (FindNextFileW(find, &entry));
    FindClose(find);
    return names;
}

struct LinkFileRun : ::testing::Test {
    std::wstring Programs = UserProgramsFolder();
    std::wstring Entry = Programs + L"\\" + FolderName + L"\\" + EntryName + L".lnk";
    std::wstring LinkFile;

    void SetUp() override
    {
        DeleteProgramKey();
        ResetProgramState();
        Recorded().Reset();
        // Where this build keeps its data: the same place start-up will look.
        ResolveDataFolder();
        LinkFile = LinkFilePath();
        DeleteSetAside();
        ResetProgramState();
        ASSERT_TRUE(CreateDirectoryW((Programs + L"\\" + FolderName).c_str(), nullptr) ||
                    GetLastError() == ERROR_ALREADY_EXISTS);
        ASSERT_TRUE(CreateShortcut(Entry, WindowsFolder() + L"\\notepad.exe"));
    }
    void TearDown() override
    {
        DeleteTree(Programs + L"\\" + FolderName);
        SetFileAttributesW(LinkFile.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(LinkFile.c_str());
        DeleteSetAside();
        DeleteProgramKey();
        SetProgramRegistryKey(L"");
        ResetProgramState();
    }

    void DeleteSetAside() const
    {
        const std::wstring folder = LinkFile.substr(0, LinkFile.find_last_of(L'\\') + 1);
        for (const std::wstring& name : SetAside(LinkFile)) DeleteFileW((folder + name).c_str());
    }

    // One start of the program: phase A, then, unless start-up was abandoned, phase B with the
    // action inside the modal run, then the exit sequence.
    void RunProgram(const std::function<void()>& action, bool abandon = false)
    {
        StartupPhaseA();
        if (abandon) StartupOk = false;
        LaterScope later;
        later(150, [&] {
            action();
            Shown = true;
        });
        later(8000, [] {
            if (MainForm && MainForm->Modal() && MainForm->ModalResult() == mrNone) MainForm->SetModalResult(mrAbort);
        });
        StartupPhaseB();
        ExitSequence();
        Ended = true;
    }
    TTreeNode* Node(const std::wstring& text) const
    {
        TShellTreeView* tree = MainForm->ShellTreeView1;
        for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNext())
            if (n->Text() == text) return n;
        return nullptr;
    }
    // A click in the middle of the node, with the pointer moved there first.
    void ClickNode(TTreeNode* node)
    {
        ASSERT_NE(node, nullptr);
        HWND tree = MainForm->ShellTreeView1->Handle();
        RECT r = node->DisplayRect(true);
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        POINT screen = p;
        ClientToScreen(tree, &screen);
        SetCursorPos(screen.x, screen.y);
        ClickAt(tree, p.x, p.y);
    }
    bool Shown = false;
    bool Ended = false;
};

TEST_F(LinkFileRun, AProgramStartedFromTheTreeJoinsTheLinksWhenTheOptionIsOn)
{
    const std::string before = "\xEF\xBB\xBF" "Editor\tC:\\Tools\\editor.exe\r\n";
    WriteFileBytes(LinkFile, before);
    SetDword(OptionsKey, L"ShellStartMenuFolderIndex", 0);
    SetDword(OptionsKey, L"AddMenuSelection", 1);
    HWND launcher = nullptr;
    RunProgram([&] {
        launcher = MainForm->Handle();
        ClickNode(Node(FolderName));
        ClickNode(Node(EntryName));
    });
    ASSERT_EQ(Recorded().ShellExecutes.size(), 1u);
    EXPECT_EQ(Recorded().ShellExecutes[0].File, L"\"" + Entry + L"\"");
    EXPECT_EQ(Recorded().ShellExecutes[0].Owner, launcher);
    EXPECT_EQ(Recorded().ShellExecutes[0].Operation, L"open");
    EXPECT_EQ(Recorded().ShellExecutes[0].ShowCmd, SW_SHOW);
    std::string path(Entry.begin(), Entry.end());  // ASCII only
    EXPECT_EQ(ReadFileBytes(LinkFile), before + "Zz Rechner, neu\t" + path + "\r\n");

    // Started again, it is there already: the file keeps one entry for it.
    ResetProgramState();
    Recorded().Reset();
    RunProgram([&] {
        ClickNode(Node(FolderName));
        ClickNode(Node(EntryName));
    });
    EXPECT_EQ(Recorded().ShellExecutes.size(), 1u);
    EXPECT_EQ(ReadFileBytes(LinkFile), before + "Zz Rechner, neu\t" + path + "\r\n");
}

TEST_F(LinkFileRun, WithTheOptionOffAStartedProgramDoesNotJoinTheLinks)
{
    const std::string before = "Editor\tC:\\Tools\\editor.exe\r\n";
    WriteFileBytes(LinkFile, before);
    SetDword(OptionsKey, L"ShellStartMenuFolderIndex", 0);
    RunProgram([&] {
        ClickNode(Node(FolderName));
        ClickNode(Node(EntryName));
    });
    ASSERT_EQ(Recorded().ShellExecutes.size(), 1u);
    EXPECT_EQ(ReadFileBytes(LinkFile), before);
}

// A file whose text stops before its end (damaged, or not one of ours) is shown as far as it
// goes. At the end it is set aside beside the new links.dat, so that neither the links added
// in the run nor the bytes the run never understood are lost.
TEST_F(LinkFileRun, AFileWhoseTextIsCutShortIsSetAsideAndTheNewLinksAreWritten)
{
    const std::string cut("Editor\tC:\\editor.exe\r\n\0Spiel\tC:\\spiel.exe\r\n", 43);
    WriteFileBytes(LinkFile, cut);
    SetDword(OptionsKey, L"ShellStartMenuFolderIndex", 0);
    SetDword(OptionsKey, L"AddMenuSelection", 1);
    size_t shownLinks = 0;
    RunProgram([&] {
        shownLinks = static_cast<size_t>(LinkList->Count());
        ClickNode(Node(FolderName));
        ClickNode(Node(EntryName));
    });
    EXPECT_EQ(shownLinks, 1u);
    ASSERT_EQ(Recorded().ShellExecutes.size(), 1u);
    const std::string path(Entry.begin(), Entry.end());  // ASCII only
    EXPECT_EQ(ReadFileBytes(LinkFile), "Editor\tC:\\editor.exe\r\nZz Rechner, neu\t" + path + "\r\n");
    const std::vector<std::wstring> first = SetAside(LinkFile);
    ASSERT_EQ(first.size(), 1u);
    const std::wstring folder = LinkFile.substr(0, LinkFile.find_last_of(L'\\') + 1);
    EXPECT_EQ(ReadFileBytes(folder + first[0]), cut);

    // A later run finds another damaged file: that one is kept too, under a name of its own.
    const std::string dangling("\xFF\xFE" "E\0\t\0C\0\r\0\n\0X", 13);
    WriteFileBytes(LinkFile, dangling);
    ResetProgramState();
    Recorded().Reset();
    RunProgram([&] { MainForm->CloseLauncher(); });
    EXPECT_EQ(ReadFileBytes(LinkFile), std::string("\xFF\xFE" "E\0\t\0C\0\r\0\n\0", 12));
    const std::vector<std::wstring> both = SetAside(LinkFile);
    ASSERT_EQ(both.size(), 2u);
    const std::wstring second = both[0] == first[0] ? both[1] : both[0];
    EXPECT_EQ(ReadFileBytes(folder + second), dangling);
    EXPECT_EQ(ReadFileBytes(folder + first[0]), cut);
}

TEST_F(LinkFileRun, AFileThatCannotBeWrittenOrAnAbandonedStartUpDoesNotKeepTheProgramFromEnding)
{
    // A file with bare LF line ends: any rewrite would end its lines with CR LF.
    const std::string before = "Editor\tC:\\Tools\\editor.exe\nSpiel\tC:\\Spiele\\spiel.exe\n";
    struct Case {
        const char* Name;
        bool Abandon;
        DWORD Attributes;
        bool HeldOpen;
    } cases[] = {
        {"write-protected file", false, FILE_ATTRIBUTE_READONLY, false},
        {"file held open by another program", false, FILE_ATTRIBUTE_NORMAL, true},
        {"start-up abandoned", true, FILE_ATTRIBUTE_NORMAL, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ResetProgramState();
        Recorded().Reset();
        Shown = Ended = false;
        SetFileAttributesW(LinkFile.c_str(), FILE_ATTRIBUTE_NORMAL);
        WriteFileBytes(LinkFile, before);
        SetFileAttributesW(LinkFile.c_str(), c.Attributes);
        HANDLE holder = c.HeldOpen ? CreateFileW(LinkFile.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                 OPEN_EXISTING, 0, nullptr)
                                   : INVALID_HANDLE_VALUE;
        RunProgram([] { MainForm->CloseLauncher(); }, c.Abandon);
        if (holder != INVALID_HANDLE_VALUE) CloseHandle(holder);
        EXPECT_TRUE(Ended);
        EXPECT_EQ(Shown, !c.Abandon);
        EXPECT_EQ(ReadFileBytes(LinkFile), before);
        EXPECT_TRUE(Recorded().MessageBoxes.empty());
    }
}

// A save that raises at the very end of the program: the error is shown once, everything is
// freed all the same, the file is left as it was, and the program ends with exit code 1.
TEST_F(LinkFileRun, ASaveThatRaisesIsShownOnceAndTheProgramStillEnds)
{
    const std::string before = "Editor\tC:\\Tools\\editor.exe\r\n";
    WriteFileBytes(LinkFile, before);
    LineListBeforeReplace = [](const std::wstring& temporary) -> bool {
        DeleteFileW(temporary.c_str());
        throw Exception(L"Datenträger voll");
    };
    struct Restore {
        ~Restore() { LineListBeforeReplace = nullptr; }
    } restore;
    LaterScope later;
    later(150, [] {
        if (MainForm) MainForm->CloseLauncher();
    });
    later(8000, [] {
        if (MainForm && MainForm->Modal() && MainForm->ModalResult() == mrNone) MainForm->SetModalResult(mrAbort);
    });
    const int code = TApplication::RunGuarded(RunLauncherProgram);
    EXPECT_EQ(code, 1);
    ASSERT_EQ(Recorded().MessageBoxes.size(), 1u);
    EXPECT_EQ(Recorded().MessageBoxes[0].Text, L"Datenträger voll.");
    EXPECT_EQ(MainForm, nullptr);
    EXPECT_EQ(LinkList, nullptr);
    EXPECT_EQ(SystemImageList, nullptr);
    EXPECT_EQ(ReadFileBytes(LinkFile), before);
}

}  // namespace
