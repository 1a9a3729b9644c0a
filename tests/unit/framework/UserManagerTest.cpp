// User levels: the order of the levels and the enable rule, the level names of design lines,
// the current user with its change detection, the tag-based levels of a whole form, and the
// user manager's place in the framework's set-up and release.
#include "framework/FormFramework.h"
#include "framework/UserManager.h"
#include "win/Form.h"
#include "win/Menus.h"
#include "win/StdControls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Covers the rule that compares a control's mark with the user's level, then a live user manager
// and its effect on a form. The levels stand here in ordinal order, 0 to 4, from most to least
// privileged, and the expectation tables are indexed by those ordinals. Tests on the manager run
// inside a framework scope, which creates it and releases it again. Their change counter runs
// through a whole test, so each expected count includes the steps before it.
const TUserLevel AllLevels[] = {ulAdmin, ulLocalAdmin, ulAdminUser, ulStandardUser, ulSimpleUser};

// Row: the user's level; column: the control's mark, ulAdmin to ulSimpleUser. "X" enabled.
const char* const EnableTable[] = {
    "XXXXX",  // ulAdmin: everything
    ".XXXX",  // ulLocalAdmin
    "..XXX",  // ulAdminUser
    "...XX",  // ulStandardUser
    "....X",  // ulSimpleUser: only what is marked for everybody
};

TEST(UserLevels, AMarkedControlIsEnabledForItsLevelAndEveryMorePrivilegedOne)
{
    // The table is filled from the diagonal rightwards: access needs a mark whose ordinal is at
    // least the user's. For ulAdminUser, 2, the mark ulLocalAdmin, 1, is refused and ulSimpleUser,
    // 4, is allowed.
    for (TUserLevel user : AllLevels)
        for (TUserLevel mark : AllLevels)
            EXPECT_EQ(LevelAllows(mark, user), EnableTable[user][mark] == 'X') << "user " << user << ", mark " << mark;
}

TEST(UserLevels, NamesAndOrdinalsOfDesignLines)
{
    // Names must match exactly, including letter case and blanks, and a digit in text is not taken
    // as an ordinal. Falling back to ulAdmin means that a misspelt mark locks a control for
    // ordinary users instead of opening it.
    const struct {
        std::wstring Name;
        TUserLevel Level;
    } names[] = {
        {L"Admin", ulAdmin},
        {L"LocalAdmin", ulLocalAdmin},
        {L"AdminUser", ulAdminUser},
        {L"StandardUser", ulStandardUser},
        {L"SimpleUser", ulSimpleUser},
        // Anything else is the most restrictive mark.
        {L"standarduser", ulAdmin},
        {L"SIMPLEUSER", ulAdmin},
        {L" SimpleUser", ulAdmin},
        {L"", ulAdmin},
        {L"4", ulAdmin},
    };
    for (const auto& n : names) {
        EXPECT_EQ(UserLevelFromName(n.Name), n.Level) << testing::PrintToString(n.Name);
    }
    // Name and level must convert both ways without loss.
    for (TUserLevel level : AllLevels) EXPECT_EQ(UserLevelFromName(UserLevelName(level)), level);

    // Ordinals outside 0 to 4 are not clamped to the nearest level: 5 gives ulAdmin and not
    // ulSimpleUser. Tags on a form behave differently, as the last test shows.
    const std::pair<std::int32_t, TUserLevel> ordinals[] = {
        {-1, ulAdmin}, {0, ulAdmin}, {1, ulLocalAdmin}, {2, ulAdminUser}, {3, ulStandardUser}, {4, ulSimpleUser},
        {5, ulAdmin},  {1000, ulAdmin},
    };
    for (const auto& [ordinal, level] : ordinals) EXPECT_EQ(UserLevelFromOrdinal(ordinal), level) << ordinal;
}

struct UserManagerTest : ::testing::Test {
    // Must be declared before Users: members are initialized in this order, and UserManager()
    // returns null until the framework is set up.
    TFormFrameworkScope Framework;
    TUserManager* Users = UserManager();
    int Changes = 0;
    void SetUp() override
    {
        ASSERT_NE(Users, nullptr);
        // Installed before the test body runs, so the count starts with the test's first write.
        // The sender must be the manager itself.
        Users->OnChange = [this](TObject* sender) {
            EXPECT_EQ(sender, Users);
            ++Changes;
        };
    }
};

TEST_F(UserManagerTest, StartsWithAnAdministratorWithoutNameOrPassword)
{
    const TUser user = Users->User();
    EXPECT_EQ(user.Name, L"");
    EXPECT_EQ(user.Level, ulAdmin);
    EXPECT_EQ(user.Password, L"");
}

TEST_F(UserManagerTest, AUserWriteTellsOnceWhenAnythingDiffers)
{
    // Three fields change in one write, yet one notification is expected, not one per field.
    Users->SetUser(TUser{L"Anna", ulStandardUser, L"geheim"});
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(Users->UserName(), L"Anna");
    EXPECT_EQ(Users->UserLevel(), ulStandardUser);
    EXPECT_EQ(Users->UserPassword(), L"geheim");

    Users->SetUser(TUser{L"Anna", ulStandardUser, L"geheim"});
    EXPECT_EQ(Changes, 1) << "the same name, level and password";

    Users->SetUser(TUser{L"Anna", ulStandardUser, L"neu"});
    EXPECT_EQ(Changes, 2) << "a new password counts as a change of user";
    // The free function must see the same user as the manager.
    EXPECT_EQ(CurrentUser().Password, L"neu");

    Users->SetUser(TUser{L"Anna", ulStandardUser, L"NEU"});
    EXPECT_EQ(Changes, 3) << "passwords are compared with their letter case";
    Users->SetUser(TUser{L"anna", ulStandardUser, L"NEU"});
    EXPECT_EQ(Changes, 4) << "so are names";
    Users->SetUser(TUser{L"anna", ulSimpleUser, L"NEU"});
    EXPECT_EQ(Changes, 5);
    EXPECT_EQ(Users->UserLevel(), ulSimpleUser);
}

TEST_F(UserManagerTest, EachPropertyWriteTellsOnlyWhenItsValueDiffers)
{
    Users->SetUserName(L"Bert");
    Users->SetUserName(L"Bert");
    EXPECT_EQ(Changes, 1);
    Users->SetUserName(L"BERT");
    EXPECT_EQ(Changes, 2);

    // The manager starts at ulAdmin, so this write changes nothing.
    Users->SetUserLevel(ulAdmin);
    EXPECT_EQ(Changes, 2) << "already an administrator";
    Users->SetUserLevel(ulAdminUser);
    EXPECT_EQ(Changes, 3);

    // The initial password is already empty; the first real change is the one to "pw".
    Users->SetUserPassword(L"");
    EXPECT_EQ(Changes, 3);
    Users->SetUserPassword(L"pw");
    Users->SetUserPassword(L"pw");
    EXPECT_EQ(Changes, 4);

    const TUser user = Users->User();
    EXPECT_EQ(user.Name, L"BERT");
    EXPECT_EQ(user.Level, ulAdminUser);
    EXPECT_EQ(user.Password, L"pw");
}

TEST(UserManagerFramework, SetUpCreatesTheManagerAndReleaseForgetsTheUser)
{
    // Holds as long as no other framework scope is alive at this point.
    EXPECT_EQ(UserManager(), nullptr);
    {
        TFormFrameworkScope framework;
        ASSERT_NE(UserManager(), nullptr);
        UserManager()->SetUser(TUser{L"Carla", ulSimpleUser, L"x"});
        EXPECT_EQ(CurrentUser().Level, ulSimpleUser);
    }
    EXPECT_EQ(UserManager(), nullptr);
    // CurrentUser can still be called after the manager is gone and must give the initial state,
    // with nothing left of Carla.
    EXPECT_EQ(CurrentUser().Name, L"");
    EXPECT_EQ(CurrentUser().Password, L"");
    EXPECT_EQ(CurrentUser().Level, ulAdmin);
}

// Controls whose tags are level marks, and a menu item, which is no control.
class TagLevelForm : public TForm {
public:
    TagLevelForm() : TForm(nullptr)
    {
        for (long tag : Tags) {
            // The vector's size before push_back numbers the names, Edit0 to Edit6.
            TEdit* edit = CreateNamed<TEdit>(this, L"Edit" + std::to_wstring(Edits.size()));
            edit->SetParent(this);
            edit->SetTag(tag);
            Edits.push_back(edit);
        }
        Item = CreateNamed<TMenuItem>(this, L"Item1");
        // As a control's mark, tag 4 would enable the item for each level. Staying disabled
        // therefore proves that it was passed over.
        Item->SetTag(4);
        Item->SetEnabled(false);
        FinishCreate();
    }
    // The order gives the columns of the expected strings below. -3 and 7 lie outside the levels:
    // -3 acts like 0 and 7 like 4.
    static constexpr long Tags[] = {-3, 0, 1, 2, 3, 4, 7};
    std::vector<TEdit*> Edits;
    TMenuItem* Item;
};

TEST_F(UserManagerTest, TagsAreTheLevelMarksOfEveryControlOfAForm)
{
    // Per user level, the enabled state of the controls in the order of TagLevelForm::Tags.
    const char* const expected[] = {
        "XXXXXXX",  // ulAdmin: every tag enables its control
        "..XXXXX",  // ulLocalAdmin
        "...XXXX",  // ulAdminUser: tags 2, 3, 4 and above
        "....XXX",  // ulStandardUser
        ".....XX",  // ulSimpleUser: 4 and above only
    };
    auto* form = new TagLevelForm;
    // All edits start disabled, so the first pass as administrator has to enable each of them.
    for (TEdit* edit : form->Edits) edit->SetEnabled(false);
    // The sequence goes up and down in privilege, so controls are both disabled and enabled again,
    // and no pass can rely on the state left by the one before.
    for (TUserLevel level : {ulAdmin, ulSimpleUser, ulAdminUser, ulLocalAdmin, ulStandardUser, ulAdmin}) {
        SCOPED_TRACE(testing::Message() << "user level " << level);
        Users->SetUserLevel(level);
        // Called after each change of level, since it applies the level current at that moment to
        // the form.
        Users->SetCtrlLevels(form);
        for (size_t i = 0; i < form->Edits.size(); ++i)
            EXPECT_EQ(form->Edits[i]->Enabled(), expected[level][i] == 'X') << "tag " << TagLevelForm::Tags[i];
        EXPECT_FALSE(form->Item->Enabled()) << "menu items are no controls";
    }
    TComponent::Free(form);
}

}  // namespace
