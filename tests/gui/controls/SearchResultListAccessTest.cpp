// The search result list for screen readers: what a reader reads through the accessibility
// interface (the list, its rows, the typed text) and the events that tell it of a change, seen
// by an event hook of the test's own thread.
#include "controls/SearchResultList.h"
#include "support/TestSupport.h"
#include "win/Application.h"
#include "win/Form.h"
#include "win/StdControls.h"

#include <oleacc.h>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

using namespace orbtest;

namespace {

struct Row {
    const wchar_t* Name;
    const wchar_t* Location;
};
const Row Rows[] = {
    {L"Zq Rechner", L"Zq Suche\\Zq Werkzeuge"},
    {L"Zq Rechnung", L""},
    {L"Zq Schnell", L"Quick link"},
};
constexpr int RowCount = static_cast<int>(sizeof(Rows) / sizeof(Rows[0]));

// The list filled from the rows above, and an edit to take the focus away from it.
class ListForm : public TForm {
public:
    ListForm() : TForm(nullptr)
    {
        SetClientSize(300, 200);
        List = CreateNamed<TSearchResultList>(this, L"List");
        List->SetParent(this);
        List->SetBounds(0, 0, 300, 160);
        List->OnGetRow = [](int row, TResultRow& content) {
            content.Name = Rows[row].Name;
            content.Location = Rows[row].Location;
        };
        Other = CreateNamed<TEdit>(this, L"Other");
        Other->SetParent(this);
        Other->SetBounds(0, 170, 100, 20);
        FinishCreate();
    }
    TSearchResultList* List;
    TEdit* Other;
};

VARIANT Id(long id)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

// The reader's object for a window's client area, with the questions a reader asks.
class Reader {
public:
    explicit Reader(HWND wnd)
    {
        AccessibleObjectFromWindow(wnd, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                   reinterpret_cast<void**>(&FObject));
    }
    ~Reader()
    {
        if (FObject) FObject->Release();
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    bool Valid() const { return FObject != nullptr; }
    IAccessible* operator->() const { return FObject; }

    std::wstring Name(long child) const { return Text(&IAccessible::get_accName, child); }
    std::wstring Value(long child) const { return Text(&IAccessible::get_accValue, child); }
    long Role(long child) const { return Number(&IAccessible::get_accRole, child); }
    long State(long child) const { return Number(&IAccessible::get_accState, child); }
    long ChildCount() const
    {
        long count = -1;
        FObject->get_accChildCount(&count);
        return count;
    }
    // The child id that a question without a child answers (focus, selection); -1 for none.
    long Answer(HRESULT (STDMETHODCALLTYPE IAccessible::*question)(VARIANT*)) const
    {
        VARIANT v;
        VariantInit(&v);
        if ((FObject->*question)(&v) != S_OK || v.vt != VT_I4) return -1;
        return v.lVal;
    }
    long Navigate(long direction, long from) const
    {
        VARIANT v;
        VariantInit(&v);
        if (FObject->accNavigate(direction, Id(from), &v) != S_OK || v.vt != VT_I4) return -1;
        return v.lVal;
    }
    long HitTest(POINT screen) const
    {
        VARIANT v;
        VariantInit(&v);
        if (FObject->accHitTest(screen.x, screen.y, &v) != S_OK || v.vt != VT_I4) return -1;
        return v.lVal;
    }
    RECT Location(long child) const
    {
        long left = 0, top = 0, width = 0, height = 0;
        FObject->accLocation(&left, &top, &width, &height, Id(child));
        return RECT{left, top, left + width, top + height};
    }

private:
    std::wstring Text(HRESULT (STDMETHODCALLTYPE IAccessible::*question)(VARIANT, BSTR*), long child) const
    {
        BSTR text = nullptr;
        std::wstring result = (FObject->*question)(Id(child), &text) == S_OK && text ? text : L"";
        SysFreeString(text);
        return result;
    }
    long Number(HRESULT (STDMETHODCALLTYPE IAccessible::*question)(VARIANT, VARIANT*), long child) const
    {
        VARIANT v;
        VariantInit(&v);
        if (FAILED((FObject->*question)(Id(child), &v)) || v.vt != VT_I4) return 0;
        return v.lVal;
    }

    IAccessible* FObject = nullptr;
};

struct SearchResultListAccess : ::testing::Test {
    ListForm* Form = nullptr;
    HWND ListWnd = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        Form = new ListForm();
        Form->Show();
        Form->List->SetFocus();
        Application->ProcessMessages();
        ListWnd = Form->List->Handle();
    }
    void TearDown() override
    {
        TComponent::Free(Form);
        CoUninitialize();
    }
    // The middle of a row on the screen.
    POINT RowPoint(int row) const
    {
        const RECT r = Form->List->RowRect(row);
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(ListWnd, &p);
        return p;
    }
};

TEST_F(SearchResultListAccess, AReaderReadsAListOfTheRowsWithTheTypedTextAndTheHighlightedRow)
{
    Form->List->SetText(L"zq rech");
    Form->List->SetRowCount(RowCount);
    Form->List->SetSelected(1);
    Reader reader(ListWnd);
    ASSERT_TRUE(reader.Valid());
    EXPECT_EQ(reader.Role(CHILDID_SELF), ROLE_SYSTEM_LIST);
    EXPECT_EQ(reader.Name(CHILDID_SELF), L"Suchergebnisse");
    EXPECT_EQ(reader.Value(CHILDID_SELF), L"zq rech");
    EXPECT_EQ(reader.ChildCount(), RowCount);

    const std::wstring names[] = {L"Zq Rechner, Zq Suche\\Zq Werkzeuge", L"Zq Rechnung", L"Zq Schnell, Quick link"};
    for (int row = 0; row < RowCount; ++row) {
        SCOPED_TRACE(row);
        const long id = row + 1;
        EXPECT_EQ(reader.Role(id), ROLE_SYSTEM_LISTITEM);
        EXPECT_EQ(reader.Name(id), names[row]);
        const long state = reader.State(id);
        EXPECT_TRUE(state & STATE_SYSTEM_SELECTABLE);
        EXPECT_EQ((state & STATE_SYSTEM_SELECTED) != 0, row == 1);
        EXPECT_EQ((state & STATE_SYSTEM_FOCUSED) != 0, row == 1);
        EXPECT_FALSE(state & STATE_SYSTEM_INVISIBLE);
        // Where the reader shows the row, and which row it finds at a point.
        RECT expected = Form->List->RowRect(row);
        MapWindowPoints(ListWnd, nullptr, reinterpret_cast<POINT*>(&expected), 2);
        const RECT location = reader.Location(id);
        EXPECT_TRUE(EqualRect(&location, &expected));
        EXPECT_EQ(reader.HitTest(RowPoint(row)), id);
    }
    IDispatch* child = reinterpret_cast<IDispatch*>(1);
    EXPECT_EQ(reader->get_accChild(Id(2), &child), S_FALSE) << "a row is a simple element";
    EXPECT_EQ(child, nullptr);
    EXPECT_NE(reader->get_accChild(Id(RowCount + 1), &child), S_OK);
    EXPECT_EQ(reader.Answer(&IAccessible::get_accFocus), 2);
    EXPECT_EQ(reader.Answer(&IAccessible::get_accSelection), 2);
    EXPECT_EQ(reader.Navigate(NAVDIR_FIRSTCHILD, CHILDID_SELF), 1);
    EXPECT_EQ(reader.Navigate(NAVDIR_LASTCHILD, CHILDID_SELF), RowCount);
    EXPECT_EQ(reader.Navigate(NAVDIR_NEXT, 1), 2);
    EXPECT_EQ(reader.Navigate(NAVDIR_NEXT, RowCount), -1);

    // With the keyboard elsewhere the row stays selected but has no focus.
    Form->Other->SetFocus();
    EXPECT_EQ(reader.State(2) & (STATE_SYSTEM_SELECTED | STATE_SYSTEM_FOCUSED), STATE_SYSTEM_SELECTED);
    EXPECT_EQ(reader.Answer(&IAccessible::get_accFocus), -1);

    // Rows replaced: the reader counts the new ones.
    Form->List->SetRowCount(0);
    EXPECT_EQ(reader.ChildCount(), 0);
    EXPECT_EQ(reader.Answer(&IAccessible::get_accSelection), -1);
}

TEST_F(SearchResultListAccess, AReaderMovesFromEveryRowToItsNeighboursAndNoFurther)
{
    Form->List->SetRowCount(RowCount);
    Reader reader(ListWnd);
    ASSERT_TRUE(reader.Valid());
    // For each row (its id), where "next" and "previous" lead; -1 for nothing. Down and up are
    // the same moves in a list of one column.
    struct Move {
        long From, Next, Previous;
    };
    const Move moves[] = {{1, 2, -1}, {2, 3, 1}, {3, -1, 2}};
    for (const Move& move : moves) {
        SCOPED_TRACE(move.From);
        EXPECT_EQ(reader.Navigate(NAVDIR_NEXT, move.From), move.Next);
        EXPECT_EQ(reader.Navigate(NAVDIR_DOWN, move.From), move.Next);
        EXPECT_EQ(reader.Navigate(NAVDIR_PREVIOUS, move.From), move.Previous);
        EXPECT_EQ(reader.Navigate(NAVDIR_UP, move.From), move.Previous);
    }
}

// What an event hook of this thread hears from the list: the event, its child id and, for a
// row, the name that a reader gets for the object of the event.
struct Heard {
    DWORD Event;
    long Child;
    std::wstring Name;
    bool operator==(const Heard& o) const { return Event == o.Event && Child == o.Child && Name == o.Name; }
};
std::ostream& operator<<(std::ostream& out, const Heard& h)
{
    return out << "{" << std::hex << h.Event << std::dec << ", " << h.Child << ", "
               << testing::PrintToString(h.Name) << "}";
}

HWND HookedWindow = nullptr;
std::vector<Heard>* HeardEvents = nullptr;

void CALLBACK Hear(HWINEVENTHOOK, DWORD event, HWND wnd, LONG object, LONG child, DWORD, DWORD)
{
    if (wnd != HookedWindow || object != OBJID_CLIENT || !HeardEvents) return;
    Heard heard{event, child, L""};
    IAccessible* source = nullptr;
    VARIANT id;
    VariantInit(&id);
    if (child != CHILDID_SELF && SUCCEEDED(AccessibleObjectFromEvent(wnd, object, child, &source, &id)) && source) {
        BSTR name = nullptr;
        if (source->get_accName(id, &name) == S_OK && name) heard.Name = name;
        SysFreeString(name);
        source->Release();
    }
    HeardEvents->push_back(heard);
}

TEST_F(SearchResultListAccess, AReaderHearsTheTextChangeAndTheHighlightMove)
{
    // The pointer away from the list: its first move onto a row is a real one.
    RECT form{};
    GetWindowRect(Form->Handle(), &form);
    SetCursorPos(form.right + 20, form.bottom + 20);
    std::vector<Heard> heard;
    HookedWindow = ListWnd;
    HeardEvents = &heard;
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_REORDER, EVENT_OBJECT_VALUECHANGE, nullptr, Hear,
                                         GetCurrentProcessId(), GetCurrentThreadId(), WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    const std::wstring rechner = L"Zq Rechner, Zq Suche\\Zq Werkzeuge", rechnung = L"Zq Rechnung",
                       schnell = L"Zq Schnell, Quick link";
    TSearchResultList* list = Form->List;
    struct Step {
        const char* What;
        std::function<void()> Action;
        std::vector<Heard> Expected;
    };
    const Step steps[] = {
        {"text typed", [&] { list->SetText(L"zq"); }, {{EVENT_OBJECT_VALUECHANGE, CHILDID_SELF, L""}}},
        {"the same text again", [&] { list->SetText(L"zq"); }, {}},
        {"rows found",
         [&] { list->SetRowCount(RowCount); },
         {{EVENT_OBJECT_REORDER, CHILDID_SELF, L""},
          {EVENT_OBJECT_SELECTION, 1, rechner},
          {EVENT_OBJECT_FOCUS, 1, rechner}}},
        {"Down", [&] { list->MoveSelection(VK_DOWN); }, {{EVENT_OBJECT_SELECTION, 2, rechnung}, {EVENT_OBJECT_FOCUS, 2, rechnung}}},
        {"End", [&] { list->MoveSelection(VK_END); }, {{EVENT_OBJECT_SELECTION, 3, schnell}, {EVENT_OBJECT_FOCUS, 3, schnell}}},
        {"End at the end", [&] { list->MoveSelection(VK_END); }, {}},
        {"the pointer moved onto the first row",
         [&] {
             const POINT p = RowPoint(0);
             SetCursorPos(p.x, p.y);
             POINT client = p;
             ScreenToClient(ListWnd, &client);
             PostMouse(ListWnd, WM_MOUSEMOVE, client.x, client.y);
         },
         {{EVENT_OBJECT_SELECTION, 1, rechner}, {EVENT_OBJECT_FOCUS, 1, rechner}}},
        {"the keyboard elsewhere", [&] { Form->Other->SetFocus(); }, {}},
        {"Down without the keyboard", [&] { list->MoveSelection(VK_DOWN); }, {{EVENT_OBJECT_SELECTION, 2, rechnung}}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.What);
        heard.clear();
        step.Action();
        PumpFor(50);
        EXPECT_EQ(heard, step.Expected);
    }
    // The keyboard back: the reader hears of the window's focus, and then of the row that has it.
    heard.clear();
    list->SetFocus();
    PumpFor(50);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), (Heard{EVENT_OBJECT_FOCUS, 2, rechnung}));
    UnhookWinEvent(hook);
    HeardEvents = nullptr;
}

}  // namespace
