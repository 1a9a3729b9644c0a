#include "framework/StringResources.h"

#include "controls/GraphicButton.h"
#include "framework/LanguageManager.h"
#include "util/TextUtils.h"
#include "win/CheckBox.h"
#include "win/Dialogs.h"
#include "win/ExtCtrls.h"
#include "win/ListBox.h"
#include "win/ListView.h"
#include "win/Menus.h"
#include "win/StdControls.h"

namespace {

using TTextRow = void (*)(TComponent* Component, const TResourceText& Text);

// caption := the text
template <class T>
void CaptionRow(TComponent* component, const TResourceText& text)
{
    if (auto* c = dynamic_cast<T*>(component)) c->SetCaption(text.Text);
}

// caption := the text before the first "|", hint := the text after it; a control without a
// hint of its own shows its caption as the hint.
template <class T>
void CaptionAndHintRow(TComponent* component, const TResourceText& text)
{
    auto* c = dynamic_cast<T*>(component);
    if (!c) return;
    const std::wstring caption = TextBeforeBar(text.Text);
    const std::wstring hint = TextAfterBar(text.Text);
    c->SetCaption(caption);
    c->SetHint(hint.empty() ? caption : hint);
}

// dialog title := the text
void DialogTitleRow(TComponent* component, const TResourceText& text)
{
    if (auto* dialog = dynamic_cast<TOpenDialog*>(component)) dialog->SetTitle(text.Text);
}

// item k := the text of Id + k for every existing item, empty texts included; the number of
// items stays. The form manager keeps the selected entry, the tag-based way does not.
template <bool KeepSelection>
void ListBoxItemsRow(TComponent* component, const TResourceText& text)
{
    auto* list = dynamic_cast<TListBox*>(component);
    if (!list) return;
    const int selected = list->ItemIndex();
    for (int k = 0; k < list->Items().Count(); ++k) list->Items().SetStrings(k, ResourceText(text.Id + k));
    if (KeepSelection) list->SetItemIndex(selected);
}

// column k := the text of Id + k, empty texts included: the first column shares the list
// view's own identifier.
void ListViewColumnsRow(TComponent* component, const TResourceText& text)
{
    auto* list = dynamic_cast<TListView*>(component);
    if (!list) return;
    for (int k = 0; k < list->Columns().Count(); ++k)
        list->Columns()[k]->SetCaption(ResourceText(text.Id + k));
}

// The form manager's rows, tested in this order; a component gets every row of its classes.
const TTextRow TableRows[] = {
    CaptionRow<TButton>,
    CaptionAndHintRow<TSpeedButton>,
    CaptionAndHintRow<TGraphicButton>,
    CaptionRow<TLabel>,
    CaptionRow<TCheckBox>,
    CaptionRow<TMenuItem>,
    CaptionRow<TPanel>,
    DialogTitleRow,
    ListBoxItemsRow<true>,
    ListViewColumnsRow,
};

// The tag-based rows: every control with a caption takes the whole text.
const TTextRow TagRows[] = {
    CaptionRow<TButton>,
    CaptionRow<TSpeedButton>,
    CaptionRow<TGraphicButton>,
    CaptionRow<TLabel>,
    CaptionRow<TCheckBox>,
    CaptionRow<TPanel>,
    CaptionRow<TMenuItem>,
    DialogTitleRow,
    ListBoxItemsRow<false>,
    ListViewColumnsRow,
};

template <std::size_t N>
void ApplyRows(const TTextRow (&rows)[N], TComponent* component, const TResourceText& text)
{
    for (TTextRow row : rows) row(component, text);
}

}  // namespace

std::wstring ResourceText(std::int32_t Id) { return GetResStringDef(Id, std::wstring()); }

void ApplyTableText(TComponent* Component, const TResourceText& Text) { ApplyRows(TableRows, Component, Text); }

void ApplyTagText(TComponent* Component, const TResourceText& Text) { ApplyRows(TagRows, Component, Text); }
