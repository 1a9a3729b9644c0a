// What typing in the launcher can find, read from folders of the test's own: folder paths,
// kinds, the limits that keep a bad folder tree from holding the launcher up, and the quick
// links that can be started.
#include "launcher/ProgramEntries.h"
#include "support/TestSupport.h"
#include "util/ShellUtils.h"
#include "win/Handles.h"
#include "win/StringList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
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

// An entry as "kind:folder|name".
std::wstring Describe(const TProgramEntry& e)
{
    const wchar_t* kind = e.Kind == TEntryKind::Folder ? L"F:" : e.Kind == TEntryKind::QuickLink ? L"Q:" : L"E:";
    return kind + e.Folder + L"|" + e.Name;
}

std::set<std::wstring> Described(const std::vector<TProgramEntry>& entries)
{
    std::set<std::wstring> out;
    for (const TProgramEntry& e : entries) out.insert(Describe(e));
    return out;
}

// Each entry as "kind:folder|name", as many times as it was found, the names' extensions left
// out (they depend on the shell).
std::multiset<std::wstring> Counted(const std::vector<TProgramEntry>& entries)
{
    std::multiset<std::wstring> out;
    for (const TProgramEntry& e : entries) {
        const std::wstring d = Describe(e);
        out.insert(d.substr(0, d.find(L".txt")));
    }
    return out;
}

// Whether the folder at path lists an item of that name with the attribute.
bool Listed(const std::wstring& path, DWORD attribute)
{
    WIN32_FIND_DATAW data;
    UniqueFind find(FindFirstFileW(path.c_str(), &data));
    return find && (data.dwFileAttributes & attribute);
}

// Runs a program of the system under Wine (by its path on the Linux side) on the item at the
// Windows path, and waits until the item is (or is no longer) a reparse point: Wine does not
// wait for such a program itself.
bool RunOnUnixPath(const wchar_t* program, const std::wstring& arguments, const std::wstring& at, bool made)
{
    using ToUnix = char*(CDECL*)(LPCWSTR);
    auto toUnix = reinterpret_cast<ToUnix>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!toUnix) return false;
    char* unixPath = toUnix(at.c_str());
    if (!unixPath) return false;
    std::wstring command = std::wstring(program) + L" " + arguments + L" \"" +
                           std::wstring(unixPath, unixPath + strlen(unixPath)) + L"\"";
    HeapFree(GetProcessHeap(), 0, unixPath);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const std::wstring file = std::wstring(L"Z:\\bin\\") + program;
    if (!CreateProcessW(file.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    for (int i = 0; i < 100; ++i, Sleep(50))
        if (Listed(at, FILE_ATTRIBUTE_REPARSE_POINT) == made) return true;
    return false;
}

// A symbolic link at the path to the target (relative to the link's folder), as "ln -s" makes
// it on the Linux side: Wine lists it as a folder that is a reparse point, as Windows lists a
// junction. (Wine's CreateSymbolicLinkW makes nothing.)
bool MakeFolderLink(const std::wstring& at, const std::wstring& target)
{
    if (CreateSymbolicLinkW(at.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY | 0x2 /* unprivileged */) &&
        Listed(at, FILE_ATTRIBUTE_REPARSE_POINT))
        return true;
    return RunOnUnixPath(L"ln", L"-s " + target, at, true);
}

void RemoveFolderLink(const std::wstring& at)
{
    if (!RemoveDirectoryW(at.c_str())) RunOnUnixPath(L"rm", L"-f", at, false);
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

TEST_F(ProgramEntries, AnEntryOfTheOtherFolderIsLeftOutOnlyForOneOfTheSameNameAndFolderPath)
{
    CreateDirectoryW(In(Tree, L"Spiele").c_str(), nullptr);
    MakeFile(In(Tree, L"Spiele\\Notizen.txt"));
    MakeFile(In(Tree, L"Brief.txt"));
    CreateDirectoryW(In(Other, L"Spiele").c_str(), nullptr);
    CreateDirectoryW(In(Other, L"Büro").c_str(), nullptr);
    MakeFile(In(Other, L"Spiele\\Notizen.txt"));  // the tree's own: shown once
    MakeFile(In(Other, L"Notizen.txt"));          // the name at another folder path
    MakeFile(In(Other, L"Büro\\Brief.txt"));

    TProgramEntryLister lister;
    lister.AddProgramsFolder(Tree.Path(), true);
    lister.AddProgramsFolder(Other.Path(), false);
    const std::multiset<std::wstring> expected = {
        L"F:|Spiele", L"E:Spiele|Notizen", L"E:|Brief", L"E:|Notizen", L"E:Büro|Brief",
    };
    EXPECT_EQ(Counted(lister.Entries()), expected);
}

TEST_F(ProgramEntries, LinksToFoldersAreNotFollowed)
{
    // A link to the folder above: followed, it would give "Ordner\Schleife\Ordner\Eintrag"
    // and more, down to the depth limit. The other Programs folder holds one too.
    CreateDirectoryW(In(Tree, L"Ordner").c_str(), nullptr);
    MakeFile(In(Tree, L"Ordner\\Eintrag.txt"));
    CreateDirectoryW(In(Other, L"Spiele").c_str(), nullptr);
    MakeFile(In(Other, L"Spiele\\Karten.txt"));
    const std::wstring treeLink = In(Tree, L"Ordner\\Schleife"), otherLink = In(Other, L"Spiele\\Schleife");
    if (!MakeFolderLink(treeLink, L"..")) GTEST_SKIP() << "no link to a folder can be made here";
    ASSERT_TRUE(MakeFolderLink(otherLink, L".."));

    TProgramEntryLister lister;
    lister.AddProgramsFolder(Tree.Path(), true);
    lister.AddProgramsFolder(Other.Path(), false);
    RemoveFolderLink(treeLink);
    RemoveFolderLink(otherLink);
    // The link shows as the folder it is, and nothing is read through it.
    const std::multiset<std::wstring> expected = {
        L"F:|Ordner", L"F:Ordner|Schleife", L"E:Ordner|Eintrag", L"E:Spiele|Karten",
    };
    EXPECT_EQ(Counted(lister.Entries()), expected);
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
