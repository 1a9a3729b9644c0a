// What typing in the launcher can find, read from folders of the test's own: folder paths,
// kinds, the limits that keep a bad folder tree from holding the launcher up, and the quick
// links that can be started.
#include "launcher/ProgramEntries.h"
#include "support/TestSupport.h"
#include "util/ShellUtils.h"
#include "win/StringList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

using orbtest::ScratchFolder;

namespace {

void MakeFile(const std::wstring& path, DWORD attributes = FILE_ATTRIBUTE_NORMAL)
{
    HANDLE h = CreateFileW(ExtendedPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, attributes, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << testing::PrintToString(path);
    CloseHandle(h);
}

// Each entry as "kind:folder|name".
std::set<std::wstring> Described(const std::vector<TProgramEntry>& entries)
{
    std::set<std::wstring> out;
    for (const TProgramEntry& e : entries) {
        const wchar_t* kind = e.Kind == TEntryKind::Folder ? L"F:" : e.Kind == TEntryKind::QuickLink ? L"Q:" : L"E:";
        out.insert(kind + e.Folder + L"|" + e.Name);
    }
    return out;
}

struct ProgramEntries : ::testing::Test {
    ScratchFolder Tree, Other;
    std::wstring In(const ScratchFolder& root, const std::wstring& relative) const { return root.Path() + relative; }
};

TEST_F(ProgramEntries, TheTreesFolderGivesEntriesAndFoldersTheOtherOnlyEntriesItLacks)
{
    CreateDirectoryW(In(Tree, L"Büro").c_str(), nullptr);
    CreateDirectoryW(In(Tree, L"Büro\\Extras").c_str(), nullptr);
    MakeFile(In(Tree, L"Büro\\Extras\\Rechner.txt"));
    MakeFile(In(Tree, L"Büro\\Brief.txt"));
    MakeFile(In(Tree, L"Notizen.txt"));
    MakeFile(In(Tree, L"Versteckt.txt"), FILE_ATTRIBUTE_HIDDEN);
    CreateDirectoryW(In(Other, L"Büro").c_str(), nullptr);
    CreateDirectoryW(In(Other, L"Spiele").c_str(), nullptr);
    MakeFile(In(Other, L"BÜRO\\brief.txt"));  // the same entries as the tree's, letter case aside
    MakeFile(In(Other, L"NOTIZEN.txt"));
    MakeFile(In(Other, L"Büro\\Tabelle.txt"));
    MakeFile(In(Other, L"Spiele\\Karten.txt"));

    TProgramEntryLister lister;
    lister.AddProgramsFolder(Tree.Path(), true);
    lister.AddProgramsFolder(Other.Path(), false);
    std::set<std::wstring> found;
    for (const std::wstring& d : Described(lister.Entries()))  // the names' extensions depend on the shell
        found.insert(d.substr(0, d.find(L".txt")));
    const std::set<std::wstring> expected = {
        L"F:|Büro", L"F:Büro|Extras", L"E:Büro\\Extras|Rechner", L"E:Büro|Brief", L"E:|Notizen",
        L"E:Büro|Tabelle", L"E:Spiele|Karten",
    };
    EXPECT_EQ(found, expected);
    for (const TProgramEntry& e : lister.Entries()) {
        if (e.Name.rfind(L"Rechner", 0) == 0) {
            EXPECT_EQ(e.Path, In(Tree, L"Büro\\Extras\\Rechner.txt"));
        }
    }
}

TEST_F(ProgramEntries, DeepFoldersStopAtTheDepthLimit)
{
    std::wstring folder = RemoveBackslash(Tree.Path());
    for (int level = 1; level <= MaxEntryDepth + 3; ++level) {
        folder += L"\\Stufe " + std::to_wstring(level);
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
        MakeFile(folder + L"\\Eintrag " + std::to_wstring(level) + L".txt");
    }
    TProgramEntryLister lister;
    lister.AddProgramsFolder(Tree.Path(), true);
    int deepestFolder = 0, deepestEntry = 0;
    for (const TProgramEntry& e : lister.Entries()) {
        int level = std::stoi(e.Name.substr(e.Name.find(L' ') + 1));
        int& deepest = e.Kind == TEntryKind::Folder ? deepestFolder : deepestEntry;
        deepest = std::max(deepest, level);
    }
    // The folder below the last one read still shows as a folder; what lies in it is not read.
    EXPECT_EQ(deepestEntry, MaxEntryDepth);
    EXPECT_EQ(deepestFolder, MaxEntryDepth + 1);
}

TEST_F(ProgramEntries, LongNamesAndMissingFolders)
{
    // A name of 250 characters in a folder of 250: the path is far beyond MAX_PATH.
    const std::wstring longFolder = In(Tree, std::wstring(250, L'o'));
    ASSERT_TRUE(CreateDirectoryW(ExtendedPath(longFolder).c_str(), nullptr));
    const std::wstring longFile = longFolder + L"\\" + std::wstring(246, L'n') + L".txt";
    MakeFile(longFile);

    TProgramEntryLister lister;
    lister.AddProgramsFolder(Tree.Path(), true);
    lister.AddProgramsFolder(Tree.Path() + L"fehlt", false);  // a folder that is not there adds nothing
    lister.AddProgramsFolder(L"", false);
    const std::vector<TProgramEntry>& entries = lister.Entries();
    EXPECT_EQ(entries.size(), 2u);  // the long folder and its file
    bool longFound = std::any_of(entries.begin(), entries.end(), [&](const TProgramEntry& e) { return e.Path == longFile; });
    EXPECT_TRUE(longFound);

    DeleteFileW(ExtendedPath(longFile).c_str());
    RemoveDirectoryW(ExtendedPath(longFolder).c_str());
}

TEST_F(ProgramEntries, QuickLinksWithANameAndAPathOnly)
{
    TStringList links;
    for (const wchar_t* line : {L"Editor\tC:\\windows\\notepad.exe", L"-", L"Ohne Tab", L"\tC:\\ohne Namen.exe",
                                L"Ohne Pfad\t", L"Mit\tzwei\tTabs"})
        links.Add(line);
    TProgramEntryLister lister;
    lister.AddQuickLinks(links);
    std::vector<std::wstring> found;
    for (const TProgramEntry& e : lister.Entries()) {
        EXPECT_EQ(e.Kind, TEntryKind::QuickLink);
        found.push_back(e.Name + L"|" + e.Path);
    }
    EXPECT_EQ(found, (std::vector<std::wstring>{L"Editor|C:\\windows\\notepad.exe", L"Mit|zwei\tTabs"}));
}

}  // namespace
