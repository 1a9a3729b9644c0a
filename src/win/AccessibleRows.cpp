// The screen reader's object for a control that draws its own rows (TAccessibleRows): a list
// whose children are simple elements, one per row, identified by row + 1. What the object
// itself is (its parent, its place, its state as a window) the standard object answers.
#include "win/Accessibility.h"
#include "win/AccessibleObject.h"

#include <oleacc.h>

namespace {

HRESULT AnswerId(long id, VARIANT* out)
{
    if (!out) return E_POINTER;
    out->vt = VT_EMPTY;  // as VariantInit, without loading its library
    out->vt = VT_I4;
    out->lVal = id;
    return S_OK;
}

HRESULT AnswerNone(VARIANT* out)
{
    if (!out) return E_POINTER;
    out->vt = VT_EMPTY;  // as VariantInit, without loading its library
    return S_FALSE;
}

// The control is looked up by its window at each question: a reader may hold the object
// longer than the control lives. Once it is gone the rows are gone, and the window's own
// answers stand.
class TRowsAccessible final : public TStandardAccessible {
public:
    TRowsAccessible(HWND wnd, IAccessible* standard) : TStandardAccessible(standard), FWnd(wnd) {}

    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override
    {
        const TAccessibleRows* rows = Rows();
        if (!rows) return Standard().get_accChildCount(count);
        if (!count) return E_POINTER;
        *count = rows->AccessibleRowCount();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override
    {
        if (!IsRow(child)) return Standard().get_accChild(child, object);
        if (!object) return E_POINTER;
        // A row is a simple element: its parent answers for it.
        *object = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override
    {
        if (IsRow(child)) return AnswerText(Rows()->AccessibleRowName(Row(child)), name);
        TWinControl* control = Control();
        if (!control || ChildId(child) != CHILDID_SELF) return Standard().get_accName(child, name);
        return AnswerText(AccessibleName(*control), name);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override
    {
        if (IsRow(child)) return AnswerText(std::wstring(), value);
        const TAccessibleRows* rows = Rows();
        if (!rows || ChildId(child) != CHILDID_SELF) return Standard().get_accValue(child, value);
        return AnswerText(rows->AccessibleValue(), value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override
    {
        if (IsRow(child)) return AnswerText(std::wstring(), text);
        return Standard().get_accDescription(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override
    {
        if (IsRow(child)) return AnswerId(ROLE_SYSTEM_LISTITEM, role);
        if (!Rows() || ChildId(child) != CHILDID_SELF) return Standard().get_accRole(child, role);
        return AnswerId(ROLE_SYSTEM_LIST, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override
    {
        if (!IsRow(child)) return Standard().get_accState(child, state);
        return AnswerId(RowState(Row(child)), state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override
    {
        if (IsRow(child)) return AnswerText(std::wstring(), help);
        return Standard().get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* keys) override
    {
        if (IsRow(child)) return AnswerText(std::wstring(), keys);
        return Standard().get_accKeyboardShortcut(child, keys);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override
    {
        if (IsRow(child)) return AnswerText(std::wstring(), action);
        return Standard().get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override
    {
        const TAccessibleRows* rows = Rows();
        if (!rows) return Standard().get_accFocus(child);
        if (GetFocus() != FWnd) return AnswerNone(child);
        const int selected = rows->AccessibleSelectedRow();
        return AnswerId(selected >= 0 ? AccessibleRowId(selected) : CHILDID_SELF, child);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override
    {
        const TAccessibleRows* rows = Rows();
        if (!rows) return Standard().get_accSelection(children);
        const int selected = rows->AccessibleSelectedRow();
        if (selected < 0) return AnswerNone(children);
        return AnswerId(AccessibleRowId(selected), children);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override
    {
        if (IsRow(child)) return DISP_E_MEMBERNOTFOUND;
        return Standard().accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override
    {
        if (!IsRow(child)) return Standard().accLocation(left, top, width, height, child);
        if (!left || !top || !width || !height) return E_POINTER;
        RECT rect = Rows()->AccessibleRowRect(Row(child));
        MapWindowPoints(FWnd, nullptr, reinterpret_cast<POINT*>(&rect), 2);
        *left = rect.left;
        *top = rect.top;
        *width = rect.right - rect.left;
        *height = rect.bottom - rect.top;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override
    {
        const TAccessibleRows* rows = Rows();
        if (!rows || (!IsRow(start) && ChildId(start) != CHILDID_SELF)) return Standard().accNavigate(direction, start, end);
        const long count = rows->AccessibleRowCount();
        if (ChildId(start) == CHILDID_SELF) {
            // The object's siblings are the window's; its children are the rows.
            if (direction != NAVDIR_FIRSTCHILD && direction != NAVDIR_LASTCHILD)
                return Standard().accNavigate(direction, start, end);
            if (count == 0) return AnswerNone(end);
            return AnswerId(direction == NAVDIR_FIRSTCHILD ? 1 : count, end);
        }
        long id = ChildId(start);
        switch (direction) {
        case NAVDIR_NEXT:
        case NAVDIR_DOWN: ++id; break;
        case NAVDIR_PREVIOUS:
        case NAVDIR_UP: --id; break;
        default: return AnswerNone(end);
        }
        if (id < 1 || id > count) return AnswerNone(end);
        return AnswerId(id, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override
    {
        const TAccessibleRows* rows = Rows();
        if (!rows) return Standard().accHitTest(x, y, child);
        POINT p{x, y};
        ScreenToClient(FWnd, &p);
        RECT client{};
        GetClientRect(FWnd, &client);
        if (!PtInRect(&client, p)) return Standard().accHitTest(x, y, child);
        for (int row = 0; row < rows->AccessibleRowCount(); ++row) {
            const RECT rect = rows->AccessibleRowRect(row);
            if (PtInRect(&rect, p)) return AnswerId(AccessibleRowId(row), child);
        }
        return AnswerId(CHILDID_SELF, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override
    {
        if (IsRow(child)) return DISP_E_MEMBERNOTFOUND;
        return Standard().accDoDefaultAction(child);
    }

private:
    TWinControl* Control() const { return TWinControl::FromHandle(FWnd); }
    const TAccessibleRows* Rows() const { return dynamic_cast<const TAccessibleRows*>(Control()); }
    bool IsRow(const VARIANT& child) const
    {
        const TAccessibleRows* rows = Rows();
        const long id = ChildId(child);
        return rows && id >= 1 && id <= rows->AccessibleRowCount();
    }
    static int Row(const VARIANT& child) { return static_cast<int>(ChildId(child) - 1); }

    long RowState(int row) const
    {
        const TAccessibleRows* rows = Rows();
        long state = STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_FOCUSABLE;
        if (row == rows->AccessibleSelectedRow()) {
            state |= STATE_SYSTEM_SELECTED;
            if (GetFocus() == FWnd) state |= STATE_SYSTEM_FOCUSED;
        }
        const RECT rect = rows->AccessibleRowRect(row);
        if (IsRectEmpty(&rect)) state |= STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN;
        return state;
    }

    HWND FWnd;
};

}  // namespace

bool AnswerAccessibleRows(TWinControl& control, TMessage& m)
{
    if (!IsClientObjectQuestion(m) || !control.HandleAllocated()) return false;
    HWND wnd = control.HandleIfAllocated();
    IAccessible* standard = NewStandardAccessible(wnd);
    if (!standard) return false;
    m.Result = HandOverAccessible(new TRowsAccessible(wnd, standard), m.WParam);
    return m.Result != 0;
}
