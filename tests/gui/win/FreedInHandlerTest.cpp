// A handler may free the form that holds its control (a dialog closed and freed from its own
// button, say). The window procedures that called the handler must then leave the freed
// objects alone. The forms and controls here keep their memory after being freed, filled with
// zeros: a window procedure that goes on using such an object calls through an empty table
// of virtual functions and fails at once, not by chance.
#include "support/TestSupport.h"
#include "win/Application.h"
#include "win/Form.h"
#include "win/StdControls.h"
#include "win/TreeView.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

using namespace orbtest;

namespace {

std::vector<void*>& Graveyard()
{
    static std::vector<void*> kept;
    return kept;
}

template <class Base>
class Kept : public Base {
public:
    using Base::Base;
    // Out of line, so that the compiler pairs it with the delete below.
    __attribute__((noinline)) static void* operator new(std::size_t size) { return ::operator new(size); }
    static void operator delete(void* memory, std::size_t size)
    {
        std::memset(memory, 0, size);
        Graveyard().push_back(memory);
    }
};

// A window of its own that raises Click for a left press and release inside.
class TClickPad : public TCustomControl {
public:
    explicit TClickPad(TComponent* AOwner) : TCustomControl(AOwner) { FControlStyle = csClickEvents | csCaptureMouse; }
};

// Kept memory is given back when the test ends.
struct GraveyardScope {
    ~GraveyardScope()
    {
        for (void* memory : Graveyard()) ::operator delete(memory);
        Graveyard().clear();
    }
};

// One control kind: makes the control on the form, with the handler on the event that a left
// click raises, and gives the client point to click.
struct Case {
    const char* Name;
    std::function<TWinControl*(TForm* form, TNotifyEvent handler, POINT& click)> Make;
};

TWinControl* Place(TWinControl* control, TForm* form, POINT& click)
{
    control->SetParent(form);
    control->SetBounds(20, 20, 200, 100);
    click = POINT{100, 10};
    return control;
}

TEST(FreedInHandler, AControlWhoseClickFreesItsFormLeavesTheFreedObjectsAlone)
{
    const Case cases[] = {
        {"push button",
         [](TForm* form, TNotifyEvent handler, POINT& click) {
             auto* button = new Kept<TButton>(form);
             button->SetCaption(L"Schließen");
             button->OnClick = std::move(handler);
             return Place(button, form, click);
         }},
        {"own window with click events",
         [](TForm* form, TNotifyEvent handler, POINT& click) {
             auto* pad = new Kept<TClickPad>(form);
             pad->OnClick = std::move(handler);
             return Place(pad, form, click);
         }},
        {"tree view",
         [](TForm* form, TNotifyEvent handler, POINT& click) {
             auto* tree = new Kept<TTreeView>(form);
             tree->Items().AddChild(nullptr, L"Eintrag");
             tree->OnClick = std::move(handler);
             Place(tree, form, click);
             RECT r = tree->Items().GetFirstNode()->DisplayRect(true);
             click = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
             return tree;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GraveyardScope graveyard;
        TForm* form = new Kept<TForm>(nullptr);
        bool freed = false;
        form->OnDestroy = [&freed](TObject*) { freed = true; };
        form->SetClientSize(240, 140);
        POINT click{};
        TWinControl* control = c.Make(form, [&form](TObject*) { TComponent::Free(form); }, click);
        form->FinishCreate();
        form->Show();
        Application->ProcessMessages();
        HWND formWnd = form->Handle(), controlWnd = control->Handle();
        ASSERT_TRUE(IsWindow(formWnd));

        ClickAt(controlWnd, click.x, click.y);
        ASSERT_TRUE(freed) << "the click did not reach the handler";
        EXPECT_FALSE(IsWindow(controlWnd));
        EXPECT_FALSE(IsWindow(formWnd));
        EXPECT_GE(Graveyard().size(), 2u) << "form and control both freed";
        // The program goes on: more messages are handled as usual.
        PostMessageW(Application->UtilityWindow(), WM_NULL, 0, 0);
        Application->ProcessMessages();
    }
}

}  // namespace
