#include "framework/StringResources.h"

#include "controls/GraphicButton.h"
#include "framework/LanguageManager.h"
#include "util/TextUtils.h"
#include "win/CheckBox.h"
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
// The order of the full table: TButton, TSpeedButton, TGraphicButton, TLabel, TCheckBox,
// TMenuItem, TPanel, TOpenDialog, TListBox, TListView.
const TTextRow TableRows[] = {
    CaptionRow<TButton>,
    CaptionAndHintRow<TGraphicButton>,
    CaptionRow<TLabel>,
    CaptionRow<TCheckBox>,
    CaptionRow<TMenuItem>,
    ListViewColumnsRow,
};

// The tag-based rows: every control with a caption takes the whole text.
// The order of the full table: TButton, TSpeedButton, TGraphicButton, TLabel, TCheckBox,
// TPanel, TMenuItem, TOpenDialog, TListBox, TListView.
const TTextRow TagRows[] = {
    CaptionRow<TButton>,
    CaptionRow<TGraphicButton>,
    CaptionRow<TLabel>,
    CaptionRow<TCheckBox>,
    CaptionRow<TMenuItem>,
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
