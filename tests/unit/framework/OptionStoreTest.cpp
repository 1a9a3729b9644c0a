// Options in the registry: the stored form of each type, defaults, lenient reads, errors.
#include "SettingsStoreFixture.h"

#include "win/Exceptions.h"

#include <cstdint>
#include <functional>
#include <type_traits>
#include <variant>

using namespace settingstest;

namespace {

// Tests go two ways: some write through TFormManager and inspect the raw registry value, others
// plant a raw value and read it through TFormManager, so a mistake shared by writer and reader
// cannot hide. The fixture makes a scratch key the program key before each test, and options are
// expected in its Options subkey. Variant tables let one loop cover the bool, 32-bit integer,
// double and text overloads. Tests that set another program key rely on the fixture's TearDown to
// restore the saved one.
class OptionStore : public SettingsStoreTest {};

using OptionValue = std::variant<bool, std::int32_t, double, std::wstring>;

// A default that differs from the value, so that reading the default back cannot pass.
OptionValue OtherThan(const OptionValue& value)
{
    // Zero needs its own case because -0 equals 0 and would not differ: 0 becomes 1, while -1
    // becomes 1 and 0.5 becomes -0.5. Text gets a suffix, so even the empty string changes, to
    // "?".
    return std::visit(
        [](const auto& v) -> OptionValue {
            using T = std::decay_t<decltype(v)>;
            // The branches must be chosen at compile time, since unary minus does not compile for
            // std::wstring.
            if constexpr (std::is_same_v<T, bool>)
                return !v;
            else if constexpr (std::is_same_v<T, std::wstring>)
                return v + L"?";
            else
                return static_cast<T>(v == 0 ? 1 : -v);
        },
        value);
}

OptionValue ReadAs(const std::wstring& name, const OptionValue& defaultValue)
{
    // The alternative held by the default selects the ReadOption overload. Wrapping the result in
    // a variant again makes a later == compare the type as well as the value.
    return std::visit([&](const auto& d) -> OptionValue { return TFormManager::ReadOption(name, d); }, defaultValue);
}

void Write(const std::wstring& name, const OptionValue& value)
{
    // The held alternative selects the WriteOption overload, and with it the registry type that is
    // stored.
    std::visit([&](const auto& v) { TFormManager::WriteOption(name, v); }, value);
}

struct StoredCase {
    const wchar_t* Name;
    OptionValue Value;
    DWORD Type;
    Bytes Data;
};

// Data lists bytes as they lie in the registry, lowest first. 0x12345678 has four different bytes,
// so a wrong byte order shows: 78 56 34 12. A double is its eight IEEE bytes; 0.5 is
// 0x3FE0000000000000 and therefore ends in E0 3F. Empty text still stores its two-byte terminator.
const StoredCase StoredCases[] = {
    {L"BoolTrue", true, REG_DWORD, ByteList({1, 0, 0, 0})},
    {L"BoolFalse", false, REG_DWORD, ByteList({0, 0, 0, 0})},
    {L"MinusOne", std::int32_t{-1}, REG_DWORD, ByteList({0xFF, 0xFF, 0xFF, 0xFF})},
    {L"Pattern", std::int32_t{0x12345678}, REG_DWORD, ByteList({0x78, 0x56, 0x34, 0x12})},
    {L"OnePointOne", 1.1, REG_BINARY, ByteList({0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xF1, 0x3F})},
    {L"Half", 0.5, REG_BINARY, ByteList({0, 0, 0, 0, 0, 0, 0xE0, 0x3F})},
    {L"Text", std::wstring(L"C:\\Programme\\Zubehör"), REG_SZ, TextBytes(L"C:\\Programme\\Zubehör")},
    {L"EmptyText", std::wstring(), REG_SZ, ByteList({0, 0})},
};

TEST_F(OptionStore, EachTypeIsStoredInItsRegistryFormAndReadsBack)
{
    for (const StoredCase& c : StoredCases) {
        SCOPED_TRACE(testing::Message() << "option " << std::string(c.Name, c.Name + wcslen(c.Name)));
        Write(c.Name, c.Value);
        RawValue raw = Raw(L"Options", c.Name);
        // Stops here if nothing was stored, because the type and data of an absent value say
        // nothing.
        ASSERT_TRUE(raw.Exists);
        EXPECT_EQ(raw.Type, c.Type);
        EXPECT_EQ(raw.Data, c.Data);
        // The default passed in differs from the stored value, so a read that wrongly falls back
        // to it fails.
        EXPECT_EQ(ReadAs(c.Name, OtherThan(c.Value)), c.Value);
    }
    // An empty subkey name means the program key itself. Half was written in the loop above, so
    // finding it here would mean it went one level too high.
    EXPECT_FALSE(Raw(L"", L"Half").Exists) << "options belong in the Options subkey";
}

TEST_F(OptionStore, WritingReplacesAValueOfAnotherType)
{
    // Twelve bytes of text stand where four bytes of DWORD must follow; type, size and data all
    // have to change.
    Put(L"Options", L"Count", REG_SZ, TextBytes(L"seven"));
    TFormManager::WriteOption(L"Count", std::int32_t{7});
    RawValue raw = Raw(L"Options", L"Count");
    EXPECT_EQ(raw.Type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(raw.Data, DwordBytes(7));
}

TEST_F(OptionStore, TextLiteralsSelectTheTextOverloads)
{
    // A wide literal converts to bool by a standard conversion, which C++ prefers to the
    // user-defined one to std::wstring. Without overloads that take the literal as text, these
    // calls would pick the bool form. decltype evaluates nothing, so no registry access happens
    // here.
    static_assert(std::is_same_v<decltype(TFormManager::ReadOption(L"X", L"")), std::wstring>);
    static_assert(std::is_same_v<decltype(TFormManager::ReadOptionEx(HKEY_CURRENT_USER, L"X", L"")), std::wstring>);
    // Had the bool overload been taken, the value would be a REG_DWORD instead of text.
    TFormManager::WriteOption(L"RunFile", L"notepad");
    RawValue raw = Raw(L"Options", L"RunFile");
    EXPECT_EQ(raw.Type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(raw.Data, TextBytes(L"notepad"));
    EXPECT_EQ(TFormManager::ReadOption(L"RunFile", L"calc"), L"notepad");
}

TEST_F(OptionStore, MissingKeyOrValueGivesTheDefault)
{
    // None of these is zero, false or empty, so a read that returns a cleared result cannot pass
    // for one that returns the default.
    const OptionValue defaults[] = {true, std::int32_t{-5}, 2.25, std::wstring(L"default")};
    // No Options key yet, then the key without the value.
    for (bool withKey : {false, true}) {
        if (withKey) Put(L"Options", L"Other", REG_DWORD, DwordBytes(0));
        for (const OptionValue& d : defaults) {
            SCOPED_TRACE(testing::Message() << "Options key present: " << withKey << ", type " << d.index());
            EXPECT_EQ(ReadAs(L"Missing", d), d);
        }
    }
    EXPECT_FALSE(Raw(L"Options", L"Missing").Exists) << "a read must not create anything";
}

TEST_F(OptionStore, FirstWriteCreatesTheProgramKeyAndItsParents)
{
    // Neither the Corvalin key nor the two levels below it exist yet in the scratch key.
    SetProgramRegistryKey(KeyPath(L"Corvalin\\Orbelle\\1.0"));
    EXPECT_FALSE(TFormManager::ReadOption(L"AddMenuSelection", false));
    // Checking the topmost missing level is enough, since a deeper key cannot exist without it.
    EXPECT_FALSE(KeyPresent(HKEY_CURRENT_USER, KeyPath(L"Corvalin"))) << "a read must not create the key";

    TFormManager::WriteOption(L"AddMenuSelection", true);
    // Raw builds its path from the scratch key and not from the current program key, so the whole
    // path has to be given again.
    EXPECT_EQ(Raw(L"Corvalin\\Orbelle\\1.0\\Options", L"AddMenuSelection").Data, DwordBytes(1));
    EXPECT_TRUE(TFormManager::ReadOption(L"AddMenuSelection", false));
}

TEST_F(OptionStore, NonZeroDwordReadsTrueAndIsWrittenBackAsOne)
{
    // A bool read tests for non-zero and does not keep the number: 5 becomes true, and writing
    // that true back stores 1.
    PutDword(L"Options", L"Flag", 5);
    bool flag = TFormManager::ReadOption(L"Flag", false);
    EXPECT_TRUE(flag);
    TFormManager::WriteOption(L"Flag", flag);
    EXPECT_EQ(Raw(L"Options", L"Flag").Data, DwordBytes(1));
}

TEST_F(OptionStore, ExpandableTextIsReadLiterally)
{
    // REG_EXPAND_SZ is accepted where text is asked for, but the variable name between the percent
    // signs stays as it is.
    Put(L"Options", L"LinkDirectory", REG_EXPAND_SZ, TextBytes(L"%SystemRoot%\\Links"));
    EXPECT_EQ(TFormManager::ReadOption(L"LinkDirectory", L""), L"%SystemRoot%\\Links");
}

TEST_F(OptionStore, TextOfLengthZeroReadsAsEmpty)
{
    // The value exists with no data at all, not even a terminator. Existing counts, so the result
    // is empty text and not the default.
    Put(L"Options", L"RunFile", REG_SZ, Bytes());
    EXPECT_EQ(TFormManager::ReadOption(L"RunFile", L"default"), L"");
}

struct ErrorCase {
    const wchar_t* Label;
    DWORD Type;
    Bytes Data;
    std::function<void(const std::wstring&)> Read;
    const wchar_t* Message;
};

TEST_F(OptionStore, ValuesThatDoNotFitOrHaveTheWrongTypeRaiseRegistryErrors)
{
    // Each lambda fixes the overload through the type of its default, which lets the table hold
    // all four reads under one signature.
    auto readBool = [](const std::wstring& n) { TFormManager::ReadOption(n, false); };
    auto readInt = [](const std::wstring& n) { TFormManager::ReadOption(n, std::int32_t{0}); };
    auto readFloat = [](const std::wstring& n) { TFormManager::ReadOption(n, 0.0); };
    auto readText = [](const std::wstring& n) { TFormManager::ReadOption(n, L""); };
    const wchar_t* fetch = L"Fehler beim Holen der Daten für '%ls'";
    const wchar_t* type = L"Ungültiger Datentyp für '%ls'";
    // Size decides before type. Data larger than the target gives the fetch error: "on" takes 6
    // bytes with its terminator against 4 for a bool, and nine bytes exceed a double's 8. Data
    // that fits but has the wrong type or length gives the type error: "1" takes exactly 4 bytes,
    // "0.5" exactly 8, and four binary bytes are too short for a double.
    const ErrorCase cases[] = {
        {L"BoolAsTwoChars", REG_SZ, TextBytes(L"on"), readBool, fetch},
        {L"BoolAsOneChar", REG_SZ, TextBytes(L"1"), readBool, type},
        {L"IntAsFourBinaryBytes", REG_BINARY, ByteList({1, 0, 0, 0}), readInt, type},
        {L"FloatAsNineBytes", REG_BINARY, ByteList({0, 0, 0, 0, 0, 0, 0xE0, 0x3F, 0}), readFloat, fetch},
        {L"FloatAsFourBytes", REG_BINARY, ByteList({0, 0, 0, 0x3F}), readFloat, type},
        {L"FloatAsEightByteText", REG_SZ, TextBytes(L"0.5"), readFloat, type},
        {L"TextAsDword", REG_DWORD, DwordBytes(42), readText, type},
    };
    for (const ErrorCase& c : cases) {
        std::wstring name = c.Label;
        SCOPED_TRACE(testing::Message() << "value " << std::string(name.begin(), name.end()));
        // The label doubles as the value name, which the message must quote.
        Put(L"Options", name, c.Type, c.Data);
        try {
            c.Read(name);
            ADD_FAILURE() << "no exception";
        } catch (const ERegistryException& e) {
            EXPECT_EQ(e.Message(), FormatText(c.Message, name.c_str()));
        }
    }
}

TEST_F(OptionStore, RefusedWriteRaisesTheSetError)
{
    // The registry takes value names of at most 16383 characters; the key opens, the write fails.
    std::wstring name(16384, L'n');
    try {
        TFormManager::WriteOption(name, std::int32_t{1});
        ADD_FAILURE() << "no exception";
    } catch (const ERegistryException& e) {
        EXPECT_EQ(e.Message(), L"Fehler beim Setzen der Daten für '" + name + L"'");
    }
    // The key was created before the value was refused, so the error comes from setting the value
    // and not from opening the key.
    EXPECT_TRUE(KeyPresent(HKEY_CURRENT_USER, KeyPath(L"Options")));
}

TEST_F(OptionStore, KeyThatCannotBeOpenedForWritingMakesWritesDoNothing)
{
    // Options exists but grants everyone read access only.
    PutDword(L"Options", L"Count", 3);
    HKEY key = nullptr;
    // WRITE_DAC is the right needed to replace the key's permission list.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, KeyPath(L"Options").c_str(), 0, WRITE_DAC, &key), ERROR_SUCCESS);
    SECURITY_DESCRIPTOR sd;
    InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
    BYTE aclBuffer[256];
    PACL acl = reinterpret_cast<PACL>(aclBuffer);
    InitializeAcl(acl, sizeof(aclBuffer), ACL_REVISION);
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone);
    // KEY_READ keeps the reads below working, while DELETE and WRITE_DAC leave the key removable
    // and its permissions changeable.
    AddAccessAllowedAce(acl, ACL_REVISION, KEY_READ | WRITE_DAC | DELETE, everyone);
    // The descriptor points to the list instead of copying it, so the buffer must live until
    // RegSetKeySecurity returns.
    SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE);
    LONG rc = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &sd);
    // Handle and SID are released before the assertion, which leaves the test at once when it
    // fails.
    RegCloseKey(key);
    FreeSid(everyone);
    ASSERT_EQ(rc, ERROR_SUCCESS);
    HKEY probe = nullptr;
    // Rights are checked when a key is opened. If opening for writing still succeeds, the case
    // under test cannot be produced and the test is skipped.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, KeyPath(L"Options").c_str(), 0, KEY_WRITE, &probe) == ERROR_SUCCESS) {
        RegCloseKey(probe);
        GTEST_SKIP() << "this registry does not enforce key permissions";
    }

    EXPECT_NO_THROW(TFormManager::WriteOption(L"Count", std::int32_t{4}));
    // The old 3 must survive the attempt to write 4, and reading must not need write access.
    EXPECT_EQ(Raw(L"Options", L"Count").Data, DwordBytes(3));
    EXPECT_EQ(TFormManager::ReadOption(L"Count", std::int32_t{0}), 3);
}

TEST_F(OptionStore, ExFormsUseTheGivenRoot)
{
    TFormManager::WriteOptionEx(HKEY_LOCAL_MACHINE, L"Scale", 1.5);
    TFormManager::WriteOptionEx(HKEY_LOCAL_MACHINE, L"Name", L"machine");
    EXPECT_EQ(Raw(L"Options", L"Scale", HKEY_LOCAL_MACHINE).Type, static_cast<DWORD>(REG_BINARY));
    // A write to the machine root must not create the Options key under the user root as well.
    EXPECT_FALSE(KeyPresent(HKEY_CURRENT_USER, KeyPath(L"Options")));

    EXPECT_EQ(TFormManager::ReadOptionEx(HKEY_LOCAL_MACHINE, L"Scale", 0.0), 1.5);
    EXPECT_EQ(TFormManager::ReadOptionEx(HKEY_LOCAL_MACHINE, L"Name", L""), L"machine");
    // Scale exists below the machine root alone, so the plain form has to return its default 0.0
    // and not 1.5.
    EXPECT_EQ(TFormManager::ReadOption(L"Scale", 0.0), 0.0);
    EXPECT_EQ(TFormManager::ReadOptionEx(HKEY_CURRENT_USER, L"Name", L"user"), L"user");
}

// With no program key, options live in the key "Options" directly below the root.
TEST_F(OptionStore, EmptyProgramKeyUsesOptionsBelowTheRoot)
{
    // This is the user's real key, outside the scratch key, so its earlier presence decides
    // whether it may be deleted below.
    const bool existed = KeyPresent(HKEY_CURRENT_USER, L"Options");
    // The process id keeps the name apart from existing values and from test runs going on at the
    // same time.
    const std::wstring name = L"OrbelleTest-" + std::to_wstring(GetCurrentProcessId());
    SetProgramRegistryKey(L"");

    TFormManager::WriteOption(name, std::int32_t{-7});
    // Results are collected first and compared after the cleanup. KeyPath would lead into the
    // scratch key, hence the direct ReadRaw.
    RawValue raw = ReadRaw(HKEY_CURRENT_USER, L"Options", name);
    int read = TFormManager::ReadOption(name, std::int32_t{0});

    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Options", 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
        RegDeleteValueW(key, name.c_str());
        RegCloseKey(key);
    }
    if (!existed) RegDeleteKeyW(HKEY_CURRENT_USER, L"Options");

    // -7 is stored as the DWORD 0xFFFFFFF9, bytes F9 FF FF FF.
    EXPECT_EQ(raw.Data, DwordBytes(static_cast<DWORD>(-7)));
    EXPECT_EQ(read, -7);
}

}  // namespace
