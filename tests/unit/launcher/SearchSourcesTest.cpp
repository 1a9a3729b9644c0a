// The search's sources beside the Start menu, each with a fixture of the test's own: folders put
// on the process's search path, App Paths keys of the current user, the Control Panel as Wine
// lists it, the cache file that keeps them between runs.
#include "launcher/ControlPanelItems.h"
#include "launcher/PathPrograms.h"
#include "launcher/RegisteredPrograms.h"
#include "launcher/SearchSources.h"
#include "support/TestSupport.h"
#include "util/RecordFile.h"
#include "win/Component.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <algorithm>
#include <map>
#include <set>

using orbtest::PumpUntil;
using orbtest::ScratchFolder;
using orbtest::WriteFileBytes;

namespace {

std::wstring Variable(const wchar_t* name)
{
    wchar_t value[32768] = {};
    return GetEnvironmentVariableW(name, value, 32768) ? value : L"";
}

// The process's search path for a test, put back afterwards.
struct SearchPathScope {
    std::wstring Path = Variable(L"PATH"), Extensions = Variable(L"PATHEXT");
    SearchPathScope(const std::wstring& path, const std::wstring& extensions)
    {
        SetEnvironmentVariableW(L"PATH", path.c_str());
        SetEnvironmentVariableW(L"PATHEXT", extensions.c_str());
    }
    ~SearchPathScope()
    {
        SetEnvironmentVariableW(L"PATH", Path.c_str());
        SetEnvironmentVariableW(L"PATHEXT", Extensions.c_str());
    }
};

// Name and location of each entry.
std::map<std::wstring, std::wstring> Found(const std::vector<TProgramEntry>& entries)
{
    std::map<std::wstring, std::wstring> found;
    for (const TProgramEntry& e : entries) found.emplace(e.Name, e.Location.empty() ? e.Folder : e.Location);
    return found;
}

struct PathProgramsTest : ::testing::Test {
    ScratchFolder Scratch;
    std::wstring First = Scratch.File(L"Erster"), Second = Scratch.File(L"Zweiter");
    void SetUp() override
    {
        CreateDirectoryW(First.c_str(), nullptr);
        CreateDirectoryW(Second.c_str(), nullptr);
        CreateDirectoryW((First + L"\\zqf.exe").c_str(), nullptr);  // a folder, however named
        for (const wchar_t* name : {L"zqa.exe", L"zqb.BAT", L"zqc.cmd", L"zqd.com", L"zqe.txt", L"zqh.cmd", L"zqi.bat",
                                    L"zqi.exe"})
            WriteFileBytes(First + L"\\" + name, "x");
        for (const wchar_t* name : {L"zqa.exe", L"zqg.exe", L"zqh.exe"}) WriteFileBytes(Second + L"\\" + name, "x");
    }
};

TEST_F(PathProgramsTest, TheFilesWithAProgramExtensionOfEachFolderOnTheSearchPathByNameWithAndWithoutIt)
{
    SearchPathScope scope(First + L";" + L"relative;" + Second + L"\\", L".COM;.EXE;.BAT;.CMD");
    TPathPrograms programs;
    EXPECT_TRUE(programs.Read());
    const std::map<std::wstring, std::wstring> expected = {
        {L"zqa.exe", First}, {L"zqb.BAT", First}, {L"zqc.cmd", First}, {L"zqd.com", First}, {L"zqh.cmd", First},
        {L"zqi.bat", First}, {L"zqi.exe", First}, {L"zqg.exe", Second}, {L"zqh.exe", Second},
    };
    EXPECT_EQ(Found(programs.Entries()), expected) << "the first folder's zqa.exe only, no text file, no folder";
    for (const TProgramEntry& e : programs.Entries()) EXPECT_EQ(e.Kind, TEntryKind::PathProgram);
    struct Case {
        const wchar_t* Name;
        std::wstring Program;
    } cases[] = {
        {L"zqa", First + L"\\zqa.exe"},  {L"ZQA.EXE", First + L"\\zqa.exe"}, {L"zqb", First + L"\\zqb.BAT"},
        {L"zqg", Second + L"\\zqg.exe"},
        // The first folder that has the name, before the order of the extensions.
        {L"zqh", First + L"\\zqh.cmd"}, {L"zqh.exe", Second + L"\\zqh.exe"},
        // In one folder, the extensions in their order.
        {L"zqi", First + L"\\zqi.exe"},
        {L"zqe", L""}, {L"zqe.txt", L""}, {L"zqf", L""}, {L"zq", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(programs.Find(c.Name), c.Program) << testing::PrintToString(c.Name);

    // A program added to a folder is found at the next reading; a changed search path is no
    // longer the one read.
    EXPECT_FALSE(programs.Read()) << "nothing changed";
    WriteFileBytes(Second + L"\\zqneu.exe", "x");
    EXPECT_TRUE(programs.Read());
    EXPECT_EQ(programs.Find(L"zqneu"), Second + L"\\zqneu.exe");
    EXPECT_EQ(Found(programs.Entries()).count(L"zqneu.exe"), 1u);
    SetEnvironmentVariableW(L"PATH", Second.c_str());
    EXPECT_FALSE(programs.Current());
    EXPECT_TRUE(programs.Read());
    EXPECT_EQ(programs.Find(L"zqa"), Second + L"\\zqa.exe");
}

TEST_F(PathProgramsTest, TheCacheGivesBackWhatWasReadAndTakesNothingThatDoesNotFitThePath)
{
    SearchPathScope scope(First + L";" + Second, L".EXE;.CMD");
    TPathPrograms programs;
    programs.Read();
    std::vector<TTextRecord> records;
    programs.Save(records);
    TPathPrograms loaded;
    ASSERT_TRUE(loaded.Load(records));
    EXPECT_EQ(Found(loaded.Entries()), Found(programs.Entries()));
    EXPECT_EQ(loaded.Find(L"zqh"), First + L"\\zqh.cmd");
    EXPECT_EQ(loaded.Extensions(), (std::vector<std::wstring>{L".EXE", L".CMD"}));
    // (Folders written just now are not trusted yet, by the stamps' two-second rule.)
    EXPECT_EQ(loaded.Current(), programs.Current());

    // A folder that the path text does not name, a stamp that is no number: nothing taken.
    for (auto damage : std::vector<std::function<void(std::vector<TTextRecord>&)>>{
             [](std::vector<TTextRecord>& r) { r[1][1] = L"C:\\Anderswo"; },
             [](std::vector<TTextRecord>& r) { r[1][3] = L"zwölf"; },
             [](std::vector<TTextRecord>& r) { r.erase(r.begin() + 2); },
             [](std::vector<TTextRecord>& r) { r.push_back(r[0]); },
         }) {
        std::vector<TTextRecord> damaged = records;
        damage(damaged);
        TPathPrograms other;
        EXPECT_FALSE(other.Load(damaged));
        EXPECT_TRUE(other.Entries().empty());
    }
    TPathPrograms none;
    EXPECT_TRUE(none.Load({{L"app", L"0"}})) << "records of another source: nothing of this one";
    EXPECT_TRUE(none.Entries().empty());
}

const wchar_t* const AppPaths = L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";

void SetDefault(const std::wstring& key, const std::wstring& value, DWORD type = REG_SZ)
{
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(k, nullptr, 0, type, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(k);
}

struct RegisteredProgramsTest : ::testing::Test {
    ScratchFolder Scratch;
    std::wstring Named = std::wstring(AppPaths) + L"zqanmeldung.exe";
    std::wstring Expanding = std::wstring(AppPaths) + L"ZqVariabel.exe";
    std::wstring Empty = std::wstring(AppPaths) + L"zqleer.exe";
    void TearDown() override
    {
        for (const std::wstring& key : {Named, Expanding, Empty}) RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
        SetEnvironmentVariableW(L"ZQ_ORT", nullptr);
    }
};

TEST_F(RegisteredProgramsTest, EachRegistrationByItsNameWhichIsNotTheFilesAndThoroughlyReadAgainWhenChanged)
{
    SetEnvironmentVariableW(L"ZQ_ORT", Scratch.Path().c_str());
    SetDefault(Named, L"\"" + Scratch.File(L"zq-anders.exe") + L"\"");
    SetDefault(Expanding, L"%ZQ_ORT%zq-variabel.exe", REG_EXPAND_SZ);
    SetDefault(Empty, L"");
    TRegisteredPrograms programs;
    EXPECT_TRUE(programs.Read(false));
    std::map<std::wstring, std::wstring> found;
    for (const TProgramEntry& e : programs.Entries()) {
        EXPECT_EQ(e.Kind, TEntryKind::RegisteredProgram);
        if (e.Name.rfind(L"zq", 0) == 0 || e.Name.rfind(L"Zq", 0) == 0) found.emplace(e.Name, e.Path);
    }
    const std::map<std::wstring, std::wstring> expected = {
        {L"zqanmeldung.exe", Scratch.File(L"zq-anders.exe")},
        {L"ZqVariabel.exe", Scratch.File(L"zq-variabel.exe")},
    };
    EXPECT_EQ(found, expected) << "the registration without a program left out";
    EXPECT_EQ(programs.Find(L"zqanmeldung"), Scratch.File(L"zq-anders.exe"));
    EXPECT_EQ(programs.Find(L"ZQANMELDUNG.EXE"), Scratch.File(L"zq-anders.exe"));
    EXPECT_EQ(programs.Find(L"zqvariabel"), Scratch.File(L"zq-variabel.exe"));
    EXPECT_EQ(programs.Find(L"zq-anders"), L"") << "by the registered name only";

    // Another program for a name leaves the key's own stamp as it was: only the thorough
    // reading, which looks at each registration's, takes it.
    EXPECT_TRUE(programs.Current());
    Sleep(20);
    SetDefault(Named, Scratch.File(L"zq-dritter.exe"));
    EXPECT_FALSE(programs.Read(false));
    EXPECT_TRUE(programs.Read(true));
    EXPECT_EQ(programs.Find(L"zqanmeldung"), Scratch.File(L"zq-dritter.exe"));
    // A registration removed changes the key's stamp.
    RegDeleteTreeW(HKEY_CURRENT_USER, Expanding.c_str());
    EXPECT_FALSE(programs.Current());
    EXPECT_TRUE(programs.Read(false));
    EXPECT_EQ(programs.Find(L"zqvariabel"), L"");

    std::vector<TTextRecord> records;
    programs.Save(records);
    TRegisteredPrograms loaded;
    ASSERT_TRUE(loaded.Load(records));
    EXPECT_EQ(loaded.Find(L"zqanmeldung"), Scratch.File(L"zq-dritter.exe"));
    EXPECT_TRUE(loaded.Current());
}

TEST(ControlPanelItems, WinesControlPanelListsItsAppletsEachWithTheItemThatOpensIt)
{
    TControlPanelItems panel;
    EXPECT_FALSE(panel.Known());
    EXPECT_TRUE(panel.Read());
    EXPECT_TRUE(panel.Known());
    EXPECT_TRUE(panel.Current());
    std::set<std::wstring> names;
    for (const TProgramEntry& e : panel.Entries()) {
        names.insert(e.Name);
        EXPECT_EQ(e.Kind, TEntryKind::ControlPanelItem);
        EXPECT_EQ(e.Folder, L"Systemsteuerung");
        ASSERT_GT(e.Item.size(), 2u);
        EXPECT_EQ(ILGetSize(reinterpret_cast<PCIDLIST_ABSOLUTE>(e.Item.data())), e.Item.size());
        EXPECT_EQ(e.Path.rfind(L"::{21EC2020-3AEA-1069-A2DD-08002B30309D}\\", 0), 0u);
    }
    EXPECT_EQ(names.count(L"Game Controllers"), 1u);
    EXPECT_EQ(names.count(L"Internet Settings"), 1u);
    EXPECT_FALSE(panel.Read()) << "listed again: the same items";

    std::vector<TTextRecord> records;
    panel.Save(records);
    TControlPanelItems loaded;
    ASSERT_TRUE(loaded.Load(records));
    EXPECT_TRUE(loaded.Current());
    ASSERT_EQ(loaded.Entries().size(), panel.Entries().size());
    for (size_t i = 0; i < panel.Entries().size(); ++i) {
        EXPECT_EQ(loaded.Entries()[i].Name, panel.Entries()[i].Name);
        EXPECT_EQ(loaded.Entries()[i].Path, panel.Entries()[i].Path);
        EXPECT_EQ(loaded.Entries()[i].Item, panel.Entries()[i].Item);
    }
    // An item whose bytes are no item ID list is no cache of ours.
    std::vector<TTextRecord> damaged = records;
    damaged.back().back() = L"0a00";
    EXPECT_FALSE(TControlPanelItems().Load(damaged));
    damaged.back().back() = L"xyz0";
    EXPECT_FALSE(TControlPanelItems().Load(damaged));
}

// A search after the first asks only the watches begun at the last check: a program added to a
// folder of the search path, a name registered and a registration set anew each show.
TEST_F(RegisteredProgramsTest, ANewSearchSeesWhatChangedSinceTheLastOneAndReadsNothingElse)
{
    const std::wstring folder = Scratch.File(L"Pfad");
    CreateDirectoryW(folder.c_str(), nullptr);
    SearchPathScope scope(folder + L";" + Variable(L"PATH"), L".EXE");
    TSearchSources sources(L"");
    sources.Refresh();
    EXPECT_FALSE(sources.Refresh()) << "nothing changed";
    auto finds = [&](const std::wstring& name) { return sources.FindProgram(name); };
    EXPECT_EQ(finds(L"zqneu"), L"");
    WriteFileBytes(folder + L"\\zqneu.exe", "x");
    EXPECT_TRUE(PumpUntil([&] { return sources.Refresh(); }));
    EXPECT_EQ(finds(L"zqneu"), folder + L"\\zqneu.exe");
    SetDefault(Named, Scratch.File(L"zq-anders.exe"));
    EXPECT_TRUE(PumpUntil([&] { return sources.Refresh(); }));
    EXPECT_EQ(finds(L"zqanmeldung"), Scratch.File(L"zq-anders.exe"));
    EXPECT_FALSE(sources.Refresh());
    SetDefault(Named, Scratch.File(L"zq-dritter.exe"));
    EXPECT_TRUE(PumpUntil([&] { return sources.Refresh(); }));
    EXPECT_EQ(finds(L"zqanmeldung"), Scratch.File(L"zq-dritter.exe"));
}

// The cache file: what one launcher read, the next takes without reading (the Control Panel's
// items are there at once); a damaged or foreign file is ignored and written anew.
TEST(SearchSourcesCache, WhatARunReadTheNextTakesAndADamagedFileIsWrittenAnew)
{
    ScratchFolder scratch;
    const std::wstring file = scratch.File(L"suchquellen.dat");
    {
        TSearchSources first(file);
        first.Refresh();
        EXPECT_TRUE(first.PanelPending()) << "nothing kept yet";
        first.ReadAhead();
        EXPECT_FALSE(first.PanelPending());
        first.Save();
    }
    ASSERT_EQ(orbtest::ReadFileBytes(file).substr(0, 8), "ORBQUELL");
    {
        TSearchSources next(file);
        next.Refresh();
        EXPECT_FALSE(next.PanelPending()) << "the cache's items, checked against their stamps";
        bool gameControllers = false;
        for (const TProgramEntry& e : next.Entries()) gameControllers = gameControllers || e.Name == L"Game Controllers";
        EXPECT_TRUE(gameControllers);
    }
    for (const std::string& bad : {std::string("ORBQUELL\x01\x00\x00\x00garbage", 19), std::string(3000, '\x5A')}) {
        WriteFileBytes(file, bad);
        TSearchSources damaged(file);
        damaged.Refresh();
        EXPECT_TRUE(damaged.PanelPending()) << "a damaged file holds nothing";
        damaged.ReadAhead();
        damaged.Save();
        EXPECT_EQ(orbtest::ReadFileBytes(file).substr(0, 8), "ORBQUELL");
        EXPECT_NE(orbtest::ReadFileBytes(file), bad);
    }
}

}  // namespace
