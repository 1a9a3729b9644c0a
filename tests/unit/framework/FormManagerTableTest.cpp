// The form manager's control table without a form: conversion of the design lines, the
// entries and their queries, copying the table, and the change codes that the chain carries
// to every manager's own handler.
#include "framework/FormFramework.h"
#include "framework/FormManager.h"
#include "framework/LanguageManager.h"
#include "framework/ResourceManager.h"
#include "win/Exceptions.h"
#include "win/StringList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::wstring> Texts(const TStrings& list)
{
    std::vector<std::wstring> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list[i]);
    return out;
}

// A manager of its own owner, loaded with the lines as the form's building would.
struct LoadedManager {
    // Members are initialised in the order of their declaration, so Owner must stand before
    // Manager, whose initialiser takes its address. The owner frees the manager when the struct
    // goes; nothing here deletes it.
    TComponent Owner{nullptr};
    TFormManager* Manager = CreateNamed<TFormManager>(&Owner, L"FormManager1");
    explicit LoadedManager(const std::vector<std::wstring>& lines)
    {
        // The lines go in first because only the first Loaded converts; lines set after it stay
        // plain texts in the table.
        Manager->SetDesignData(lines);
        Manager->Loaded();
    }
};

TEST(FormManagerTable, ConstructionSwitchesBothAutomaticsOnWithAnEmptyTable)
{
    TFormManager manager(nullptr);
    EXPECT_TRUE(manager.AutoRes());
    EXPECT_TRUE(manager.AutoLevel());
    EXPECT_EQ(manager.Strings().Count(), 0);
    EXPECT_FALSE(manager.IsLoaded());
    EXPECT_TRUE(static_cast<bool>(manager.OnChange)) << "its own change handler";
}

TEST(FormManagerTable, DesignLinesOfThreeFieldsBecomeEntries)
{
    struct Kept {
        std::wstring Name;
        std::int32_t ResID;
        std::int32_t LevelID;
    };
    // A line becomes an entry only if its TABs give exactly three fields. The first five of these
    // twelve lines fail that and vanish; the other seven stay in their order. An empty middle
    // field counts as a field, an empty last one does not.
    LoadedManager m({
        L"",
        L"NoTabHere",
        L"Box\t12",                        // two fields
        L"Box\t12\t",                      // a trailing TAB gives no empty field: two fields
        L"Box\t12\tAdmin\tExtra",          // four fields
        L"Save\t+12x\tStandardUser",       // the cleaned text
        L"Open\t 7 \tSimpleUser",          // blanks around the number
        L"Close\t\tLocalAdmin",            // an empty identifier is 0
        L"Copy\t-5\tAdminUser",
        L"Paste\tabc\tstandarduser",       // no digits: 0; a level name in other case: Admin
        L"\t40\tSimpleUser",               // an empty name is kept, but names no component
        L"Label1\t2147483647\tNobody",
    });
    // Cleaning keeps the digits and a minus sign: "+12x" gives 12, "-5" stays -5. A level name
    // that is not matched exactly, such as "standarduser" or "Nobody", becomes ulAdmin, which
    // users of level ulAdminUser, ulStandardUser and ulSimpleUser do not pass, so a misspelt level
    // locks the control for them.
    const Kept expected[] = {
        {L"Save", 12, ulStandardUser}, {L"Open", 7, ulSimpleUser},     {L"Close", 0, ulLocalAdmin},
        {L"Copy", -5, ulAdminUser},    {L"Paste", 0, ulAdmin},         {L"", 40, ulSimpleUser},
        {L"Label1", 2147483647, ulAdmin},
    };
    const TStrings& table = m.Manager->Strings();
    EXPECT_TRUE(m.Manager->IsLoaded());
    // An ASSERT, because the loop reads expected at each index of the table and would run past its
    // end if more lines had been kept.
    ASSERT_EQ(table.Count(), static_cast<int>(std::size(expected)));
    for (int i = 0; i < table.Count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(table[i], expected[i].Name);
        ASSERT_NE(m.Manager->Item(i), nullptr);
        EXPECT_EQ(m.Manager->Item(i)->ResID, expected[i].ResID);
        EXPECT_EQ(m.Manager->Item(i)->LevelID, expected[i].LevelID);
    }
}

TEST(FormManagerTable, AnIdentifierBeyondThirtyTwoBitsEndsTheConversionWithThePlatformError)
{
    // The limits are 2147483647 and -2147483648, so the last two numbers lie one step outside. The
    // message quotes the cleaned text and not the field: the "x" and the surrounding blanks are
    // gone from it.
    const struct {
        std::wstring Field;
        std::wstring Message;
    } cases[] = {
        {L"99999999999", L"'99999999999' ist kein gültiger Integerwert"},
        {L"2147483648x", L"'2147483648' ist kein gültiger Integerwert"},
        {L" -2147483649 ", L"'-2147483649' ist kein gültiger Integerwert"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Field));
        TComponent owner(nullptr);
        auto* manager = CreateNamed<TFormManager>(&owner, L"FormManager1");
        manager->SetDesignData({L"Good\t1\tAdmin", L"Bad\t" + c.Field + L"\tAdmin", L"After\t2\tAdmin"});
        try {
            manager->Loaded();
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
        // Lines are converted one after the other and the error undoes nothing: "Good" stays a
        // working entry, while "After" is not found because the conversion ended at "Bad".
        EXPECT_EQ(manager->GetCtrlResID(L"Good"), 1) << "converted before the error";
        EXPECT_EQ(manager->GetCtrlResID(L"After"), -1) << "never reached";
    }
}

TEST(FormManagerTable, ConvertsOnceAndKeepsEntriesAddedBeforeLoading)
{
    TComponent owner(nullptr);
    auto* manager = CreateNamed<TFormManager>(&owner, L"FormManager1");
    manager->SetDesignData({L"Box\t3\tSimpleUser"});
    // This has to follow SetDesignData, which replaces the whole table; the second call further
    // down drops "Early" that way.
    manager->AddCtrl(L"Early", 9, ulAdminUser);
    manager->Loaded();
    // "Early" has no TABs and would be dropped as a design line, yet it survives: what AddCtrl
    // adds is already an entry, and the conversion leaves its number and level alone.
    EXPECT_EQ(Texts(manager->Strings()), (std::vector<std::wstring>{L"Box", L"Early"}));
    EXPECT_EQ(manager->GetCtrlResID(L"Early"), 9);
    EXPECT_EQ(manager->GetCtrlUserLevel(L"Early"), ulAdminUser);

    manager->SetDesignData({L"Box\t4\tAdmin"});
    manager->Loaded();
    EXPECT_EQ(Texts(manager->Strings()), (std::vector<std::wstring>{L"Box\t4\tAdmin"}));
    EXPECT_EQ(manager->Item(0), nullptr) << "a second Loaded converts nothing";
    EXPECT_EQ(manager->GetCtrlResID(L"Box"), -1) << "a line that is no entry is found by no query";
}

TEST(FormManagerTable, QueriesFindTheFirstEntryOfANameInAnyLetterCase)
{
    TFormFrameworkScope framework;
    LoadedManager m({L"SaveButton\t12\tStandardUser"});
    TFormManager& manager = *m.Manager;
    manager.AddCtrl(L"savebutton", 99, ulAdmin);  // a second entry of the name: found second
    manager.AddCtrl(L"Ärger", 5, ulSimpleUser);

    EXPECT_EQ(manager.GetCtrlResID(L"SAVEBUTTON"), 12);
    EXPECT_EQ(manager.GetCtrlUserLevel(L"saveButton"), ulStandardUser);
    EXPECT_EQ(manager.GetCtrlResID(L"äRGER"), 5);
    // A name outside the table gets the strictest answers: identifier -1, level ulAdmin and not
    // enabled.
    EXPECT_EQ(manager.GetCtrlResID(L"Missing"), -1);
    EXPECT_EQ(manager.GetCtrlUserLevel(L"Missing"), ulAdmin);
    EXPECT_FALSE(manager.IsCtrlEnabled(L"Missing"));
    EXPECT_EQ(manager.GetCtrlResID(L""), -1);

    // Each call removes one entry, the first that matches. The identifiers found run 12, then 99,
    // then -1, and the unrelated "Ärger" stays.
    manager.DelCtrl(L"SaveButton");
    EXPECT_EQ(manager.GetCtrlResID(L"SaveButton"), 99) << "the first entry went, the second is found now";
    EXPECT_EQ(manager.GetCtrlUserLevel(L"SaveButton"), ulAdmin);
    manager.DelCtrl(L"SaveButton");
    manager.DelCtrl(L"SaveButton");  // none left: nothing happens
    EXPECT_EQ(manager.GetCtrlResID(L"SaveButton"), -1);
    EXPECT_EQ(Texts(manager.Strings()), (std::vector<std::wstring>{L"Ärger"}));
}

TEST(FormManagerTable, IsCtrlEnabledAsksTheCurrentUsersLevel)
{
    TFormFrameworkScope framework;
    LoadedManager m({L"A\t1\tAdmin", L"S\t1\tStandardUser", L"P\t1\tSimpleUser"});
    // A user passes when his level reaches the control's: ulAdminUser passes "StandardUser" and
    // "SimpleUser" but not "Admin", so its row equals that of ulStandardUser here.
    const struct {
        TUserLevel User;
        bool A, S, P;
    } cases[] = {
        {ulAdmin, true, true, true},
        {ulAdminUser, false, true, true},
        {ulStandardUser, false, true, true},
        {ulSimpleUser, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "user level " << c.User);
        // The entries stay the same through the loop and only the user changes, so the answer must
        // be worked out from the user's level at each query.
        m.Manager->SetUser(TUser{L"", c.User, L""});
        EXPECT_EQ(m.Manager->IsCtrlEnabled(L"A"), c.A);
        EXPECT_EQ(m.Manager->IsCtrlEnabled(L"s"), c.S);
        EXPECT_EQ(m.Manager->IsCtrlEnabled(L"P"), c.P);
    }
}

TEST(FormManagerTable, AssignCopiesTextsButNeverEntries)
{
    LoadedManager source({L"Box\t12\tSimpleUser", L"Label1\t3\tAdmin"});
    TComponent owner(nullptr);
    auto* copy = CreateNamed<TFormManager>(&owner, L"Copy");

    copy->Assign(source.Manager);
    EXPECT_EQ(Texts(copy->Strings()), (std::vector<std::wstring>{L"Box", L"Label1"}));
    // Only the names travel. The entries stay with the source alone, so none is held by two
    // managers, and the copy's queries have nothing to find.
    for (int i = 0; i < copy->Strings().Count(); ++i) EXPECT_EQ(copy->Item(i), nullptr);
    EXPECT_EQ(source.Manager->GetCtrlResID(L"Box"), 12) << "the source keeps its entries";

    TStringList lines;
    lines.Add(L"Edit1\t7\tAdminUser");
    copy->Assign(&lines);
    EXPECT_EQ(Texts(copy->Strings()), (std::vector<std::wstring>{L"Edit1\t7\tAdminUser"}));
    // The copy has not been loaded before, so this Loaded still converts, and the assigned line
    // turns into the entry "Edit1" with identifier 7.
    copy->Loaded();
    EXPECT_EQ(copy->GetCtrlResID(L"Edit1"), 7) << "assigned before loading, the lines are design lines";

    TStringList out;
    out.Add(L"old");
    source.Manager->AssignTo(&out);
    EXPECT_EQ(Texts(out), (std::vector<std::wstring>{L"Box", L"Label1"}));
    EXPECT_EQ(out.Objects(0), nullptr);

    TComponent other(nullptr);
    try {
        copy->Assign(&other);
        ADD_FAILURE() << "assigned from a plain component";
    } catch (const EInvalidOperation& e) {
        EXPECT_EQ(e.Message(), L"TComponent kann nicht zu TFormManager zugewiesen werden");
    }
    EXPECT_THROW(copy->AssignTo(&other), EInvalidOperation);
    EXPECT_EQ(Texts(copy->Strings()), (std::vector<std::wstring>{L"Edit1"})) << "a refused copy changes nothing";
}

// ---- Change codes through the chain

struct ChangeLog {
    std::vector<std::pair<TFormManager*, const char*>> Calls;
    // Sets only the two specific handlers and leaves OnChange alone, since the manager's own
    // OnChange is what calls them. The lambdas hold this log's address, so it has to stay in place
    // while changes are broadcast.
    void Watch(TFormManager* manager)
    {
        manager->OnLanguageChange = [this](TObject* s) { Calls.emplace_back(dynamic_cast<TFormManager*>(s), "language"); };
        manager->OnUserChange = [this](TObject* s) { Calls.emplace_back(dynamic_cast<TFormManager*>(s), "user"); };
    }
};

TEST(FormManagerChain, LanguageAndUserWritesReachEveryManagerEvenWithoutAChange)
{
    TFormFrameworkScope framework;
    TComponent owner(nullptr);
    auto* first = CreateNamed<TFormManager>(&owner, L"First");
    auto* second = CreateNamed<TFormManager>(&owner, L"Second");
    ChangeLog log;
    log.Watch(first);
    log.Watch(second);
    using Calls = std::vector<std::pair<TFormManager*, const char*>>;

    // The write goes through the second manager, yet the first is called first: the broadcast
    // follows the chain from its oldest manager, whoever started it.
    second->SetLanguage(txGerman);
    EXPECT_EQ(first->Language(), txGerman);
    EXPECT_EQ(LanguageManager()->Language(), txGerman);
    EXPECT_EQ(ResourceManager()->LibraryManager().DllName(), L"txger.dll");
    const HMODULE library = ResourceManager()->LibraryManager().DLLHandle();
    EXPECT_EQ(log.Calls, (Calls{{first, "language"}, {second, "language"}}));

    log.Calls.clear();
    // The language manager ignores a language it already has, so the module stays the same, but
    // the form manager broadcasts all the same and both handlers run again.
    first->SetLanguage(txGerman);
    EXPECT_EQ(ResourceManager()->LibraryManager().DLLHandle(), library) << "no library switch";
    EXPECT_EQ(log.Calls, (Calls{{first, "language"}, {second, "language"}}));

    log.Calls.clear();
    int userChanges = 0;
    UserManager()->OnChange = [&userChanges](TObject*) { ++userChanges; };
    // Two equal writes reach two managers each, so four calls are logged, while the user manager's
    // OnChange fires for the first write only.
    first->SetUser(TUser{L"Dora", ulStandardUser, L"pw"});
    first->SetUser(TUser{L"Dora", ulStandardUser, L"pw"});
    EXPECT_EQ(userChanges, 1) << "the user manager saw one change";
    EXPECT_EQ(second->User().Name, L"Dora");
    EXPECT_EQ(log.Calls, (Calls{{first, "user"}, {second, "user"}, {first, "user"}, {second, "user"}}));

    log.Calls.clear();
    TFormManager::BroadcastChange(fcRegistryKey);
    TFormManager::BroadcastChange(7);
    EXPECT_TRUE(log.Calls.empty()) << "other codes are no language or user change";
}

TEST(FormManagerChain, AProgramsOwnOnChangeReplacesTheManagersHandling)
{
    TFormFrameworkScope framework;
    TComponent owner(nullptr);
    auto* own = CreateNamed<TFormManager>(&owner, L"Own");
    auto* plain = CreateNamed<TFormManager>(&owner, L"Plain");
    ChangeLog log;
    log.Watch(own);
    log.Watch(plain);
    std::vector<std::pair<TObject*, int>> received;
    own->OnChange = [&received](TObject* sender, int id) { received.emplace_back(sender, id); };
    plain->OnChange = nullptr;  // unassigned: the broadcast passes it by

    own->SetUser(TUser{L"", ulSimpleUser, L""});
    own->SetLanguage(txSpanish);
    EXPECT_EQ(received, (std::vector<std::pair<TObject*, int>>{{own, fcUser}, {own, fcLanguage}}));
    EXPECT_TRUE(log.Calls.empty());

    // A program's handler can pass the code on to FormChange, which brings the built-in handling
    // back, so the log gets a "user" call again. The other manager still has no OnChange and stays
    // out of it.
    own->OnChange = [own](TObject* sender, int id) { own->FormChange(sender, id); };
    own->SetUser(TUser{L"", ulAdmin, L""});
    EXPECT_EQ(log.Calls, (std::vector<std::pair<TFormManager*, const char*>>{{own, "user"}}));
}

TEST(FormManagerChain, WithoutTheFrameworkTheWritesStillReachTheProcessWideValues)
{
    ASSERT_EQ(LanguageManager(), nullptr);
    TFormManager manager(nullptr);
    int calls = 0;
    manager.OnUserChange = [&calls](TObject*) { ++calls; };
    manager.OnLanguageChange = [&calls](TObject*) { ++calls; };
    manager.SetUser(TUser{L"Emil", ulAdminUser, L""});
    manager.SetLanguage(txItalian);
    EXPECT_EQ(CurrentUser().Name, L"Emil");
    EXPECT_EQ(CurrentLanguage(), txItalian);
    EXPECT_EQ(calls, 2);
    // What the framework's release does for a program.
    FinalizeFormFramework();
    // Both values belong to the process and not to the manager, so without this reset they would
    // carry over into the next test.
    EXPECT_EQ(CurrentUser().Name, L"");
    EXPECT_EQ(CurrentLanguage(), txEnglish);
}

}  // namespace
