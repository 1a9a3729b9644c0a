#pragma once
// What a screen reader learns about a control of our own. The system's standard object for a
// window knows its place, state and text, but takes every window of an unknown class for a
// plain client area and a picture button for nameless. A control answers the reader's
// question (WM_GETOBJECT) with the standard object, refined by the role it plays and by a
// name that also covers a control showing a picture rather than its text.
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
