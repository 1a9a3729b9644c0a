// Language resource libraries: the library manager and its error numbers, the resource
// manager's lookups, the language manager, the framework's set-up and release, and loading
// only from the program's own folder. The fixture libraries lie next to this test program:
// txger.dll with "GetResStr", txspa.dll without it; there is no txeng.dll.
#include "controls/GraphicButton.h"
#include "framework/FormFramework.h"
#include "framework/FormManager.h"
#include "framework/LanguageManager.h"
#include "framework/LibraryManager.h"
#include "framework/ResourceManager.h"
#include "support/TestSupport.h"
#include "win/Application.h"
#include "win/Form.h"
#include "win/Menus.h"
#include "win/StdControls.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace orbtest;

namespace {

const wchar_t* const FixtureLibrary = L"txger.dll";       // with "GetResStr"
const wchar_t* const NoEntryLibrary = L"txspa.dll";       // without it
const wchar_t* const MissingLibrary = L"txnowhere.dll";

std::wstring ProgramFolder()
{
    const std::wstring program = ProgramFileName();
    return program.substr(0, program.find_last_of(L'\\') + 1);
}

// Whether the module of that full path is loaded in the process.
bool Loaded(const std::wstring& path) { return GetModuleHandleW(path.c_str()) != nullptr; }

// ---- Library manager

TEST(LibraryManager, LoadsByNameFromTheProgramFolderAndResolvesEntries)
{
    TLibraryManager library(FixtureLibrary);
    ASSERT_NE(library.DLLHandle(), nullptr);
    EXPECT_EQ(library.ErrorNumber(), 0);
    EXPECT_FALSE(library.Error());
    // Asking the system for the module by its full path shows that the bare name was taken from
    // the program folder.
    EXPECT_EQ(library.DLLHandle(), GetModuleHandleW((ProgramFolder() + FixtureLibrary).c_str()));

    FARPROC entry = nullptr;
    EXPECT_TRUE(library.GetProcAddr(L"GetResStr", entry));
    EXPECT_NE(entry, nullptr);
    EXPECT_EQ(library.ErrorNumber(), 0);

    // The variable still holds the address from the lookup before, so the null afterwards proves
    // that a failed lookup clears it.
    EXPECT_FALSE(library.GetProcAddr(L"GetResString", entry));
    EXPECT_EQ(entry, nullptr);
    EXPECT_EQ(library.ErrorNumber(), 3);
    EXPECT_TRUE(library.Error());
}

TEST(LibraryManager, ErrorNumbersOfTheFailures)
{
    // The number describes the latest operation. A missing library reports 2 after the load, and
    // the lookup then replaces that with 1 because there is no library to search. A 3 means that
    // the library is there but lacks the entry.
    struct Case {
        const char* What;
        std::wstring Name;
        std::int32_t AfterLoad;
        std::int32_t AfterLookup;
    } cases[] = {
        {"empty name: nothing loaded", L"", 0, 1},
        {"missing library", MissingLibrary, 2, 1},
        {"library without the entry", NoEntryLibrary, 0, 3},
        // Names that would reach outside the program folder are never loaded, even where a
        // module of that name exists.
        {"full path", ProgramFolder() + FixtureLibrary, 2, 1},
        {"relative path", std::wstring(L"..\\tests\\") + FixtureLibrary, 2, 1},
        {"drive-relative name", std::wstring(L"C:") + FixtureLibrary, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TLibraryManager library(c.Name);
        EXPECT_EQ(library.ErrorNumber(), c.AfterLoad);
        // An empty name is no error but loads nothing either, so the number 0 alone does not prove
        // that there is a module.
        EXPECT_EQ(library.DLLHandle() != nullptr, c.AfterLoad == 0 && !c.Name.empty());
        // Starts from a value that is not null, so the check below can tell a cleared variable
        // from an untouched one.
        FARPROC entry = reinterpret_cast<FARPROC>(static_cast<INT_PTR>(1));
        EXPECT_FALSE(library.GetProcAddr(L"GetResStr", entry));
        EXPECT_EQ(entry, nullptr);
        EXPECT_EQ(library.ErrorNumber(), c.AfterLookup);
        EXPECT_EQ(library.GetLastError(), L"") << "the program carries no texts for its errors";
    }
}

TEST(LibraryManager, SettingTheSameNameChangesNothingAndAnotherSwitchesModules)
{
    const std::wstring fixturePath = ProgramFolder() + FixtureLibrary;
    const std::wstring noEntryPath = ProgramFolder() + NoEntryLibrary;
    {
        // The inner block ends the library manager's life early enough for the last check to look
        // at the module after destruction.
        TLibraryManager library(FixtureLibrary);
        const HMODULE first = library.DLLHandle();
        FARPROC entry;
        // The failed lookup leaves 3 behind as a marker. Loading sets the number afresh, so it
        // would turn to 0 if the same name were loaded again.
        library.GetProcAddr(L"NoSuchEntry", entry);
        ASSERT_EQ(library.ErrorNumber(), 3);

        library.SetDllName(FixtureLibrary);
        EXPECT_EQ(library.DLLHandle(), first);
        EXPECT_EQ(library.ErrorNumber(), 3) << "not reloaded, so the number stays";

        library.SetDllName(NoEntryLibrary);
        EXPECT_EQ(library.ErrorNumber(), 0);
        // Windows counts the loads of a module, so this holds only while nothing else in the test
        // program has the library loaded.
        EXPECT_FALSE(Loaded(fixturePath)) << "the old module is freed";
        EXPECT_TRUE(Loaded(noEntryPath));

        library.SetDllName(L"");
        EXPECT_EQ(library.DLLHandle(), nullptr);
        EXPECT_FALSE(Loaded(noEntryPath));

        library.SetDllName(FixtureLibrary);
        EXPECT_TRUE(Loaded(fixturePath));
    }
    EXPECT_FALSE(Loaded(fixturePath)) << "destruction frees the module";
}

TEST(LibraryError, MakeErrorKeepsTheCodeOnlyForAnError)
{
    TLibraryError error;
    // The flag decides: with true the code 7 is stored, with false the number becomes 0 and the
    // code is ignored.
    error.MakeError(true, 7);
    EXPECT_EQ(error.Number(), 7);
    error.MakeError(false, 7);
    EXPECT_EQ(error.Number(), 0);
    error.SetNumber(-3);
    EXPECT_EQ(error.LastErrorInfo(), L"");
    EXPECT_EQ(error.ErrorInfo(0), L"");
    EXPECT_EQ(error.ErrorInfo(std::numeric_limits<std::int32_t>::min()), L"");
}

// ---- Resource manager

TEST(ResourceManager, LooksTextsUpInTheLibrary)
{
    TResourceManager resources;
    EXPECT_FALSE(resources.EntryBound());
    EXPECT_EQ(resources.GetResourceStr(10300), L"") << "nothing bound yet";

    resources.OpenResourceDll(FixtureLibrary);
    ASSERT_TRUE(resources.EntryBound());
    // For 10303 the library answers with 0 and for 20001 with a negative count; both must come out
    // as empty text and never be used as a length.
    struct Case {
        std::int32_t Id;
        std::wstring Text;
    } cases[] = {
        {10300, L"No path here."},
        {10301, L"Path is:"},
        {10302, L"Pick a folder, please"},
        {10303, L""},  // the library has no text: 0
        {20001, L""},  // a negative count
        {-5, L""},
    };
    for (const Case& c : cases) EXPECT_EQ(resources.GetResourceStr(c.Id), c.Text) << c.Id;

    // The library fills the whole buffer and claims more: the text is cut to the buffer.
    const std::wstring longText = resources.GetResourceStr(20002);
    // The cut is at 4096 characters. The last one has index 4095, which is 157 * 26 + 13, so it
    // must be "n"; checking it shows that no place of the text is given up to a terminator.
    ASSERT_EQ(longText.size(), 4096u);
    EXPECT_EQ(longText.substr(0, 3), L"abc");
    EXPECT_EQ(longText[4095], static_cast<wchar_t>(L'a' + 4095 % 26));

    resources.CloseResourceDll();
    EXPECT_FALSE(resources.EntryBound());
    EXPECT_EQ(resources.LibraryManager().DLLHandle(), nullptr);
    // After closing, a lookup must give empty text and not call through an address inside the
    // freed library.
    EXPECT_EQ(resources.GetResourceStr(10300), L"");
}

TEST(ResourceManager, AMissingLibraryOrEntryLeavesNothingBound)
{
    struct Case {
        const wchar_t* Library;
        std::int32_t Error;
    } cases[] = {{MissingLibrary, 2}, {NoEntryLibrary, 3}, {L"txeng.dll", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Error);
        TResourceManager resources;
        // The good library is opened first so that there is a bound entry to lose. After that
        // txspa.dll loads but fails the lookup, giving 3, while the other two fail to load, giving
        // 2.
        resources.OpenResourceDll(FixtureLibrary);
        resources.OpenResourceDll(c.Library);
        EXPECT_FALSE(resources.EntryBound()) << "the old entry is gone with its library";
        EXPECT_EQ(resources.LibraryManager().ErrorNumber(), c.Error);
        EXPECT_EQ(resources.GetResourceStr(10300), L"");
    }
}

// A "txeng.dll" in the current directory would be found by the system's search order; the
// framework looks only in the program folder, where there is none.
TEST(ResourceManager, ALibraryInTheCurrentDirectoryIsNotLoaded)
{
    ScratchFolder folder;
    const std::wstring stray = folder.File(L"txeng.dll");
    ASSERT_TRUE(CopyFileW((ProgramFolder() + FixtureLibrary).c_str(), stray.c_str(), FALSE));
    // If the program folder had its own txeng.dll, the framework would rightly load that one and
    // the test would prove nothing.
    ASSERT_EQ(GetFileAttributesW((ProgramFolder() + L"txeng.dll").c_str()), INVALID_FILE_ATTRIBUTES);
    wchar_t saved[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, saved);
    ASSERT_TRUE(SetCurrentDirectoryW(folder.Path().c_str()));

    // The system's own search would take it (the danger this guards against).
    HMODULE searched = LoadLibraryW(L"txeng.dll");
    const bool searchFindsIt = searched != nullptr;
    // The probe must be released at once, or Loaded(stray) below would find this copy and not one
    // loaded by the resource manager.
    if (searched) FreeLibrary(searched);

    TResourceManager resources;
    resources.OpenResourceDll(L"txeng.dll");
    const bool bound = resources.EntryBound();
    const std::int32_t error = resources.LibraryManager().ErrorNumber();
    const bool strayLoaded = Loaded(stray);
    // The current directory belongs to the whole process, and Windows does not remove a folder
    // that is a current directory. It is therefore set back before the expectations and before the
    // scratch folder goes; the results were kept in variables until then.
    SetCurrentDirectoryW(saved);

    EXPECT_TRUE(searchFindsIt);
    EXPECT_FALSE(bound);
    EXPECT_EQ(error, 2);
    EXPECT_FALSE(strayLoaded);
}

// ---- Framework set-up, language manager

TEST(LanguageLibraryFile, OneLibraryPerLanguageAndEnglishForAnythingElse)
{
    const std::pair<TLanguage, const wchar_t*> table[] = {
        {txEnglish, L"txeng.dll"},  {txGerman, L"txger.dll"},   {txFrench, L"txfre.dll"},
        {txItalian, L"txita.dll"},  {txSpanish, L"txspa.dll"},  {txRussian, L"txrus.dll"},
        {txJapanese, L"txjap.dll"}, {txChinese, L"txchi.dll"}, {static_cast<TLanguage>(42), L"txeng.dll"},
    };
    for (const auto& [language, file] : table) EXPECT_STREQ(LanguageLibraryFile(language), file) << language;
}

TEST(FormFramework, SetUpOpensTheEnglishLibraryAndReleaseUndoesEverything)
{
    EXPECT_EQ(ResourceManager(), nullptr);
    EXPECT_EQ(GetResStringDef(10302, L"Wählen Sie einen Ordner"), L"Wählen Sie einen Ordner") << "outside the framework";
    {
        TFormFrameworkScope framework;
        ASSERT_NE(ResourceManager(), nullptr);
        ASSERT_NE(LanguageManager(), nullptr);
        EXPECT_EQ(CurrentLanguage(), txEnglish);
        EXPECT_EQ(LanguageManager()->Language(), txEnglish);
        // The name stays set although loading failed. The error number tells of the failure, and
        // the texts fall back to the caller's default.
        EXPECT_EQ(ResourceManager()->LibraryManager().DllName(), L"txeng.dll");
        EXPECT_EQ(ResourceManager()->LibraryManager().ErrorNumber(), 2) << "there is no txeng.dll here";
        EXPECT_EQ(GetResStringDef(10302, L"Wählen Sie einen Ordner"), L"Wählen Sie einen Ordner");
        EXPECT_EQ(GetResStringDef(10302, L""), L"");

        // With a library that has the text, the same call no longer gives the default.
        LanguageManager()->SetLanguage(txGerman);
        EXPECT_EQ(GetResStringDef(10302, L"Wählen Sie einen Ordner"), L"Pick a folder, please");
        SetProgramRegistryKey(L"Software\\Corvalin\\Orbelle\\1.0");
        // Locals are destroyed in reverse order, so the manager goes before the scope object
        // releases the framework.
        TFormManager manager(nullptr);
        EXPECT_EQ(TFormManager::FirstManager(), &manager);
    }
    EXPECT_EQ(ResourceManager(), nullptr);
    EXPECT_EQ(LanguageManager(), nullptr);
    EXPECT_EQ(CurrentLanguage(), txEnglish);
    EXPECT_EQ(ProgramRegistryKey(), L"");
    EXPECT_EQ(TFormManager::FirstManager(), nullptr);
    EXPECT_FALSE(Loaded(ProgramFolder() + FixtureLibrary)) << "the library goes with the resource manager";
    EXPECT_EQ(GetResStringDef(10302, L"default"), L"default");
}

struct LanguageManagerTest : ::testing::Test {
    // Members are built before SetUp runs, so LanguageManager() is already there to take the
    // handler.
    TFormFrameworkScope Framework;
    std::vector<TObject*> Changes;
    void SetUp() override
    {
        LanguageManager()->OnChange = [this](TObject* sender) { Changes.push_back(sender); };
    }
};

TEST_F(LanguageManagerTest, ADifferentLanguageSwitchesTheLibraryAndTellsOnce)
{
    TLanguageManager* languages = LanguageManager();
    languages->SetLanguage(txGerman);
    ASSERT_EQ(Changes.size(), 1u);
    EXPECT_EQ(Changes[0], languages);
    EXPECT_EQ(languages->Language(), txGerman);
    EXPECT_EQ(languages->GetResString(10301), L"Path is:");
    EXPECT_EQ(GetResStringDef(10301, L"Pfad:"), L"Path is:");
    EXPECT_EQ(GetResStringDef(10303, L"default"), L"default") << "the library has no text for it";

    const HMODULE module = ResourceManager()->LibraryManager().DLLHandle();
    // A form manager's SetLanguage broadcasts even in this situation; the language manager itself
    // keeps quiet.
    languages->SetLanguage(txGerman);
    EXPECT_EQ(Changes.size(), 1u) << "the same language: nothing at all";
    EXPECT_EQ(ResourceManager()->LibraryManager().DLLHandle(), module);

    languages->SetLanguage(txSpanish);  // a library without the entry
    EXPECT_EQ(Changes.size(), 2u);
    // The Spanish library loads without the entry, so the switch still counts and is told.
    // GetResString then gives empty text, which GetResStringDef replaces with the caller's
    // default.
    EXPECT_EQ(languages->GetResString(10301), L"");
    EXPECT_EQ(GetResStringDef(10301, L"Pfad:"), L"Pfad:");
    EXPECT_FALSE(Loaded(ProgramFolder() + FixtureLibrary));
}

// A form whose components carry text identifiers in their tags.
class TaggedForm : public TForm {
public:
    // Each part starts with a design text, so that a replaced caption can be told from one left
    // alone. The tags 100 to 103 have texts in the fixture library; 10303, 0 and -102 are three
    // ways of having none.
    TaggedForm() : TForm(nullptr)
    {
        SetCaption(L"Design caption");
        SetTag(100);
        Button = Make<TButton>(L"Button1", 101);
        Graphic = Make<TGraphicButton>(L"GraphicButton1", 101);
        Label = Make<TLabel>(L"Label1", 102);
        Untexted = Make<TLabel>(L"Label2", 10303);  // the library has no text for it
        Untagged = Make<TLabel>(L"Label3", 0);
        Negative = Make<TLabel>(L"Label4", -102);
        Edit = Make<TEdit>(L"Edit1", 101);          // edits take no texts
        // The form owns the item but is not made its parent, so its new caption shows that the
        // texts reach owned components and not only child controls.
        Item = CreateNamed<TMenuItem>(this, L"Item1");
        Item->SetCaption(L"Design");
        Item->SetTag(103);
        FinishCreate();
    }
    template <class T>
    T* Make(const wchar_t* name, long tag)
    {
        // The form is the owner and frees the control, so the pointers kept in the members are
        // only borrowed.
        T* control = CreateNamed<T>(this, name);
        control->SetParent(this);
        control->SetCaption(L"Design");
        control->SetTag(tag);
        return control;
    }
    TButton* Button;
    TGraphicButton* Graphic;
    TLabel *Label, *Untexted, *Untagged, *Negative;
    TEdit* Edit;
    TMenuItem* Item;
};

TEST_F(LanguageManagerTest, TagsGiveTheCaptionsOfTheFormAndItsComponents)
{
    TaggedForm* form = new TaggedForm;
    LanguageManager()->SetStringResources(form);
    EXPECT_EQ(form->Caption(), L"Design caption") << "no library: everything keeps its design text";
    EXPECT_EQ(form->Button->Caption(), L"Design");

    LanguageManager()->SetLanguage(txGerman);
    LanguageManager()->SetStringResources(form);
    EXPECT_EQ(form->Caption(), L"Fixture form");
    EXPECT_EQ(form->Button->Caption(), L"Fixture button");
    EXPECT_EQ(form->Graphic->Caption(), L"Fixture button");
    EXPECT_EQ(form->Label->Caption(), L"Fixture label");
    EXPECT_EQ(form->Item->Caption(), L"Fixture menu item");
    // An empty answer, the tag 0 and a negative tag all leave the design text. The tag -102 is not
    // taken as 102, which would have given "Fixture label".
    EXPECT_EQ(form->Untexted->Caption(), L"Design");
    EXPECT_EQ(form->Untagged->Caption(), L"Design");
    EXPECT_EQ(form->Negative->Caption(), L"Design");
    EXPECT_EQ(form->Edit->Caption(), L"Design");
    TComponent::Free(form);
}

}  // namespace
