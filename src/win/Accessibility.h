#pragma once
// What a screen reader learns about a control of our own. The system's standard object for a
// window knows its place, state and text, but takes every window of an unknown class for a
// plain client area and a picture button for nameless. A control answers the reader's
// question (WM_GETOBJECT) with the standard object, refined by the role it plays and by a
// name that also covers a control showing a picture rather than its text. A control that
// draws a list of its own answers with an object whose children are its rows.
#include "win/Control.h"

#include <string>

// The name read for the control: its hint when it has one (the hint of a picture button names
// the picture, and is the text of its tip), otherwise its window text without the accelerator
// mark.
std::wstring AccessibleName(const TWinControl& control);

// For a WM_GETOBJECT of the control's window: a question about its client area is answered
// with the refined object (role one of the ROLE_SYSTEM_ values) and true; any other question
// returns false and goes to the default handling.
bool AnswerAccessibleObject(TWinControl& control, TMessage& message, long role);

// What a control that draws its own rows tells a screen reader: it is read as a list
// (ROLE_SYSTEM_LIST) named AccessibleName, whose value is what the control shows above its
// rows (a typed text, say), with one list item per row. The item of row r has the child id
// r + 1; the selected row is the selected item, and the focused one while the control has the
// focus.
class TAccessibleRows {
public:
    virtual int AccessibleRowCount() const = 0;
    virtual std::wstring AccessibleRowName(int row) const = 0;
    // -1 when no row is selected.
    virtual int AccessibleSelectedRow() const = 0;
    // In client coordinates; empty for a row scrolled out of view.
    virtual RECT AccessibleRowRect(int row) const = 0;
    virtual std::wstring AccessibleValue() const = 0;

protected:
    TAccessibleRows() = default;
    TAccessibleRows(const TAccessibleRows&) = default;
    TAccessibleRows& operator=(const TAccessibleRows&) = default;
    ~TAccessibleRows() = default;
};

// For a WM_GETOBJECT of a control that implements TAccessibleRows: as AnswerAccessibleObject,
// with the list object described there.
bool AnswerAccessibleRows(TWinControl& control, TMessage& message);

// The child id of a row of TAccessibleRows.
inline long AccessibleRowId(int row) { return row + 1; }

// Tells screen readers of a change in the control's client area (EVENT_OBJECT_ values); child
// is CHILDID_SELF or the id of the child that changed. Nothing before the window exists.
void NotifyAccessibleEvent(const TWinControl& control, DWORD event, long child);
