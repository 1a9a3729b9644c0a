// The folder browse dialog against a recorded shell browser: what it asks the browser for, what
// its callback does to the browser window when it opens and when the selection moves, and the
// folder it hands back. The fixture language library (txger.dll next to this program) gives
// the texts 10300 to 10302 when the language is German.
#include "controls/FolderDialogEx.h"
#include "framework/FormFramework.h"
#include "framework/LanguageManager.h"
#include "support/TestSupport.h"
#include "util/ShellUtils.h"
#include "win/Form.h"

#include <gtest/gtest.h>

#include <memory>

using namespace orbtest;

namespace {

struct ComponentFree {
    void operator()(TComponent* c) const { TComponent::Free(c); }
};
using DialogPtr = std::unique_ptr<TFolderDialogEx, ComponentFree>;

// Runs the dialog against the recorder: a test queues an answer, calls Execute, and then inspects
// the recorded call. Resetting before and after keeps queued answers and old calls out of other
// tests.
struct FolderDialogTest : ::testing::Test {
    void SetUp() override { Recorded().Reset(); }
    void TearDown() override { Recorded().Reset(); }

    // Must stay above FolderPath, whose initializer reads it; members are initialized in the order
    // of their declaration.
    ScratchFolder Folder;
    // The scratch folder as the shell names it: no trailing backslash.
    std::wstring FolderPath = RemoveBackslash(Folder.Path());
    DialogPtr Dialog{new TFolderDialogEx(nullptr)};

    // Needs at least one Execute before it, since back() on an empty list is undefined. Fetch it
    // again after another Execute.
    const BrowseForFolderCall& LastCall() { return Recorded().BrowseForFolders.back(); }
    // Picks the status line texts out of the messages of the last call, in the order they were
    // sent, and skips others such as the initial selection.
    std::vector<std::wstring> StatusTexts()
    {
        std::vector<std::wstring> texts;
        for (const BrowserMessage& m : LastCall().Messages)
            if (m.Msg == BFFM_SETSTATUSTEXTW) texts.push_back(m.Text);
        return texts;
    }
};

TEST_F(FolderDialogTest, WithAllTextsEmptyTheBrowserShowsTheDefaultTitleAndItsOwnCaption)
{
    // No answer is queued, so the recorded browser behaves as if cancelled and Execute returns
    // false.
    EXPECT_FALSE(Dialog->Execute(L"", L"", L""));
    ASSERT_EQ(Recorded().BrowseForFolders.size(), 1u);
    const BrowseForFolderCall& call = LastCall();
    EXPECT_EQ(call.Title, L"Wählen Sie einen Ordner");
    EXPECT_EQ(call.Caption, BrowserCaption);
    EXPECT_EQ(call.Flags, static_cast<UINT>(BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT));
    EXPECT_EQ(call.Owner, nullptr);
    EXPECT_TRUE(call.RootIsDesktop);
    EXPECT_TRUE(call.HasDisplayBuffer);
    EXPECT_TRUE(call.HasCallback);
    // The start selects the (empty) initial folder, given as a path.
    ASSERT_EQ(call.Messages.size(), 1u);
    EXPECT_EQ(call.Messages[0].Msg, static_cast<UINT>(BFFM_SETSELECTIONW));
    EXPECT_EQ(call.Messages[0].WParam, static_cast<WPARAM>(TRUE));
    EXPECT_EQ(call.Messages[0].Text, L"");
    EXPECT_EQ(Dialog->Folder(), L"");
}

TEST_F(FolderDialogTest, CaptionSelectionAndAStatusLineThatFollowsTheSelection)
{
    // An answer has two parts: the items the selection moves to while the browser is open, then
    // the folder it returns. std::nullopt as the second part means cancelled.
    Recorded().FolderBrowserAnswers.push_back({{Folder.Path(), ComputerItem}, Folder.Path()});
    EXPECT_TRUE(Dialog->Execute(L"Applikationspfad wählen", L"Ein Titel", Folder.Path()));
    const BrowseForFolderCall& call = LastCall();
    EXPECT_EQ(call.Caption, L"Applikationspfad wählen");
    EXPECT_EQ(call.Title, L"Ein Titel");
    ASSERT_FALSE(call.Messages.empty());
    EXPECT_EQ(call.Messages[0].Msg, static_cast<UINT>(BFFM_SETSELECTIONW));
    // The initial folder is passed on as given, with its backslash, whereas the status text and
    // the result come without it.
    EXPECT_EQ(call.Messages[0].Text, Folder.Path());
    // A folder shows its path; the computer node, which has none, "Kein Pfad." and a space.
    EXPECT_EQ(StatusTexts(), (std::vector<std::wstring>{L"Pfad: " + FolderPath, L"Kein Pfad. "}));
    EXPECT_EQ(Dialog->Folder(), FolderPath);
}

TEST_F(FolderDialogTest, OwnStatusPrefixesReplaceTheDefaults)
{
    Recorded().FolderBrowserAnswers.push_back({{Folder.Path(), ComputerItem}, std::nullopt});
    // The fourth text is for an item without a path, the fifth goes before a path. A space is
    // added after either, so "Ordner:" gives "Ordner: " and then the folder.
    EXPECT_FALSE(Dialog->Execute(L"", L"", L"", L"Nichts:", L"Ordner:"));
    EXPECT_EQ(StatusTexts(), (std::vector<std::wstring>{L"Ordner: " + FolderPath, L"Nichts: "}));

    // The three-text form clears them again.
    Recorded().FolderBrowserAnswers.push_back({{ComputerItem}, std::nullopt});
    Dialog->Execute(L"", L"", L"");
    EXPECT_EQ(StatusTexts(), std::vector<std::wstring>{L"Kein Pfad. "});
}

TEST_F(FolderDialogTest, TextsComeFromTheLanguageLibraryWhenItHasThem)
{
    TFormFrameworkScope framework;
    // The language must be set before Execute, which is when the texts are looked up.
    LanguageManager()->SetLanguage(txGerman);
    Recorded().FolderBrowserAnswers.push_back({{Folder.Path(), ComputerItem}, std::nullopt});
    Dialog->Execute(L"", L"", L"");
    EXPECT_EQ(LastCall().Title, L"Pick a folder, please");
    EXPECT_EQ(StatusTexts(), (std::vector<std::wstring>{L"Path is: " + FolderPath, L"No path here. "}));

    // A title given by the caller wins over the one from the library.
    Dialog->Execute(L"", L"Own title", L"");
    EXPECT_EQ(LastCall().Title, L"Own title");
}

TEST_F(FolderDialogTest, OptionsAddTheirFlags)
{
    // The base flags are 0x1 and 0x4, together 0x5. The options add 0x40, 0x10 and 0x4000 in the
    // order of the rows, so all three give 0x4055.
    const std::pair<TFolderOptions, UINT> table[] = {
        {0, 0x5},
        {FolderOptionSet(foNewDlg), 0x45},
        {FolderOptionSet(foEditBox), 0x15},
        {FolderOptionSet(foShowFiles), 0x4005},
        {FolderOptionSet(foNewDlg) | FolderOptionSet(foEditBox) | FolderOptionSet(foShowFiles), 0x4055},
    };
    for (const auto& [options, flags] : table) {
        // The same dialog serves all rows, so a flag left over from an earlier row would show up:
        // 0x15 in the third has no 0x40.
        Dialog->SetOptions(options);
        EXPECT_EQ(Dialog->Options(), options);
        Dialog->Execute(L"", L"", L"");
        EXPECT_EQ(LastCall().Flags, flags) << options;
    }
}

TEST_F(FolderDialogTest, AFormOwnerOwnsTheBrowserAndAnyOtherOwnerNone)
{
    TForm* form = new TForm(nullptr);
    form->FinishCreate();
    TComponent plain(nullptr);
    // Held by a plain pointer because the form owns it and frees it below; a DialogPtr would free
    // it a second time.
    auto* owned = new TFolderDialogEx(form);
    auto* notByForm = new TFolderDialogEx(&plain);
    owned->Execute(L"", L"", L"");
    EXPECT_EQ(LastCall().Owner, form->Handle());
    notByForm->Execute(L"", L"", L"");
    EXPECT_EQ(LastCall().Owner, nullptr);
    TComponent::Free(form);  // frees its dialog too
}

TEST_F(FolderDialogTest, ACancelledRunAfterASuccessfulOneLeavesNoFolder)
{
    Recorded().FolderBrowserAnswers.push_back({{}, Folder.Path()});
    ASSERT_TRUE(Dialog->Execute(L"", L"", L""));
    EXPECT_EQ(Dialog->Folder(), FolderPath);
    // The one queued answer is used up by the first run, so this run is cancelled. Folder must
    // then be empty and not still hold the earlier result.
    EXPECT_FALSE(Dialog->Execute(L"", L"", L""));
    EXPECT_EQ(Dialog->Folder(), L"");
}

TEST_F(FolderDialogTest, ADriveRootKeepsItsBackslash)
{
    // Without the backslash, "C:" would mean the current folder of that drive and not its root, so
    // the usual trimming must not apply here.
    Recorded().FolderBrowserAnswers.push_back({{}, L"C:\\"});
    ASSERT_TRUE(Dialog->Execute(L"", L"", L""));
    EXPECT_EQ(Dialog->Folder(), L"C:\\");
}

}  // namespace
