#include "win/Component.h"
#include "win/Exceptions.h"
#include "win/Form.h"
#include "win/StdControls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records its own destruction and Loaded calls into a shared log.
class Probe : public TComponent {
public:
    Probe(TComponent* owner, std::vector<std::wstring>& log) : TComponent(owner), FLog(log) {}
    ~Probe() override { FLog.push_back(L"free " + Name()); }
    void Loaded() override
    {
        TComponent::Loaded();
        ++LoadedCalls;
    }
    int LoadedCalls = 0;

private:
    std::vector<std::wstring>& FLog;
};

TEST(Component, OwnerFreesItsComponentsInReverseOrderOfCreation)
{
    std::vector<std::wstring> log;
    auto* owner = new TComponent(nullptr);
    for (const wchar_t* name : {L"A", L"B", L"C"}) CreateNamed<Probe>(owner, name, log);
    ASSERT_EQ(owner->ComponentCount(), 3);
    TComponent::Free(owner);
    EXPECT_EQ(log, (std::vector<std::wstring>{L"free C", L"free B", L"free A"}));
}

TEST(Component, FreeingAComponentRemovesItFromItsOwner)
{
    std::vector<std::wstring> log;
    TComponent owner(nullptr);
    auto* a = CreateNamed<Probe>(&owner, L"A", log);
    CreateNamed<Probe>(&owner, L"B", log);
    TComponent::Free(a);
    ASSERT_EQ(owner.ComponentCount(), 1);
    EXPECT_EQ(owner.Components(0)->Name(), L"B");
    EXPECT_THROW(owner.Components(1), EListError);
}

TEST(Component, FindComponentIgnoresLetterCase)
{
    std::vector<std::wstring> log;
    TComponent owner(nullptr);
    auto* tree = CreateNamed<Probe>(&owner, L"ShellTreeView1", log);
    EXPECT_EQ(owner.FindComponent(L"shelltreeview1"), tree);
    EXPECT_EQ(owner.FindComponent(L"SHELLTREEVIEW1"), tree);
    EXPECT_EQ(owner.FindComponent(L"ShellTreeView"), nullptr);
    EXPECT_EQ(owner.FindComponent(L""), nullptr);
}

class LoadedForm : public TForm {
public:
    explicit LoadedForm(std::vector<std::wstring>& log) : TForm(nullptr)
    {
        FirstProbe = CreateNamed<Probe>(this, L"P1", log);
        SecondProbe = CreateNamed<Probe>(this, L"P2", log);
        Label = CreateNamed<TLabel>(this, L"Label1");
        Label->SetParent(this);
        OnCreate = [this](TObject*) {
            // By the time the form's creation handler runs, every component has been loaded.
            CreateSawLoaded = FirstProbe->LoadedCalls == 1 && SecondProbe->LoadedCalls == 1;
        };
        FinishCreate();
    }
    Probe* FirstProbe;
    Probe* SecondProbe;
    TLabel* Label;
    bool CreateSawLoaded = false;
};

TEST(Component, LoadedRunsOnceForEveryComponentOfAFormBeforeOnCreate)
{
    std::vector<std::wstring> log;
    auto* form = new LoadedForm(log);
    EXPECT_TRUE(form->CreateSawLoaded);
    form->FinishCreate();  // a second call changes nothing
    EXPECT_EQ(form->FirstProbe->LoadedCalls, 1);
    EXPECT_EQ(form->SecondProbe->LoadedCalls, 1);
    EXPECT_FALSE(form->Label->Loading());

    // A component created after the form was built is not part of its design.
    auto* late = CreateNamed<Probe>(form, L"Late", log);
    EXPECT_FALSE(late->Loading());
    EXPECT_EQ(late->LoadedCalls, 0);
    TComponent::Free(form);
    EXPECT_EQ(log.front(), L"free Late");
}

TEST(Component, ControlsFreedBeforeTheirParentLeaveItsListAndTheirWindowIsDestroyed)
{
    std::vector<std::wstring> log;
    auto* form = new LoadedForm(log);
    auto* edit = new TEdit(form);  // a control with a window of its own (a label has none)
    edit->SetParent(form);
    HWND editWnd = edit->Handle();
    ASSERT_TRUE(IsWindow(editWnd));
    ASSERT_EQ(form->ControlCount(), 2);
    TComponent::Free(edit);
    EXPECT_EQ(form->ControlCount(), 1);
    EXPECT_FALSE(IsWindow(editWnd));
    TComponent::Free(form->Label);
    EXPECT_EQ(form->ControlCount(), 0);
    HWND formWnd = form->Handle();
    TComponent::Free(form);
    EXPECT_FALSE(IsWindow(formWnd));
}

TEST(Component, ClassNameIsTheClassOwnNameWhateverItsScope)
{
    // Probe sits in this file's unnamed namespace: its type name is a nested one.
    std::vector<std::wstring> log;
    Probe probe(nullptr, log);
    EXPECT_EQ(ClassNameOf(&probe), L"Probe");
    EXPECT_EQ(ClassNameOf(nullptr), L"nil");

    struct Case {
        const char* TypeName;
        const wchar_t* Expected;
    };
    const Case cases[] = {
        {"9TMainForm", L"TMainForm"},
        {"N12_GLOBAL__N_15TFakeE", L"TFake"},
        {"N3orb5inner10TComponentE", L"TComponent"},
        {"N3orb4TBoxIiEE", L"TBox"},   // a template: its name without the arguments
        {"12TShort", L"12TShort"},      // a length past the end: shown as it stands
    };
    for (const Case& c : cases) EXPECT_EQ(ClassNameFromTypeName(c.TypeName), c.Expected) << c.TypeName;
}

}  // namespace
