// The data folder: where its base comes from, how it is made and proved, and the user's choice
// when it cannot be used. The two registry values are read from scratch keys of the test; the
// folder browser and the warning are recorded.
#include "LauncherTestSupport.h"
#include "launcher/DataFolder.h"
#include "launcher/Globals.h"
#include "support/TestSupport.h"
#include "util/ShellUtils.h"
#include "win/Application.h"
#include "win/Handles.h"

#include <gtest/gtest.h>

#include <optional>

using namespace orbtest;

namespace {

const std::wstring Tail = L"Corvalin\\Orbelle\\1.0\\";

std::wstring ProgramFolder()
{
    // Cutting one past the last backslash keeps it, so Tail can be appended directly: C:\x\a.exe
    // gives C:\x\.
    const std::wstring program = ProgramFileName();
    return program.substr(0, program.find_last_of(L'\\') + 1);
}

// The probe files ($ and four hex digits, .TMP) in a folder.
int ProbeFilesIn(const std::wstring& folder)
{
    // The pattern below is wider than the probe names: it counts whatever starts with $ and ends
    // in .TMP, so a leftover with other characters in between is noticed too.
    int count = 0;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((AddBackslash(folder) + L"$*.TMP").c_str(), &found);
    // A missing folder ends here just like a folder without matches. A count of 0 therefore does
    // not prove that the folder exists.
    if (search == INVALID_HANDLE_VALUE) return 0;
    // FindFirstFileW has already delivered the first match, so it is counted before the next one
    // is asked for.
    do ++count;
    while (FindNextFileW(search, &found));
    FindClose(search);
    return count;
}

// The size is in bytes. A failed ASSERT_EQ returns from this helper alone, which is why it must be
// void; the calling test carries on with the failure recorded.
void PutValue(const std::wstring& key, const wchar_t* name, DWORD type, const void* data, DWORD size)
{
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), name, type, data, size), ERROR_SUCCESS);
}

void PutText(const std::wstring& key, const wchar_t* name, const std::wstring& text, DWORD type = REG_SZ)
{
    // The stored size is in bytes and includes the closing null: C:\Daten has 8 characters, so (8
    // + 1) * 2 = 18 bytes are written.
    PutValue(key, name, type, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

// An empty optional means that no readable text is there, which keeps a missing value apart from a
// stored empty one. Text that does not fit into the 1024 characters of the buffer counts as
// missing too.
std::optional<std::wstring> TextValue(const std::wstring& key, const wchar_t* name)
{
    wchar_t buffer[1024] = {};
    DWORD size = sizeof(buffer);
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(buffer);
}

bool KeyExists(const std::wstring& key)
{
    HKEY handle = nullptr;
    // Opening, unlike creating, leaves a missing key missing, so this check cannot itself bring
    // about what the tests rule out.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
    RegCloseKey(handle);
    return true;
}

struct DataFolderTest : ::testing::Test {
    ScratchKey Setting;  // stands in for the program's key
    ScratchKey Machine;  // stands in for the machine's shell folders
    ScratchFolder Root;
    // Copied while the fixture is constructed, before SetUp redirects the registry places, so
    // TearDown can put the previous ones back for later tests.
    TDataFolderRegistry Saved = DataFolderRegistry();

    // Folders below Root: usable bases, and blocked ones where a file stands in the way of
    // the data folder.
    std::wstring Common = Root.File(L"common");
    std::wstring Data = Root.File(L"data");
    // The folder paths are built from Root, so they must stay declared after it: members are
    // initialised in the order of their declaration.
    std::wstring Blocked = Root.File(L"blocked");
    std::wstring Blocked2 = Root.File(L"blocked2");

    void SetUp() override
    {
        // The machine's place is redirected to the current user's hive as well, so the test can
        // write its value without administrator rights.
        DataFolderRegistry() = TDataFolderRegistry{Setting.Path(), HKEY_CURRENT_USER, Machine.Path()};
        ResetProgramState();
        Recorded().Reset();
        for (const std::wstring& folder : {Common, Data, Blocked, Blocked2})
            CreateDirectoryW(folder.c_str(), nullptr);
        // The file takes the name of the first folder in Tail. No directory of that name can be
        // created beside it, so the base fails whatever rights the account has.
        WriteFileBytes(Blocked + L"\\Corvalin", "in the way");
        WriteFileBytes(Blocked2 + L"\\Corvalin", "in the way");
        // Each test starts with a usable system folder as fallback; those that need it missing,
        // mistyped or blocked change this value themselves.
        PutText(Machine.Path(), L"Common AppData", Common);
    }
    void TearDown() override
    {
        DataFolderRegistry() = Saved;
        ResetProgramState();
        Recorded().Reset();
    }
    void SetAppPath(const std::wstring& path) { PutText(Setting.Path(), L"AppPath", path); }
    std::optional<std::wstring> AppPath() { return TextValue(Setting.Path(), L"AppPath"); }
    // Answers are queued, so the order of the Choose calls is the order of the requests. An empty
    // optional stands for Cancel.
    void Choose(const std::optional<std::wstring>& folder) { Recorded().FolderBrowserAnswers.push_back({{}, folder}); }
};

// ---- Where the base comes from

TEST_F(DataFolderTest, TheFirstUsableBaseGivesTheFolderWithoutAnyQuestion)
{
    const DWORD number = 7;
    // Each case changes the fixture it is handed, starting from a state without AppPath. Expected
    // names either the AppPath base or the system folder, which shows whether the setting was
    // accepted or passed over.
    struct Case {
        const char* What;
        std::function<void(DataFolderTest&)> Arrange;
        std::wstring Expected;
    } cases[] = {
        {"AppPath existing and writable", [](DataFolderTest& t) { t.SetAppPath(t.Data); }, Data + L"\\" + Tail},
        {"AppPath with a trailing backslash", [](DataFolderTest& t) { t.SetAppPath(t.Data + L"\\"); },
         Data + L"\\" + Tail},
        {"AppPath as an expandable text", [](DataFolderTest& t) { PutText(t.Setting.Path(), L"AppPath", t.Data, REG_EXPAND_SZ); },
         Data + L"\\" + Tail},
        {"AppPath blanks only", [](DataFolderTest& t) { t.SetAppPath(L"  \t "); }, Common + L"\\" + Tail},
        {"AppPath missing", [](DataFolderTest&) {}, Common + L"\\" + Tail},
        {"AppPath no existing folder", [](DataFolderTest& t) { t.SetAppPath(t.Root.File(L"nowhere")); },
         Common + L"\\" + Tail},
        {"AppPath of another type",
         [number](DataFolderTest& t) { PutValue(t.Setting.Path(), L"AppPath", REG_DWORD, &number, sizeof(number)); },
         Common + L"\\" + Tail},
        {"AppPath binary", [](DataFolderTest& t) { PutValue(t.Setting.Path(), L"AppPath", REG_BINARY, "ab", 2); },
         Common + L"\\" + Tail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Without this clearing, the case of the missing value would read the one left by the case
        // before, and a folder left over would pass as newly created.
        RegDeleteKeyValueW(HKEY_CURRENT_USER, Setting.Path().c_str(), L"AppPath");
        DeleteTree(Data + L"\\Corvalin");
        DeleteTree(Common + L"\\Corvalin");
        c.Arrange(*this);
        EXPECT_EQ(ResolveDataFolder(), c.Expected);
        EXPECT_TRUE(FolderExists(c.Expected)) << "created";
        EXPECT_EQ(ProbeFilesIn(c.Expected), 0);
        EXPECT_TRUE(StartupOk);
        // The records are not reset between cases, so a dialog or warning in an earlier case would
        // fail here as well.
        EXPECT_EQ(Recorded().BrowseForFolderCalls, 0);
        EXPECT_TRUE(Recorded().MessageBoxes.empty());
    }
}

TEST_F(DataFolderTest, WithoutAnyOtherBaseTheProgramFolderIsUsed)
{
    const std::wstring created = ProgramFolder() + L"Corvalin";
    // This test works in the real folder of the test program. It remembers whether the folder was
    // there before, so that the end removes it only if the test brought it about.
    const bool existed = FolderExists(created);
    const DWORD number = 1;
    for (bool wrongType : {false, true}) {
        SCOPED_TRACE(wrongType ? "Common AppData of another type" : "Common AppData missing");
        RegDeleteKeyValueW(HKEY_CURRENT_USER, Machine.Path().c_str(), L"Common AppData");
        if (wrongType) PutValue(Machine.Path(), L"Common AppData", REG_DWORD, &number, sizeof(number));
        // A value of the wrong type must read as empty, exactly like a missing one, for the
        // program folder to get its turn.
        EXPECT_EQ(CommonAppDataFolder(), L"");
        EXPECT_EQ(ResolveDataFolder(), ProgramFolder() + Tail);
        EXPECT_TRUE(StartupOk);
        EXPECT_EQ(ProbeFilesIn(ProgramFolder() + Tail), 0);
    }
    if (!existed) DeleteTree(created);
}

TEST(MakeDataFolder, AppendsTheThreeWordsWithOneBackslash)
{
    // A drive that does not exist: the path is formed, nothing can be created.
    const DWORD drives = GetLogicalDrives();
    // Bit 0 of the mask is drive A, so Z is bit 25. The search runs downwards from Z and stops at
    // D at the latest.
    wchar_t letter = L'Z';
    while (letter > L'D' && (drives & (1u << (letter - L'A')))) --letter;
    // If every letter from Z to D is taken, the loop ends on a used drive. Stopping here keeps the
    // test from creating folders on it.
    ASSERT_FALSE(drives & (1u << (letter - L'A')));
    const std::wstring root = std::wstring(1, letter) + L":\\";
    EXPECT_EQ(MakeDataFolder(root), root + Tail);
    EXPECT_EQ(MakeDataFolder(root + L"Data"), root + L"Data\\" + Tail);
    EXPECT_EQ(MakeDataFolder(root + L"Data\\"), root + L"Data\\" + Tail);
    EXPECT_FALSE(FolderExists(root + L"Data"));
}

TEST_F(DataFolderTest, SettingsAreReadFromTheProgramKeyOnlyAsText)
{
    const DWORD number = 3;
    PutText(Setting.Path(), L"Text", L"C:\\Daten");
    PutValue(Setting.Path(), L"Number", REG_DWORD, &number, sizeof(number));
    EXPECT_EQ(ReadAppSetting(L"Text", L"default"), L"C:\\Daten");
    EXPECT_EQ(ReadAppSetting(L"Number", L"default"), L"default");
    EXPECT_EQ(ReadAppSetting(L"Missing", L"default"), L"default");

    WriteAppSetting(L"Written", L"D:\\Data");
    EXPECT_EQ(TextValue(Setting.Path(), L"Written"), L"D:\\Data");

    // From here on the setting key does not exist: reading must fall back to the default, and
    // writing must do nothing.
    DataFolderRegistry().SettingKey = Setting.Path() + L"\\NotThere";
    EXPECT_EQ(ReadAppSetting(L"Text", L"default"), L"default");
    WriteAppSetting(L"Written", L"E:\\");
    EXPECT_FALSE(KeyExists(Setting.Path() + L"\\NotThere")) << "the key is never created";
}

// ---- The probe

TEST(Probe, AWritableFolderPassesAndKeepsNoProbeFile)
{
    ScratchFolder folder;
    EXPECT_TRUE(FolderIsWritable(folder.Path()));
    EXPECT_EQ(ProbeFilesIn(folder.Path()), 0);
    EXPECT_FALSE(FolderIsWritable(folder.File(L"missing")));
    WriteFileBytes(folder.File(L"plain"), "x");
    EXPECT_FALSE(FolderIsWritable(folder.File(L"plain")));
}

TEST(Probe, AFileThatCannotBeWrittenFailsAndIsRemovedAllTheSame)
{
    ScratchFolder folder;
    const std::wstring name = folder.File(L"$1234.TMP");
    struct Case {
        const char* What;
        std::string Content;
        bool HeldAgainstWriting;
        bool Passes;
    } cases[] = {
        {"empty, writable", "", false, true},
        {"longer content is cut", std::string(20, 'x'), false, true},
        // Another process reads the file and lets nobody write it (but lets it be deleted).
        {"held, empty", "", true, false},
        {"held, other content", std::string(8, 'x'), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // The file must be written before the holder opens it, because the holder's share mode
        // then refuses every opening for writing.
        WriteFileBytes(name, c.Content);
        UniqueFile holder;
        if (c.HeldAgainstWriting)
            holder.reset(CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, 0, nullptr));
        EXPECT_EQ(ProbeFile(name), c.Passes);
        // A file deleted while another handle is open may not be fully gone until that handle
        // closes, so the holder lets go before the check.
        holder.reset();
        EXPECT_EQ(GetFileAttributesW(name.c_str()), INVALID_FILE_ATTRIBUTES) << "the probe file is gone";
    }
}

// A read-only probe file is removed too. (Whether its write is refused depends on the account:
// an administrator's process, such as Wine's under root, writes it all the same.)
TEST(Probe, AReadOnlyProbeFileIsRemoved)
{
    ScratchFolder folder;
    const std::wstring name = folder.File(L"$1234.TMP");
    WriteFileBytes(name, "");
    SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_READONLY);
    // If the attribute had not been set, the removal below would prove nothing. Windows refuses a
    // plain DeleteFileW on a read-only file.
    ASSERT_NE(GetFileAttributesW(name.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    ProbeFile(name);
    EXPECT_EQ(GetFileAttributesW(name.c_str()), INVALID_FILE_ATTRIBUTES);
}

// ---- The user's choice

TEST_F(DataFolderTest, AnUnusableAppPathLeadsToTheDialogAndCancelEndsTheStart)
{
    SetAppPath(Blocked);
    Choose(std::nullopt);
    // A path comes back even though the start is given up, so the result alone does not tell
    // success; StartupOk does.
    EXPECT_EQ(ResolveDataFolder(), Blocked + L"\\" + Tail) << "the last candidate, not the usable system folder";
    EXPECT_FALSE(StartupOk);
    ASSERT_EQ(Recorded().BrowseForFolders.size(), 1u);
    const BrowseForFolderCall& call = Recorded().BrowseForFolders[0];
    EXPECT_EQ(call.Caption, L"Applikationspfad wählen");
    EXPECT_EQ(call.Title, L"Wählen Sie einen Ordner");
    EXPECT_EQ(call.Owner, nullptr);
    EXPECT_TRUE(Recorded().MessageBoxes.empty()) << "no warning before the first request";
    EXPECT_EQ(AppPath(), Blocked);
    EXPECT_FALSE(FolderExists(Common + L"\\Corvalin")) << "the system folder is not tried";
}

TEST_F(DataFolderTest, AnUnusableChoiceIsStoredWarnedAboutAndAskedAgain)
{
    SetAppPath(Blocked);
    Choose(Blocked2);
    Choose(Data);
    std::optional<std::wstring> storedAtWarning;
    // This replaces the recording handler, so it must add the call to the record itself. It reads
    // AppPath at the moment of the warning, because after the run the second choice has already
    // overwritten the value.
    SideEffects().MessageBoxFn = [this, &storedAtWarning](HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
        storedAtWarning = AppPath();
        Recorded().MessageBoxes.push_back(MessageBoxCall{owner, text, caption, type});
        return IDOK;
    };
    EXPECT_EQ(ResolveDataFolder(), Data + L"\\" + Tail);
    EXPECT_TRUE(StartupOk);
    EXPECT_EQ(Recorded().BrowseForFolderCalls, 2);
    ASSERT_EQ(Recorded().MessageBoxes.size(), 1u);
    const MessageBoxCall& warning = Recorded().MessageBoxes[0];
    EXPECT_EQ(warning.Text, L"Bitte einen gültigen Applikationspfad wählen!");
    EXPECT_EQ(warning.Caption, L"Orbelle");
    EXPECT_EQ(warning.Type, static_cast<UINT>(MB_ICONWARNING | MB_OK));
    EXPECT_EQ(warning.Owner, Application->Handle());
    EXPECT_EQ(storedAtWarning, Blocked2) << "the unusable choice was stored before the warning";
    EXPECT_EQ(AppPath(), Data);
    EXPECT_EQ(ProbeFilesIn(Data + L"\\" + Tail), 0);
}

TEST_F(DataFolderTest, CancelOnALaterRequestEndsTheStartAfterTheWarning)
{
    SetAppPath(Blocked);
    Choose(Blocked2);
    Choose(std::nullopt);
    // Blocked fails and leads to the first request; Blocked2 is stored, fails and is warned about;
    // the second request is cancelled. The last candidate, Blocked2, is what remains in both the
    // result and the setting.
    EXPECT_EQ(ResolveDataFolder(), Blocked2 + L"\\" + Tail);
    EXPECT_FALSE(StartupOk);
    EXPECT_EQ(Recorded().BrowseForFolderCalls, 2);
    EXPECT_EQ(Recorded().MessageBoxes.size(), 1u);
    EXPECT_EQ(AppPath(), Blocked2);
}

TEST_F(DataFolderTest, WithoutTheProgramKeyTheChoiceIsUsedButNotStored)
{
    // With no key there is no AppPath to read, so the base comes from the system folder. That one
    // is blocked below, which is what brings up the dialog.
    DataFolderRegistry().SettingKey = Setting.Path() + L"\\FirstRun";
    RegDeleteKeyValueW(HKEY_CURRENT_USER, Machine.Path().c_str(), L"Common AppData");
    PutText(Machine.Path(), L"Common AppData", Blocked);
    Choose(Data);
    EXPECT_EQ(ResolveDataFolder(), Data + L"\\" + Tail);
    EXPECT_TRUE(StartupOk);
    EXPECT_EQ(Recorded().BrowseForFolderCalls, 1);
    EXPECT_FALSE(KeyExists(Setting.Path() + L"\\FirstRun"));
}

}  // namespace
