// The keyboard conventions of every form: Tab tells the system that the keyboard is in use
// (its focus cues show), showing a form sets the cues by the input that opened it, and the
// menu key and Shift+F10 open the focused control's context menu once, at its selected row.
#include "support/TestSupport.h"
#include "win/Application.h"
#include "win/Form.h"
#include "win/ListBox.h"
#include "win/Menus.h"
#include "win/StdControls.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <vector>

using namespace orbtest;

namespace {

// Drives a real form with keystrokes and watches two results: the WM_CHANGEUISTATE messages that
// reach its window, and how often and where the list's menu opens. The fixture makes a new form
// for each test and frees it afterwards. A test calls Show, which waits until the list has the
// focus, before it sends keys. The recorded cue changes sit in a global that the subclass
// procedure fills, so the test that reads them empties it first.
class KeyForm : public TForm {
public:
    KeyForm() : TForm(nullptr)
    {
        SetClientSize(300, 200);
        List = CreateNamed<TListBox>(this, L"List");
        List->SetParent(this);
        List->SetBounds(10, 10, 200, 150);
        List->SetItemHeight(21);
        for (const wchar_t* text : {L"eins", L"zwei", L"drei"}) List->Items().Add(text);
        Ok = CreateNamed<TButton>(this, L"Ok");
        Ok->SetParent(this);
        Ok->SetBounds(220, 10, 70, 25);
        Menu = CreateNamed<TPopupMenu>(this, L"Menu");
        TMenuItem* item = CreateNamed<TMenuItem>(this, L"Item");
        item->SetCaption(L"Löschen");
        Menu->Items()->Add(item);
        // Counts openings, so that a menu opened again by a repeat or a release shows as 2.
        Menu->OnPopup = [this](TObject*) { ++Popups; };
        List->SetPopupMenu(Menu);
        FinishCreate();
    }
    TListBox* List;
    TButton* Ok;
    TPopupMenu* Menu;
    int Popups = 0;
};

// The cue changes that the form asks of the system.
std::vector<WPARAM> CueChanges;
// Every message is passed on after the note, so the form acts as it would without the recorder.
LRESULT CALLBACK RecordCueChanges(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (msg == WM_CHANGEUISTATE) CueChanges.push_back(wParam);
    return DefSubclassProc(wnd, msg, wParam, lParam);
}

struct Keyboard : ::testing::Test {
    KeyForm* Form = new KeyForm();
    ~Keyboard() override { TComponent::Free(Form); }
    void Show()
    {
        Form->Show();
        ASSERT_TRUE(PumpUntil([this] { return GetFocus() == Form->List->Handle(); }, 2000));
    }
};

TEST_F(Keyboard, ShowingTheFormSetsTheCuesByTheLastInputAndTabShowsThem)
{
    CueChanges.clear();
    // Put in before Show, since the first change to record comes from the showing itself.
    ASSERT_TRUE(SetWindowSubclass(Form->Handle(), RecordCueChanges, 1, 0));
    Show();
    ASSERT_EQ(CueChanges.size(), 1u);
    // The low word is the action, the high word the cues. UIS_INITIALIZE leaves the choice to the
    // system, which goes by the last input.
    EXPECT_EQ(CueChanges[0], MAKEWPARAM(UIS_INITIALIZE, UISF_HIDEFOCUS));
    SendKeys({VK_TAB});
    EXPECT_EQ(GetFocus(), Form->Ok->Handle());
    ASSERT_EQ(CueChanges.size(), 2u);
    EXPECT_EQ(CueChanges[1], MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS));
    RemoveWindowSubclass(Form->Handle(), RecordCueChanges, 1);
}

TEST_F(Keyboard, TheMenuKeysOpenTheMenuOnceBelowTheSelectedRow)
{
    Show();
    Form->List->SetItemIndex(1);
    const RECT row = Form->List->ItemRect(1);
    // The menu hangs from the row's lower left corner. It is turned into screen coordinates
    // because GetWindowRect reports the menu in those.
    POINT expected{row.left, row.bottom};
    ClientToScreen(Form->List->Handle(), &expected);

    struct Stroke {
        WORD Key;
        bool Down;
    };
    struct Case {
        const char* Name;
        std::vector<Stroke> Strokes;
    };
    const Case cases[] = {
        {"menu key", {{VK_APPS, true}, {VK_APPS, false}}},
        {"Shift+F10", {{VK_SHIFT, true}, {VK_F10, true}, {VK_F10, false}, {VK_SHIFT, false}}},
        // A key held down repeats its press.
        {"Shift+F10 held", {{VK_SHIFT, true}, {VK_F10, true}, {VK_F10, true}, {VK_F10, false}, {VK_SHIFT, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Form->Popups = 0;
        RECT menu{};
        LaterScope later;
        // An open menu runs a message loop of its own until it closes, so the look at it and its
        // end are scheduled beforehand, inside the 400 ms pumped below.
        later(300, [&menu] {
            // "#32768" is the system's window class for menus. If none is visible, the rectangle
            // stays empty.
            if (HWND wnd = FindWindowW(L"#32768", nullptr); wnd && IsWindowVisible(wnd)) GetWindowRect(wnd, &menu);
            EndMenu();
        });
        for (const Stroke& s : c.Strokes) SendKey(s.Key, s.Down);
        PumpFor(400);
        EXPECT_EQ(Form->Popups, 1);
        EXPECT_EQ(menu.left, expected.x);
        EXPECT_EQ(menu.top, expected.y);
    }
}

}  // namespace
