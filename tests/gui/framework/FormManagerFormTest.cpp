// The form manager on a real form with a control table: texts of the fixture language
// libraries (txger.dll, txfre.dll; txspa.dll has no entry) on captions, hints and menu items,
// levels of the current user on the controls, and the chain that carries a change of
// language or user to every form.
#include "controls/GraphicButton.h"
#include "framework/FormFramework.h"
#include "framework/FormManager.h"
#include "framework/LanguageManager.h"
#include "framework/ResourceManager.h"
#include "win/Exceptions.h"
#include "win/Form.h"
#include "win/CheckBox.h"
#include "win/Dialogs.h"
#include "win/ExtCtrls.h"
#include "win/ListBox.h"
#include "win/ListView.h"
#include "win/Menus.h"
#include "win/StdControls.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

// Level marks, Admin to SimpleUser, of the five controls of the level table, in this order.
const std::vector<std::wstring> DemoLines = {
    L"ApplyButton\t301\tAdmin",
    L"CloseButton\t304\tStandardUser",
    L"CopyItem\t306\tAdmin",
    L"DemoForm\t300\tAdmin",
    L"Edit1\t301\tSimpleUser",  // edits take no texts
    L"GermanLabel\t307\tSimpleUser",
    L"Ghost\t305\tAdmin",  // names no component
    L"NameLabel\t305\tSimpleUser",
    L"OpenButton\t303\tAdminUser",
    L"SaveButton\t302\tLocalAdmin",
    L"UntextedLabel\t399\tSimpleUser",  // no library has a text for 399
    L"a line without a field",
};

class DemoForm : public TForm {
public:
    explicit DemoForm(const std::vector<std::wstring>& lines = DemoLines) : TForm(nullptr)
    {
        SetName(L"DemoForm");
        SetCaption(L"Demo");
        SetClientSize(300, 220);
        Apply = Add<TButton>(L"ApplyButton", L"Apply", 10);
        Save = Add<TGraphicButton>(L"SaveButton", L"Save", 40);
        Save->SetHint(L"Design hint");
        Open = Add<TGraphicButton>(L"OpenButton", L"Open", 70);
        CloseButton = Add<TGraphicButton>(L"CloseButton", L"Close", 100);
        NameLabel = Add<TLabel>(L"NameLabel", L"Name", 130);
        GermanLabel = Add<TLabel>(L"GermanLabel", L"German only", 150);
        Untexted = Add<TLabel>(L"UntextedLabel", L"No text", 170);
        Unlisted = Add<TLabel>(L"UnlistedLabel", L"Not listed", 190);
        Unlisted->SetEnabled(false);
        Edit = Add<TEdit>(L"Edit1", L"Edit text", 10);
        Edit->SetLeft(160);
        Edit->SetEnabled(false);  // its entry enables it for everybody
        Menu = CreateNamed<TPopupMenu>(this, L"PopupMenu1");
        CopyItem = CreateNamed<TMenuItem>(this, L"CopyItem");
        CopyItem->SetCaption(L"Copy");
        Menu->Items()->Add(CopyItem);
        FormManager1 = CreateNamed<TFormManager>(this, L"FormManager1");
        FormManager1->SetDesignData(lines);
        FinishCreate();
    }
    template <class T>
    T* Add(const wchar_t* name, const wchar_t* caption, int top)
    {
        T* control = CreateNamed<T>(this, name);
        control->SetParent(this);
        control->SetBounds(10, top, 140, 20);
        control->SetCaption(caption);
        return control;
    }
    // The controls of the level table, marked Admin, LocalAdmin, AdminUser, StandardUser and
    // SimpleUser.
    std::vector<TControl*> Marked() const { return {Apply, Save, Open, CloseButton, NameLabel}; }

    TButton* Apply;
    TGraphicButton *Save, *Open, *CloseButton;
    TLabel *NameLabel, *GermanLabel, *Untexted, *Unlisted;
    TEdit* Edit;
    TPopupMenu* Menu;
    TMenuItem* CopyItem;
    TFormManager* FormManager1;
};

// Frees the form at the end of the test.
struct FormPtr {
    DemoForm* Form;
    explicit FormPtr(DemoForm* form) : Form(form) {}
    ~FormPtr() { TComponent::Free(Form); }
    DemoForm* operator->() const { return Form; }
    FormPtr(const FormPtr&) = delete;
    FormPtr& operator=(const FormPtr&) = delete;
};

std::wstring WindowText(HWND wnd)
{
    wchar_t text[256] = {};
    GetWindowTextW(wnd, text, 256);
    return text;
}

struct Texts {
    std::wstring Form, Apply, Save, SaveHint, Open, OpenHint, Close, CloseHint, Name, German, Untexted, Unlisted,
        Edit, Copy;
};
Texts TextsOf(const DemoForm& f)
{
    return Texts{f.Caption(),          f.Apply->Caption(),   f.Save->Caption(),       f.Save->Hint(),
                 f.Open->Caption(),    f.Open->Hint(),       f.CloseButton->Caption(), f.CloseButton->Hint(),
                 f.NameLabel->Caption(), f.GermanLabel->Caption(), f.Untexted->Caption(), f.Unlisted->Caption(),
                 f.Edit->Caption(),    f.CopyItem->Caption()};
}
void ExpectTexts(const DemoForm& f, const Texts& e)
{
    const Texts a = TextsOf(f);
    EXPECT_EQ(a.Form, e.Form);
    EXPECT_EQ(a.Apply, e.Apply);
    EXPECT_EQ(a.Save, e.Save);
    EXPECT_EQ(a.SaveHint, e.SaveHint);
    EXPECT_EQ(a.Open, e.Open);
    EXPECT_EQ(a.OpenHint, e.OpenHint);
    EXPECT_EQ(a.Close, e.Close);
    EXPECT_EQ(a.CloseHint, e.CloseHint);
    EXPECT_EQ(a.Name, e.Name);
    EXPECT_EQ(a.German, e.German);
    EXPECT_EQ(a.Untexted, e.Untexted);
    EXPECT_EQ(a.Unlisted, e.Unlisted);
    EXPECT_EQ(a.Edit, e.Edit);
    EXPECT_EQ(a.Copy, e.Copy);
}

const Texts DesignTexts{L"Demo", L"Apply", L"Save", L"Design hint", L"Open", L"", L"Close", L"", L"Name",
                        L"German only", L"No text", L"Not listed", L"Edit text", L"Copy"};
const Texts GermanTexts{L"Demoformular", L"Übernehmen", L"Speichern", L"Liste speichern", L"Öffnen", L"Öffnen",
                        L"Schließen", L"Schließen", L"Name:", L"Nur deutsch", L"No text", L"Not listed",
                        L"Edit text", L"Kopieren"};
// 307 has no French text: the German one stays.
const Texts FrenchTexts{L"Formulaire de démonstration", L"Appliquer", L"Enregistrer", L"Enregistrer la liste",
                        L"Ouvrir", L"Ouvrir", L"Fermer", L"Fermer", L"Nom :", L"Nur deutsch", L"No text",
                        L"Not listed", L"Edit text", L"Copier"};

struct FormManagerForms : ::testing::Test {
    TFormFrameworkScope Framework;
};

// ---- Texts

TEST_F(FormManagerForms, LoadingAppliesTheTextsOfTheCurrentLanguage)
{
    FormPtr english(new DemoForm);
    {
        SCOPED_TRACE("no txeng.dll: the design texts");
        ExpectTexts(*english.Form, DesignTexts);
    }

    LanguageManager()->SetLanguage(txGerman);  // no broadcast: only forms loaded from now on
    FormPtr german(new DemoForm);
    {
        SCOPED_TRACE("txger.dll");
        ExpectTexts(*german.Form, GermanTexts);
    }
    EXPECT_EQ(WindowText(german->Handle()), L"Demoformular");
    EXPECT_EQ(WindowText(german->Apply->Handle()), L"Übernehmen");
    {
        SCOPED_TRACE("the form loaded earlier");
        ExpectTexts(*english.Form, DesignTexts);
    }
}

TEST_F(FormManagerForms, ALanguageChangeReachesEveryFormInTheChain)
{
    LanguageManager()->SetLanguage(txGerman);
    FormPtr first(new DemoForm);
    FormPtr second(new DemoForm);
    FormPtr fixed(new DemoForm);
    fixed->FormManager1->SetAutoRes(false);

    // Which manager heard of the change, and the caption its form had by then.
    std::vector<std::pair<TObject*, std::wstring>> heard;
    for (DemoForm* f : {first.Form, second.Form, fixed.Form})
        f->FormManager1->OnLanguageChange = [&heard, f](TObject* s) { heard.emplace_back(s, f->Caption()); };

    second->FormManager1->SetLanguage(txFrench);
    for (DemoForm* f : {first.Form, second.Form}) {
        SCOPED_TRACE(f == first.Form ? "first form" : "second form");
        ExpectTexts(*f, FrenchTexts);
    }
    {
        SCOPED_TRACE("automatic texts off");
        ExpectTexts(*fixed.Form, GermanTexts);
    }
    using Heard = std::vector<std::pair<TObject*, std::wstring>>;
    EXPECT_EQ(heard, (Heard{{first->FormManager1, L"Formulaire de démonstration"},
                            {second->FormManager1, L"Formulaire de démonstration"},
                            {fixed->FormManager1, L"Demoformular"}}));

    // The same language again: no library switch, but every form applies its texts once more.
    const HMODULE library = ResourceManager()->LibraryManager().DLLHandle();
    first->Apply->SetCaption(L"changed");
    first->Save->SetHint(L"changed");
    heard.clear();
    fixed->FormManager1->SetLanguage(txFrench);
    EXPECT_EQ(ResourceManager()->LibraryManager().DLLHandle(), library);
    EXPECT_EQ(first->Apply->Caption(), L"Appliquer");
    EXPECT_EQ(first->Save->Hint(), L"Enregistrer la liste");
    EXPECT_EQ(heard.size(), 3u);

    // A library without texts leaves every text as it is.
    first->FormManager1->SetLanguage(txSpanish);
    ExpectTexts(*first.Form, FrenchTexts);
}

TEST_F(FormManagerForms, EntriesAddedAndRemovedOnALoadedForm)
{
    LanguageManager()->SetLanguage(txGerman);
    FormPtr form(new DemoForm);
    TFormManager* manager = form->FormManager1;
    ASSERT_FALSE(form->Unlisted->Enabled());

    manager->AddCtrl(L"unlistedlabel", 305, ulStandardUser);
    EXPECT_EQ(form->Unlisted->Caption(), L"Name:") << "texts at once";
    EXPECT_TRUE(form->Unlisted->Enabled()) << "levels at once";

    manager->SetAutoLevel(false);
    manager->SetUser(TUser{L"", ulSimpleUser, L""});
    EXPECT_TRUE(form->Unlisted->Enabled()) << "automatic levels off";
    manager->SetCtrlLevels();
    EXPECT_FALSE(form->Unlisted->Enabled()) << "applied on request";

    manager->DelCtrl(L"UnlistedLabel");
    manager->SetLanguage(txFrench);
    EXPECT_EQ(form->Unlisted->Caption(), L"Name:") << "no entry any more";
    EXPECT_EQ(form->NameLabel->Caption(), L"Nom :");
}

TEST_F(FormManagerForms, BadDesignLinesEndTheBuildingOfTheForm)
{
    const struct {
        std::wstring Line;
        std::wstring Message;
    } cases[] = {
        {L"SaveButton\t4294967296\tAdmin", L"'4294967296' ist kein gültiger Integerwert"},
        {L"SaveButton\t12345678901abc\tAdmin", L"'12345678901' ist kein gültiger Integerwert"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Line));
        std::vector<std::wstring> lines = DemoLines;
        lines.insert(lines.begin() + 2, c.Line);
        try {
            FormPtr form(new DemoForm(lines));
            ADD_FAILURE() << "the form was built";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
        EXPECT_EQ(TFormManager::FirstManager(), nullptr) << "the form's manager went with it";
    }
}

// The other kinds of components with texts: a list box and a list view take the texts of their
// identifier and the ones after it for their items and columns, empty texts included; a speed
// button splits caption and hint; panels and check boxes take their caption, an open dialog
// its title.
class ListForm : public TForm {
public:
    ListForm() : TForm(nullptr)
    {
        SetName(L"ListForm");
        SetClientSize(300, 200);
        Check = CreateNamed<TCheckBox>(this, L"CheckBox1");
        Check->SetParent(this);
        Check->SetCaption(L"Design check");
        List = CreateNamed<TListView>(this, L"ListView1");
        List->SetParent(this);
        List->SetBounds(0, 30, 300, 150);
        for (const wchar_t* caption : {L"One", L"Two", L"Three", L"Four"}) List->Columns().Add()->SetCaption(caption);
        Box = CreateNamed<TListBox>(this, L"ListBox1");
        Box->SetParent(this);
        Box->SetBounds(0, 180, 100, 60);
        for (const wchar_t* item : {L"a", L"b", L"c"}) Box->Items().Add(item);
        Box->SetItemIndex(1);
        Speed = CreateNamed<TSpeedButton>(this, L"SpeedButton1");
        Speed->SetParent(this);
        Speed->SetCaption(L"...");
        Panel = CreateNamed<TPanel>(this, L"Panel1");
        Panel->SetParent(this);
        Panel->SetCaption(L"Design panel");
        Dialog = CreateNamed<TOpenDialog>(this, L"OpenDialog1");
        FormManager1 = CreateNamed<TFormManager>(this, L"FormManager1");
        // 307 has a German text and 308 none: the fourth column is emptied.
        FormManager1->SetDesignData({L"CheckBox1\t306\tAdmin", L"ListView1\t305\tAdmin", L"ListBox1\t305\tAdmin",
                                     L"SpeedButton1\t302\tAdmin", L"Panel1\t303\tAdmin", L"OpenDialog1\t301\tAdmin"});
        FinishCreate();
    }
    TCheckBox* Check;
    TListView* List;
    TListBox* Box;
    TSpeedButton* Speed;
    TPanel* Panel;
    TOpenDialog* Dialog;
    TFormManager* FormManager1;
};

TEST_F(FormManagerForms, ListsButtonsPanelsAndDialogsTakeTheirTexts)
{
    LanguageManager()->SetLanguage(txGerman);
    ListForm* form = new ListForm;
    struct Free {
        ListForm* F;
        ~Free() { TComponent::Free(F); }
    } free{form};
    EXPECT_EQ(form->Check->Caption(), L"Kopieren");
    std::vector<std::wstring> columns;
    for (int k = 0; k < form->List->Columns().Count(); ++k) columns.push_back(form->List->Columns()[k]->Caption());
    EXPECT_EQ(columns, (std::vector<std::wstring>{L"Name:", L"Kopieren", L"Nur deutsch", L""}));
    std::vector<std::wstring> items;
    for (int k = 0; k < form->Box->Items().Count(); ++k) items.push_back(form->Box->Items()[k]);
    EXPECT_EQ(items, (std::vector<std::wstring>{L"Name:", L"Kopieren", L"Nur deutsch"}));
    EXPECT_EQ(form->Box->ItemIndex(), 1) << "the selected entry stays";
    EXPECT_EQ(form->Speed->Caption(), L"Speichern");
    EXPECT_EQ(form->Speed->Hint(), L"Liste speichern");
    EXPECT_EQ(form->Panel->Caption(), L"Öffnen");
    EXPECT_EQ(form->Dialog->Title(), L"Übernehmen");
}

// ---- Levels

TEST_F(FormManagerForms, EachUserLevelEnablesTheControlsMarkedForIt)
{
    // Row: the user's level; column: the marked controls, Admin to SimpleUser. "X" enabled.
    const char* const table[] = {"XXXXX", ".XXXX", "..XXX", "...XX", "....X"};
    FormPtr form(new DemoForm);
    EXPECT_TRUE(form->Edit->Enabled()) << "loading applied the levels";
    for (TUserLevel level : {ulSimpleUser, ulAdminUser, ulStandardUser, ulLocalAdmin, ulAdmin}) {
        SCOPED_TRACE(testing::Message() << "user level " << level);
        form->FormManager1->SetUser(TUser{L"Nutzer", level, L""});
        const std::vector<TControl*> marked = form->Marked();
        for (size_t i = 0; i < marked.size(); ++i)
            EXPECT_EQ(marked[i]->Enabled(), table[level][i] == 'X') << testing::PrintToString(marked[i]->Name());
        EXPECT_EQ(IsWindowEnabled(form->Apply->Handle()) != FALSE, level == ulAdmin);
        EXPECT_TRUE(form->Edit->Enabled());
        EXPECT_TRUE(form->CopyItem->Enabled()) << "menu items are never disabled by level";
        EXPECT_FALSE(form->Unlisted->Enabled()) << "a control without an entry keeps its state";
    }
}

TEST_F(FormManagerForms, AUserChangeReappliesTheLevelsOfEveryFormInCreationOrder)
{
    FormPtr first(new DemoForm);
    FormPtr second(new DemoForm);
    FormPtr fixed(new DemoForm);
    fixed->FormManager1->SetAutoLevel(false);
    std::vector<std::pair<TObject*, bool>> heard;  // the manager, and its form's close button then
    for (DemoForm* f : {first.Form, second.Form, fixed.Form})
        f->FormManager1->OnUserChange = [&heard, f](TObject* s) { heard.emplace_back(s, f->CloseButton->Enabled()); };

    second->FormManager1->SetUser(TUser{L"Gast", ulSimpleUser, L""});
    using Heard = std::vector<std::pair<TObject*, bool>>;
    EXPECT_EQ(heard, (Heard{{first->FormManager1, false}, {second->FormManager1, false}, {fixed->FormManager1, true}}));
    EXPECT_FALSE(first->Apply->Enabled());
    EXPECT_FALSE(second->Apply->Enabled());
    EXPECT_TRUE(fixed->Apply->Enabled()) << "automatic levels off";
    EXPECT_TRUE(first->NameLabel->Enabled());

    // The same user again still reaches every form.
    first->Apply->SetEnabled(true);
    heard.clear();
    first->FormManager1->SetUser(TUser{L"Gast", ulSimpleUser, L""});
    EXPECT_FALSE(first->Apply->Enabled());
    EXPECT_EQ(heard.size(), 3u);
}

TEST_F(FormManagerForms, OnLevelChangeReceivesTheDecisionAndLeavesEnabledAlone)
{
    FormPtr form(new DemoForm);
    std::vector<std::tuple<TObject*, std::wstring, bool>> received;
    form->FormManager1->OnLevelChange = [&received](TObject* sender, TControl* control, bool enabled) {
        received.emplace_back(sender, control->Name(), enabled);
    };
    form->FormManager1->SetUser(TUser{L"", ulStandardUser, L""});

    TObject* m = form->FormManager1;
    using Received = std::vector<std::tuple<TObject*, std::wstring, bool>>;
    // The listed controls in the form's component order; the menu item and the unlisted label
    // are not among them.
    EXPECT_EQ(received, (Received{{m, L"ApplyButton", false},
                                  {m, L"SaveButton", false},
                                  {m, L"OpenButton", false},
                                  {m, L"CloseButton", true},
                                  {m, L"NameLabel", true},
                                  {m, L"GermanLabel", true},
                                  {m, L"UntextedLabel", true},
                                  {m, L"Edit1", true}}));
    for (TControl* control : form->Marked()) EXPECT_TRUE(control->Enabled()) << testing::PrintToString(control->Name());
}

}  // namespace
