// Conversion of the design lines into entries, its errors, and copying the table.
#include "LayoutTestForm.h"

#include "win/Exceptions.h"
#include "win/StdControls.h"
#include "win/StringList.h"
#include "win/Timer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace layouttest;

namespace {

// A form with one control "Box" and one non-control "Timer1".
FormPtr BoxAndTimerForm(const std::vector<std::wstring>& lines)
{
    return MakeForm(200, 100, lines, [](LayoutForm& f) {
        f.Add<TEdit>(L"Box", 10, 20, 50, 30);
        CreateNamed<TTimer>(&f, L"Timer1")->SetEnabled(false);
    });
}

std::vector<std::wstring> Texts(const TStrings& list)
{
    std::vector<std::wstring> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list[i]);
    return out;
}

struct Flags {
    bool ScaleH, ScaleV, MoveH, MoveV;
};
Flags FlagsOf(const TSizeItem& e) { return Flags{e.ScaleH, e.ScaleV, e.MoveH, e.MoveV}; }
bool operator==(const Flags& a, const Flags& b)
{
    return a.ScaleH == b.ScaleH && a.ScaleV == b.ScaleV && a.MoveH == b.MoveH && a.MoveV == b.MoveV;
}
std::ostream& operator<<(std::ostream& os, const Flags& f)
{
    return os << f.ScaleH << f.ScaleV << f.MoveH << f.MoveV;
}

}  // namespace

TEST(SizeManagerLoad, KeepsFiveAndNineFieldLinesAndConvertsControlDistancesOnly)
{
    struct Kept {
        std::wstring Name;
        Flags F;
        int Left, Top, Right, Bottom;
    };
    const std::vector<std::wstring> lines = {
        L"",
        L"NoTabHere",
        L"Box\t1\t1\t1",                         // 4 fields
        L"Box\t1\t1\t1\t1\t1\t2\t3",             // 8 fields
        L"Box\t1\t1\t1\t1\t1\t2\t3\t4\t5",       // 10 fields
        L"Ghost\t1\t0\t1\t0\tx\ty\tz\tw",        // no such component: distances never read
        L"Timer1\t0\t1\t0\t1\t5\t6\t7\t8",       // not a control: distances stay 0
        L"box\t0\t1\t0\t1\t11\t22\t33\t-44",     // the control, name in other letter case
        L"Timer1\t1\t1\t1\t1\t",                 // a trailing TAB adds no field
    };
    const std::vector<Kept> expected = {
        {L"Ghost", {true, false, true, false}, 0, 0, 0, 0},
        {L"Timer1", {false, true, false, true}, 0, 0, 0, 0},
        // Fields 5 to 8 are left, right, top and bottom.
        {L"box", {false, true, false, true}, 11, 33, 22, -44},
        {L"Timer1", {true, true, true, true}, 0, 0, 0, 0},
    };

    FormPtr form = BoxAndTimerForm(lines);
    TSizeManager& sm = *form->SizeManager1;
    EXPECT_TRUE(sm.IsLoaded());
    ASSERT_EQ(sm.Strings().Count(), static_cast<int>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        const Kept& k = expected[i];
        SCOPED_TRACE(testing::Message() << "item " << i);
        EXPECT_EQ(sm.Strings()[static_cast<int>(i)], k.Name);
        TSizeItem* e = sm.Entry(static_cast<int>(i));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(FlagsOf(*e), k.F);
        EXPECT_EQ(e->Rect.Left, k.Left);
        EXPECT_EQ(e->Rect.Top, k.Top);
        EXPECT_EQ(e->Rect.Right, k.Right);
        EXPECT_EQ(e->Rect.Bottom, k.Bottom);
    }
}

TEST(SizeManagerLoad, FlagIsTrueUnlessTheFieldIsExactlyZero)
{
    const struct {
        std::wstring Field;
        bool Expected;
    } cases[] = {{L"0", false}, {L"1", true}, {L"00", true}, {L"", true}, {L" 0", true}, {L"-1", true}};

    for (const auto& c : cases) {
        // The tested text in each of the four flag positions in turn, "0" in the others. Nine
        // fields, so that an empty flag is never a trailing field (which would drop the line).
        for (int position = 1; position <= 4; ++position) {
            std::wstring line = L"Timer1";
            for (int p = 1; p <= 4; ++p) line += L"\t" + (p == position ? c.Field : std::wstring(L"0"));
            line += L"\t0\t0\t0\t0";
            SCOPED_TRACE(testing::Message() << "field \"" << Narrow(c.Field)
                                            << "\" at position " << position);
            FormPtr form = BoxAndTimerForm({line});
            ASSERT_EQ(form->SizeManager1->Strings().Count(), 1);
            TSizeItem* e = form->SizeManager1->Entry(0);
            ASSERT_NE(e, nullptr);
            Flags expected{position == 1 && c.Expected, position == 2 && c.Expected, position == 3 && c.Expected,
                           position == 4 && c.Expected};
            EXPECT_EQ(FlagsOf(*e), expected);
        }
    }
}

TEST(SizeManagerLoad, ConvertsOnlyOnce)
{
    FormPtr form = BoxAndTimerForm({L"Box\t1\t1\t0\t0\t10\t140\t20\t50"});
    TSizeManager& sm = *form->SizeManager1;
    sm.SetDesignData({L"Box\t0\t0\t1\t1\t1\t2\t3\t4"});
    sm.Loaded();
    ASSERT_EQ(sm.Strings().Count(), 1);
    EXPECT_EQ(sm.Strings()[0], L"Box\t0\t0\t1\t1\t1\t2\t3\t4");
    EXPECT_EQ(sm.Entry(0), nullptr);
}

TEST(SizeManagerLoad, BadControlLineEndsBuildingTheFormWithThePlatformError)
{
    const struct {
        std::wstring Line;
        bool ListError;  // else a conversion error
        std::wstring Message;
    } cases[] = {
        {L"Box\t1\t0\t0\t0\t10\tabc\t20\t50", false, L"'abc' ist kein gültiger Integerwert"},
        {L"Box\t1\t0\t0\t0\t10\t140\t20\t1.5", false, L"'1.5' ist kein gültiger Integerwert"},
        // Distances of a control are read even when no flag is set.
        {L"Box\t0\t0\t0\t0\t\t140\t20\t50", false, L"'' ist kein gültiger Integerwert"},
        // A control's line without distances.
        {L"Box\t1\t1\t0\t0", true, L"Listenindex außerhalb des gültigen Bereichs (5)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << Narrow(c.Line));
        bool raised = false;
        try {
            // The first line is fine; the bad one comes after it.
            BoxAndTimerForm({L"Timer1\t0\t0\t0\t0", c.Line, L"Zzz\t0\t0\t0\t0"});
        } catch (const EConvertError& e) {
            raised = true;
            EXPECT_FALSE(c.ListError);
            EXPECT_EQ(e.Message(), c.Message);
        } catch (const EListError& e) {
            raised = true;
            EXPECT_TRUE(c.ListError);
            EXPECT_EQ(e.Message(), c.Message);
        }
        EXPECT_TRUE(raised);
    }
}

TEST(SizeManagerAssign, CopiesTextsButNeverEntries)
{
    FormPtr form = BoxAndTimerForm({L"Box\t1\t1\t0\t0\t10\t140\t20\t50", L"Timer1\t1\t0\t0\t0"});
    TSizeManager& loaded = *form->SizeManager1;
    TComponent owner(nullptr);
    auto* copy = CreateNamed<TSizeManager>(&owner, L"Copy");

    copy->Assign(&loaded);
    EXPECT_EQ(Texts(copy->Strings()), (std::vector<std::wstring>{L"Box", L"Timer1"}));
    for (int i = 0; i < copy->Strings().Count(); ++i) EXPECT_EQ(copy->Strings().Objects(i), nullptr);

    TStringList out;
    out.Add(L"old");
    loaded.AssignTo(&out);
    EXPECT_EQ(Texts(out), (std::vector<std::wstring>{L"Box", L"Timer1"}));
    for (int i = 0; i < out.Count(); ++i) EXPECT_EQ(out.Objects(i), nullptr);

    // The source's entries are gone with its form; the copy still holds its own texts.
    form.reset();
    TStringList source;
    TObject marker;
    source.AddObject(L"Box\t0\t0\t1\t1\t1\t2\t3\t4", &marker);
    copy->Assign(&source);
    ASSERT_EQ(copy->Strings().Count(), 1);
    EXPECT_EQ(copy->Strings()[0], L"Box\t0\t0\t1\t1\t1\t2\t3\t4");
    EXPECT_EQ(copy->Strings().Objects(0), nullptr);

    // The property setter does nothing while the program runs.
    copy->SetStrings(out);
    EXPECT_EQ(Texts(copy->Strings()), (std::vector<std::wstring>{L"Box\t0\t0\t1\t1\t1\t2\t3\t4"}));
}

TEST(SizeManagerAssign, OtherSourcesAndTargetsCannotBeAssigned)
{
    TComponent owner(nullptr);
    auto* sm = CreateNamed<TSizeManager>(&owner, L"SizeManager1");
    sm->SetDesignData({L"Box\t1\t1\t0\t0\t1\t2\t3\t4"});
    TTimer timer(nullptr);
    timer.SetEnabled(false);

    const struct {
        std::function<void()> Call;
        std::wstring Message;
    } cases[] = {
        {[&] { sm->Assign(&timer); }, L"TTimer kann nicht zu TSizeManager zugewiesen werden"},
        {[&] { sm->Assign(nullptr); }, L"nil kann nicht zu TSizeManager zugewiesen werden"},
        {[&] { sm->AssignTo(&timer); }, L"TSizeManager kann nicht zu TTimer zugewiesen werden"},
        {[&] { sm->AssignTo(&owner); }, L"TSizeManager kann nicht zu TComponent zugewiesen werden"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << Narrow(c.Message));
        try {
            c.Call();
            ADD_FAILURE() << "no error";
        } catch (const EInvalidOperation& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
        // The failed assignment left the lines alone.
        EXPECT_EQ(Texts(sm->Strings()), (std::vector<std::wstring>{L"Box\t1\t1\t0\t0\t1\t2\t3\t4"}));
    }
}
