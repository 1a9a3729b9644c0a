// The tree asks the shell once for what it answers alike for many items (how a file of an
// extension is named, the icon of a folder without settings of its own) and applies the answer
// to the others. The names and icons shown must be the ones the shell gives for each item.
#include "ShellTreeFixture.h"

#include "support/TestSupport.h"
#include "win/ShellTreeView.h"

#include <gtest/gtest.h>

#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <map>
#include <optional>
#include <string>

using namespace shelltree;

namespace {

// The shell's display name of each item of a folder, by file name, each asked on its own.
std::map<std::wstring, std::wstring> ShellNamesIn(const std::wstring& folderPath)
{
    std::map<std::wstring, std::wstring> names;
    IShellFolder* desktop = nullptr;
    IShellFolder* folder = nullptr;
    PIDLIST_ABSOLUTE id = nullptr;
    SFGAOF unused = 0;
    if (FAILED(SHGetDesktopFolder(&desktop)) || FAILED(SHParseDisplayName(folderPath.c_str(), nullptr, &id, 0, &unused)) ||
        FAILED(desktop->BindToObject(id, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&folder))))
        throw std::runtime_error("fixture folder not bound");
    IEnumIDList* list = nullptr;
    if (folder->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, &list) == S_OK) {
        PITEMID_CHILD child = nullptr;
        while (list->Next(1, &child, nullptr) == S_OK) {
            auto text = [&](SHGDNF flags) {
                STRRET ret{};
                wchar_t* s = nullptr;
                std::wstring result;
                if (SUCCEEDED(folder->GetDisplayNameOf(child, flags, &ret)) && SUCCEEDED(StrRetToStrW(&ret, child, &s))) {
                    result = s;
                    CoTaskMemFree(s);
                }
                return result;
            };
            names[text(SHGDN_INFOLDER | SHGDN_FORPARSING)] = text(SHGDN_INFOLDER);
            CoTaskMemFree(child);
        }
        list->Release();
    }
    folder->Release();
    desktop->Release();
    CoTaskMemFree(id);
    return names;
}

int ShellIconIndex(const std::wstring& path)
{
    SHFILEINFOW info{};
    if (!SHGetFileInfoW(path.c_str(), 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON)) return -2;
    return info.iIcon;
}

// The user's choice to hide the extensions of known file types, set for the scope and put
// back as it was afterwards.
class HideExtensionsSetting {
public:
    explicit HideExtensionsSetting(std::optional<DWORD> value)
    {
        RegCreateKeyExW(HKEY_CURRENT_USER, KeyPath, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &FKey, nullptr);
        DWORD old = 0, size = sizeof(old);
        if (RegQueryValueExW(FKey, L"HideFileExt", nullptr, nullptr, reinterpret_cast<BYTE*>(&old), &size) == ERROR_SUCCESS)
            FOld = old;
        Set(value);
    }
    ~HideExtensionsSetting()
    {
        Set(FOld);
        RegCloseKey(FKey);
    }
    HideExtensionsSetting(const HideExtensionsSetting&) = delete;
    HideExtensionsSetting& operator=(const HideExtensionsSetting&) = delete;

private:
    static constexpr const wchar_t* KeyPath = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced";
    void Set(std::optional<DWORD> value)
    {
        if (value) RegSetValueExW(FKey, L"HideFileExt", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&*value), sizeof(DWORD));
        else RegDeleteValueW(FKey, L"HideFileExt");
    }
    HKEY FKey = nullptr;
    std::optional<DWORD> FOld;
};

TTreeNode* Child(const TTreeNode* node, const std::wstring& text)
{
    for (int i = 0; i < node->Count(); ++i)
        if (node->Item(i)->Text() == text) return node->Item(i);
    return nullptr;
}

std::wstring FileNameOf(const std::wstring& path) { return path.substr(path.find_last_of(L'\\') + 1); }

class SharedAnswersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = ShownForm(320, 480);
        tree = new TCustomShellTreeView(form.get());
        tree->SetBounds(0, 0, 320, 480);
        tree->SetParent(form.get());
    }

    TTreeNode* OpenFixture()
    {
        tree->SetRoot(L"rfPrograms");
        TTreeNode* node = Child(tree->Items().GetFirstNode(), fixture.Name());
        if (node) node->Expand();
        return node;
    }

    void WriteDesktopIni(const std::wstring& folder, const std::string& text)
    {
        std::wstring path = folder + L"\\desktop.ini";
        orbtest::WriteFileBytes(path, text);
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    }

    StartMenuFolder fixture{CSIDL_PROGRAMS};
    FormPtr form;
    TCustomShellTreeView* tree = nullptr;
};

TEST_F(SharedAnswersTest, EachNameIsTheOneTheShellGivesTheItem)
{
    // Several files of each extension, so that most names follow an answer given for another
    // file; extensions in other letter case, names with more than one dot or a dot before a
    // space, without an extension or all extension; folders with dots and a desktop.ini.
    for (const wchar_t* name : {L"Editor.exe", L"Zweiter Editor.exe"}) fixture.AddProgram(name);
    for (const wchar_t* name : {L"Verknüpfung.lnk", L"Noch eine.lnk", L"Groß.LNK", L"Version 1.2.lnk"})
        fixture.AddShortcut(name);
    for (const wchar_t* name : {L"Seite.url", L"Andere Seite.url"})
        orbtest::WriteFileBytes(fixture.Path() + L"\\" + name, "[InternetShortcut]\r\nURL=http://example.com/\r\n");
    for (const wchar_t* name : {L"Liesmich", L"Lizenz", L"Notiz.txt", L"Notiz 2.TXT", L"Version 1.2.txt",
                                L"Fa. Muster und Co", L".Einstellungen", L"Daten.xyzq"})
        fixture.AddFile(name);
    fixture.AddFolder(L"Ordner.mit.Punkt");
    fixture.AddFolder(L"Ordner.mit.Punkt\\Inhalt");
    WriteDesktopIni(fixture.AddFolder(L"Eigener Name"), "[.ShellClassInfo]\r\nLocalizedResourceName=Lokaler Ordner\r\n");
    WriteDesktopIni(fixture.Path(), "[LocalizedFileNames]\r\nAndere Seite.url=Lokale Seite\r\nLizenz=Lokale Lizenz\r\n");

    const struct {
        const char* Setting;
        std::optional<DWORD> HideFileExt;
    } settings[] = {{"extensions of known types shown", std::nullopt}, {"extensions hidden", 1u}};
    for (const auto& s : settings) {
        SCOPED_TRACE(s.Setting);
        HideExtensionsSetting setting(s.HideFileExt);
        TTreeNode* node = OpenFixture();
        ASSERT_NE(node, nullptr);
        tree->Refresh(node);  // read with the setting of this round
        const std::map<std::wstring, std::wstring> expected = ShellNamesIn(fixture.Path());
        ASSERT_EQ(node->Count(), static_cast<int>(expected.size()));
        int extensionsHidden = 0;
        for (int i = 0; i < node->Count(); ++i) {
            TTreeNode* child = node->Item(i);
            std::wstring file = FileNameOf(tree->Folders(child->AbsoluteIndex())->PathName());
            SCOPED_TRACE(file);
            auto shell = expected.find(file);
            ASSERT_NE(shell, expected.end());
            EXPECT_EQ(child->Text(), shell->second);
            if (child->Text() != file) ++extensionsHidden;
        }
        // Both forms occur: a rule applied to the wrong extension shows.
        EXPECT_GT(extensionsHidden, 0);
        EXPECT_LT(extensionsHidden, node->Count());
    }
}

TEST_F(SharedAnswersTest, EachFolderShowsTheIconTheShellGivesIt)
{
    // Plain folders before and after one whose desktop.ini gives it an icon of its own, and one
    // whose desktop.ini names no icon.
    fixture.AddFolder(L"Ordner 1");
    fixture.AddFolder(L"Ordner 2");
    std::wstring notepad(MAX_PATH, L'\0');
    notepad.resize(GetSystemDirectoryW(notepad.data(), MAX_PATH));
    notepad += L"\\notepad.exe";
    WriteDesktopIni(fixture.AddFolder(L"Ordner 3 mit Symbol"),
                    "[.ShellClassInfo]\r\nIconFile=" + std::string(notepad.begin(), notepad.end()) + "\r\nIconIndex=0\r\n");
    WriteDesktopIni(fixture.AddFolder(L"Ordner 4 mit Namen"), "[.ShellClassInfo]\r\nLocalizedResourceName=Anders\r\n");
    fixture.AddFolder(L"Ordner.mit.Punkt");
    fixture.AddFolder(L"Ordner 5");

    TTreeNode* node = OpenFixture();
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->Count(), 6);
    for (int i = 0; i < node->Count(); ++i) {
        TTreeNode* child = node->Item(i);
        SCOPED_TRACE(child->Text());
        EXPECT_EQ(child->ImageIndex(), ShellIconIndex(tree->Folders(child->AbsoluteIndex())->PathName()));
    }
    // The folder with an icon of its own shows another one than the plain folders.
    TTreeNode* own = Child(node, L"Ordner 3 mit Symbol");
    TTreeNode* plain = Child(node, L"Ordner 1");
    ASSERT_TRUE(own && plain);
    EXPECT_NE(own->ImageIndex(), plain->ImageIndex());
}

}  // namespace
