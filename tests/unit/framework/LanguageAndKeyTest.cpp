// The stored language with its fall-back to the machine's key, the program's registry key and
// the chain of form managers that hears of its changes.
#include "SettingsStoreFixture.h"
#include "framework/FormFramework.h"

#include <optional>
#include <utility>
#include <vector>

using namespace settingstest;

namespace {

class LanguageStore : public SettingsStoreTest {};

TEST_F(LanguageStore, EachLanguageIsStoredAsItsPrimaryLanguageCode)
{
    const std::pair<TLanguage, DWORD> cases[] = {
        {txEnglish, 9},  {txGerman, 7},  {txFrench, 12},   {txItalian, 16},
        {txSpanish, 10}, {txRussian, 25}, {txJapanese, 17}, {txChinese, 4},
    };
    for (const auto& [language, code] : cases) {
        SCOPED_TRACE(testing::Message() << "language " << language);
        TFormManager::WriteLanguage(language);
        // The value is read back raw, so its type and bytes are checked, and not only that writing
        // and reading agree with each other.
        RawValue raw = Raw(L"", L"Language");
        EXPECT_EQ(raw.Type, static_cast<DWORD>(REG_DWORD));
        EXPECT_EQ(raw.Data, DwordBytes(code));
        EXPECT_EQ(TFormManager::ReadLanguage(), language);
    }
    EXPECT_FALSE(KeyPresent(HKEY_LOCAL_MACHINE, KeyPath())) << "the machine's key is never written";
}

TEST_F(LanguageStore, UserValueComesFirstThenTheMachineValue)
{
    struct Case {
        std::optional<DWORD> User, Machine;
        TLanguage Expected;
    };
    // The user's value wins by being there, even if it is no known code: 1033 with the machine's
    // 12 gives English, not French. Full language identifiers are not reduced to their primary
    // part: 1031 is 1024 + 7, yet it does not read as German.
    const Case cases[] = {
        {7, 12, txGerman},
        {std::nullopt, 12, txFrench},
        {1033, std::nullopt, txEnglish},
        {1033, 12, txEnglish},
        {std::nullopt, 1031, txEnglish},
        {std::nullopt, std::nullopt, txEnglish},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "user " << (c.User ? int(*c.User) : -1) << ", machine "
                                        << (c.Machine ? int(*c.Machine) : -1));
        // Both places are emptied first, or a value from the previous case would answer where this
        // one wants none. The results go unchecked because there may be nothing to delete.
        DeleteKeyTree(HKEY_LOCAL_MACHINE, KeyPath());
        RegDeleteKeyValueW(HKEY_CURRENT_USER, KeyPath().c_str(), L"Language");
        if (c.User) PutDword(L"", L"Language", *c.User);
        if (c.Machine) PutDword(L"", L"Language", *c.Machine, HKEY_LOCAL_MACHINE);
        EXPECT_EQ(TFormManager::ReadLanguage(), c.Expected);
    }
}

TEST_F(LanguageStore, MachineValueCountsWhenTheUserKeyIsMissing)
{
    SetProgramRegistryKey(KeyPath(L"Tessaly\\1.0"));
    PutDword(L"Tessaly\\1.0", L"Language", 16, HKEY_LOCAL_MACHINE);
    EXPECT_EQ(TFormManager::ReadLanguage(), txItalian);
    // Reading must not create the missing key on the user's side.
    EXPECT_FALSE(KeyPresent(HKEY_CURRENT_USER, KeyPath(L"Tessaly")));
}

// With no program key the language is English, whatever the roots themselves hold.
TEST_F(LanguageStore, EmptyProgramKeyReadsEnglishAndWritesNothing)
{
    SetProgramRegistryKey(L"");
    // To the registry functions an empty subkey means the root of the hive. The test stops if a
    // value is already there, because it would otherwise overwrite and delete the user's own.
    const bool hadValue = ReadRaw(HKEY_CURRENT_USER, L"", L"Language").Exists;
    ASSERT_FALSE(hadValue) << "the root of the user's hive already holds a Language value";

    TFormManager::WriteLanguage(txGerman);
    const bool written = ReadRaw(HKEY_CURRENT_USER, L"", L"Language").Exists;

    // A German code is planted in the root, so a read that went there would give txGerman. It is
    // deleted again before the expectations.
    PutRaw(HKEY_CURRENT_USER, L"", L"Language", REG_DWORD, DwordBytes(7));
    const TLanguage read = TFormManager::ReadLanguage();
    RegDeleteKeyValueW(HKEY_CURRENT_USER, nullptr, L"Language");

    EXPECT_FALSE(written);
    EXPECT_EQ(read, txEnglish);
}

// ---- The program's registry key and the chain of managers

// Records every change code that reaches it, with the sender it was given.
class RecordingManager : public TFormManager {
public:
    // The assignment replaces the handler that the base constructor set, so codes are logged and
    // the base's own handling does not run. The log is held by reference and must outlive the
    // manager.
    RecordingManager(TComponent* owner, std::vector<std::pair<RecordingManager*, int>>& log) : TFormManager(owner)
    {
        OnChange = [&log](TObject* sender, int ChangeID) {
            log.emplace_back(dynamic_cast<RecordingManager*>(sender), ChangeID);
        };
    }
};

class ManagerChain : public ::testing::Test {
protected:
    // The key is one value for the whole process, so it is saved here and put back after each
    // test.
    void SetUp() override { FSavedKey = ProgramRegistryKey(); }
    void TearDown() override { SetProgramRegistryKey(FSavedKey); }

    std::vector<std::pair<RecordingManager*, int>> Log;

private:
    std::wstring FSavedKey;
};

TEST_F(ManagerChain, SettingANewKeyTellsEveryManagerInCreationOrder)
{
    SetProgramRegistryKey(L"Software\\Corvalin\\Orbelle\\1.0");
    TComponent owner(nullptr);
    auto* first = new RecordingManager(&owner, Log);
    auto* second = new RecordingManager(&owner, Log);
    RecordingManager third(nullptr, Log);

    second->SetRegistryKey(L"Software\\Corvalin\\Tessaly\\1.0");
    EXPECT_EQ(ProgramRegistryKey(), L"Software\\Corvalin\\Tessaly\\1.0");
    EXPECT_EQ(first->RegistryKey(), L"Software\\Corvalin\\Tessaly\\1.0");
    using Entry = std::pair<RecordingManager*, int>;
    EXPECT_EQ(Log, (std::vector<Entry>{{first, fcRegistryKey}, {second, fcRegistryKey}, {&third, fcRegistryKey}}));

    Log.clear();
    // Unlike a language or user write, the same key again is not broadcast. SetProgramRegistryKey
    // goes through no manager, so it stays silent even for a new text.
    first->SetRegistryKey(L"Software\\Corvalin\\Tessaly\\1.0");
    SetProgramRegistryKey(L"Software\\Corvalin\\Other");
    EXPECT_TRUE(Log.empty()) << "the same text, or start-up's direct assignment, tells no one";
}

TEST_F(ManagerChain, FreedManagersLeaveTheChain)
{
    ASSERT_EQ(TFormManager::FirstManager(), nullptr);
    auto* a = new RecordingManager(nullptr, Log);
    auto* b = new RecordingManager(nullptr, Log);
    auto* c = new RecordingManager(nullptr, Log);
    {
        TComponent owner(nullptr);
        // The end of the block frees the owner and with it this manager, which must unlink itself
        // from the end of the chain. Later b goes from the middle and a from the front.
        new RecordingManager(&owner, Log);
    }
    TComponent::Free(b);

    std::vector<TFormManager*> chain;
    for (TFormManager* m = TFormManager::FirstManager(); m; m = m->NextManager()) chain.push_back(m);
    EXPECT_EQ(chain, (std::vector<TFormManager*>{a, c}));

    // The broadcast walks the same links, so a freed manager left among them would be called here.
    TFormManager::BroadcastChange(1);
    using Entry = std::pair<RecordingManager*, int>;
    EXPECT_EQ(Log, (std::vector<Entry>{{a, 1}, {c, 1}}));

    TComponent::Free(a);
    EXPECT_EQ(TFormManager::FirstManager(), c);
    TComponent::Free(c);
    EXPECT_EQ(TFormManager::FirstManager(), nullptr);
}

TEST_F(ManagerChain, ShutdownEmptiesTheKeyAndForgetsTheChain)
{
    SetProgramRegistryKey(L"Software\\Corvalin\\Orbelle\\1.0");
    auto* late = new RecordingManager(nullptr, Log);
    FinalizeFormFramework();
    EXPECT_EQ(ProgramRegistryKey(), L"");
    EXPECT_EQ(TFormManager::FirstManager(), nullptr);

    // The late manager still exists, but the forgotten chain no longer leads to it.
    TFormManager::BroadcastChange(fcRegistryKey);
    EXPECT_TRUE(Log.empty());
    TComponent::Free(late);  // a manager that outlives the shutdown is still freed cleanly
    EXPECT_EQ(TFormManager::FirstManager(), nullptr);
}

}  // namespace
