// The check box: ticked by a click, the space bar, its accelerator or in code; every change
// raises OnClick once.
#include "support/TestSupport.h"
#include "win/Application.h"
#include "win/CheckBox.h"
#include "win/Form.h"

#include <gtest/gtest.h>

using namespace orbtest;

namespace {

class CheckBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = new TForm(nullptr);
        form->SetClientSize(300, 100);
        box = CreateNamed<TCheckBox>(form, L"CheckBox1");
        box->SetParent(form);
        box->SetBounds(10, 10, 217, 17);
        box->SetCaption(L"Menüauswahl &automatisch hinzufügen");
        box->OnClick = [this](TObject* sender) {
            EXPECT_EQ(sender, box);
            states.push_back(box->Checked());
        };
        form->FinishCreate();
        form->Show();
        Application->ProcessMessages();
    }
    void TearDown() override { TComponent::Free(form); }

    TForm* form = nullptr;
    TCheckBox* box = nullptr;
    std::vector<bool> states;
};

TEST_F(CheckBoxTest, TheSystemBoxShowsTheCaption)
{
    wchar_t cls[32] = {};
    GetClassNameW(box->Handle(), cls, 32);
    EXPECT_STREQ(cls, L"Button");
    EXPECT_EQ(GetWindowLongW(box->Handle(), GWL_STYLE) & BS_TYPEMASK, BS_AUTOCHECKBOX);
    EXPECT_EQ(box->Caption(), L"Menüauswahl &automatisch hinzufügen");
    EXPECT_FALSE(box->Checked());
}

TEST_F(CheckBoxTest, ClickAndSpaceTickAndClearTheBox)
{
    ClickAt(box->Handle(), 5, 8);
    EXPECT_TRUE(box->Checked());
    ClickAt(box->Handle(), 5, 8);
    EXPECT_FALSE(box->Checked());
    box->SetFocus();
    PostMessageW(box->Handle(), WM_KEYDOWN, VK_SPACE, 0x00390001);
    PostMessageW(box->Handle(), WM_KEYUP, VK_SPACE, 0xC0390001);
    Application->ProcessMessages();
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(states, (std::vector<bool>{true, false, true}));
}

TEST_F(CheckBoxTest, SettingTheStateInCodeRaisesOnClickOnlyForAChange)
{
    box->SetChecked(true);
    box->SetChecked(true);
    EXPECT_EQ(SendMessageW(box->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
    box->SetChecked(false);
    EXPECT_EQ(states, (std::vector<bool>{true, false}));
}

TEST_F(CheckBoxTest, TheAcceleratorTogglesTheBox)
{
    PressKey(form->Handle(), L'A', true);
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(states, std::vector<bool>{true});
}

TEST(CheckBoxWindow, AStateSetBeforeTheWindowIsShownByIt)
{
    TForm* form = new TForm(nullptr);
    auto* box = new TCheckBox(form);
    box->SetChecked(true);
    box->SetParent(form);
    form->FinishCreate();
    EXPECT_EQ(SendMessageW(box->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_TRUE(box->Checked());
    TComponent::Free(form);
}

}  // namespace
