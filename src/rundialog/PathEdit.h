#pragma once
// The run dialog's path field: an edit field that the shell's path completion works in. While
// the completion's list of suggestions is open, Esc belongs to that list (the completion
// closes it when the field gets the key) and does not close the dialog.
#include "win/StdControls.h"

// The window class of the shell's list of completion suggestions.
extern const wchar_t* const CompletionListClass;  // "Auto-Suggest Dropdown"

// Whether a visible window of the completion list's class belongs to the calling thread: the
// completion runs on the thread of its field, so a list of another program or thread is not
// this field's.
bool CompletionListOpen();

class TPathEdit : public TEdit {
public:
    explicit TPathEdit(TComponent* AOwner) : TEdit(AOwner) {}

    bool WantsKey(WORD key) const override;
};
