// The run dialog keeps the captions, hints and enabled states of its design with the framework
// fully wired: its form manager has automatic texts and levels on and an empty control table,
// so neither a language library with texts for the identifiers a careless table would ask for
// (0, -1, the smallest ones) nor a change of language or user touches it.
#include "RunDialogFixture.h"
#include "framework/FormFramework.h"
#include "framework/LanguageManager.h"

#include <algorithm>

using namespace orbtest;

namespace rundialogtest {
namespace {

TEST_F(RunDialog, KeepsItsDesignWithTheFrameworkWired)
{
    // The design as it stands without any framework: nothing could have applied a text.
    Open();
    const std::vector<std::wstring> design = FormSnapshot(Form);
    Free();

    std::vector<std::wstring> loaded, afterChanges;
    {
        TFormFrameworkScope framework;
        LanguageManager()->SetLanguage(txGerman);
        ASSERT_EQ(GetResStringDef(0, L""), L"Stray 0") << "the fixture library has texts to misapply";
        ASSERT_EQ(GetResStringDef(1, L""), L"Stray 1");
        Open();
        TFormManager* manager = Form->FormManager1;
        EXPECT_TRUE(manager->AutoRes());
        EXPECT_TRUE(manager->AutoLevel());
        EXPECT_EQ(manager->Strings().Count(), 0);
        loaded = FormSnapshot(Form);
        manager->SetLanguage(txFrench);
        manager->SetUser(TUser{L"Gast", ulSimpleUser, L""});
        afterChanges = FormSnapshot(Form);
        Free();
    }

    EXPECT_EQ(loaded, design);
    EXPECT_EQ(afterChanges, design);
    // The baseline really is the design.
    for (const std::wstring& line : {std::wstring(L"form: Programm ausführen | on"),
                                     std::wstring(L"Label1: Programmpfad: |  | on"),
                                     std::wstring(L"Button2: Abbruch |  | on"), std::wstring(L"Delete1: Löschen | on")})
        EXPECT_NE(std::find(design.begin(), design.end(), line), design.end()) << testing::PrintToString(line);
}

}  // namespace
}  // namespace rundialogtest
