// The link manager with the keyboard alone: the focus goes round its panes, the check box and
// the close button, and the lists take the keys of the picture buttons' commands, so that
// adding, moving, renaming and removing links end in the expected links.dat. Keys go through
// the system's input.
#include "LauncherTestSupport.h"
#include "controls/DirFileListView.h"
#include "controls/DirectoryTreeView.h"
#include "framework/FormManager.h"
#include "launcher/Globals.h"
#include "launcher/LinkForm.h"
#include "launcher/QuickLinks.h"
#include "support/TestSupport.h"
#include "win/Application.h"
#include "win/CheckBox.h"
#include "win/StdControls.h"
#include "win/StringList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace launchertest;
using namespace orbtest;

namespace {

struct LinkManagerKeys : ::testing::Test {
    ScratchFolder Scratch;
    // The folder the panes open: two files.
    std::wstring Tools = Scratch.File(L"Werkzeuge");
    std::wstring Editor = Tools + L"\\editor.exe";
    std::wstring Archive = Tools + L"\\archiv.tar.gz";
    std::wstring Old = L"C:\\Alt\\alt.exe";

    void SetUp() override
    {
        DeleteProgramKey();
        ResetProgramState();
        SetProgramRegistryKey(ProgramKey);
        ASSERT_TRUE(CreateDirectoryW(Tools.c_str(), nullptr));
        WriteFileBytes(Editor, "MZ");
        WriteFileBytes(Archive, "gz");
        SetText(OptionsKey, OptionLinkDirectory, Tools);
        DataFolder = Scratch.Path();
        CreateSystemImageList();
        LoadLinkList();
        LinkList->Add(L"Alt\t" + Old);
        LinkForm = new TLinkForm(nullptr);
    }
    void TearDown() override
    {
        if (LinkForm) TComponent::Free(LinkForm);
        LinkForm = nullptr;
        FreeLinkList();
        FreeSystemImageList();
        SetProgramRegistryKey(L"");
        DeleteProgramKey();
        ResetProgramState();
    }
    TLinkForm& Form() { return *static_cast<TLinkForm*>(LinkForm); }
    TWinControl* Focused() const { return TWinControl::FindControl(GetFocus()); }
    // One modal showing with the keys inside it; a showing the keys do not end ends after a
    // while.
    void Show(const std::function<void()>& keys)
    {
        LaterScope later;
        later(100, [this, keys] {
            if (!PumpUntil([this] { return Focused() == Form().DirectoryTreeView1; }, 2000))
                ADD_FAILURE() << "the folder tree has no focus";
            keys();
        });
        later(15000, [this] {
            if (Form().Modal() && Form().ModalResult() == mrNone) {
                TimedOut = true;
                Form().SetModalResult(mrAbort);
            }
        });
        Form().ShowModal();
    }
    bool TimedOut = false;
};

TEST_F(LinkManagerKeys, TheFocusGoesRoundTreeFilesLinksCheckBoxAndClose)
{
    std::vector<TWinControl*> round;
    Show([&] {
        for (int i = 0; i < 5; ++i) {
            SendKeys({VK_TAB});
            round.push_back(Focused());
        }
        SendKeys({VK_ESCAPE});
    });
    EXPECT_FALSE(TimedOut);
    EXPECT_EQ(round, (std::vector<TWinControl*>{Form().DirFileListView1, Form().ListView1, Form().CheckBox1,
                                                 Form().Button1, Form().DirectoryTreeView1}));
}

TEST_F(LinkManagerKeys, KeysAloneAddMoveRenameAndRemoveLinks)
{
    std::vector<std::wstring> files;
    bool editing = false;
    Show([&] {
        for (int i = 0; i < Form().DirFileListView1->Items().Count(); ++i)
            files.push_back(Form().DirFileListView1->Items()[i]->Caption());
        SendKeys({VK_TAB});
        // Ins adds the selected file; Enter on a file adds it too.
        SendKeys({VK_HOME});
        SendKeys({VK_INSERT});
        SendKeys({VK_END});
        SendKeys({VK_RETURN});
        SendKeys({VK_TAB});
        // Alt, archiv.tar, editor: the last one up twice, to the top.
        SendKeys({VK_END});
        SendKeys({VK_MENU, VK_UP});
        SendKeys({VK_MENU, VK_UP});
        // "Alt" below it goes.
        SendKeys({VK_DOWN});
        SendKeys({VK_DELETE});
        // The last one gets another name.
        SendKeys({VK_END});
        SendKeys({VK_F2});
        editing = Form().ListView1->IsEditing();
        SendKeys({'N'});
        SendKeys({'E'});
        SendKeys({'U'});
        SendKeys({VK_RETURN});
        SendKeys({VK_ESCAPE});
    });
    EXPECT_FALSE(TimedOut);
    ASSERT_EQ(files, (std::vector<std::wstring>{L"archiv.tar.gz", L"editor.exe"}));
    EXPECT_TRUE(editing);
    SaveLinkList();
    EXPECT_EQ(ReadFileBytes(Scratch.File(L"links.dat")),
              Ansi(L"editor\t" + Editor + L"\r\nneu\t" + Archive + L"\r\n"));
}

}  // namespace
