#include "layout/SizeManager.h"

#include "util/TextUtils.h"
#include "win/Control.h"
#include "win/Exceptions.h"
#include "win/Form.h"


namespace {
// Fields of a design line.
enum : int { fName, fScaleH, fScaleV, fMoveH, fMoveV, fLeft, fRight, fTop, fBottom };

bool FlagField(const std::wstring& text) { return text != L"0"; }

// Design distances in the form's pixels; as designed without a form.
TSizeRect ScaledRect(const TForm* form, const TSizeRect& design)
{
    if (!form) return design;
    TSizeRect r;
    r.Left = form->Scale(design.Left);
    r.Right = form->Scale(design.Right);
    r.Top = form->Scale(design.Top);
    r.Bottom = form->Scale(design.Bottom);
    return r;
}
}  // namespace

TSizeManager::TSizeManager(TComponent* AOwner) : TComponent(AOwner), FForm(AOwner) {}

// The entries go first (FEntries is declared after the list), then the list.
TSizeManager::~TSizeManager() = default;

void TSizeManager::SetDesignData(const std::vector<std::wstring>& lines) { ReplaceLines(lines); }

void TSizeManager::SetStrings(const TStrings&)
{
    // There is no design mode: the program never changes the table through this property.
}

TSizeItem* TSizeManager::Entry(int index) const { return dynamic_cast<TSizeItem*>(FStrings.Objects(index)); }

void TSizeManager::ReplaceLines(const std::vector<std::wstring>& lines)
{
    FStrings.Clear();
    FEntries.clear();
    for (const std::wstring& line : lines) FStrings.Add(line);
}

std::vector<std::wstring> TSizeManager::LineTexts() const
{
    std::vector<std::wstring> texts;
    texts.reserve(static_cast<size_t>(FStrings.Count()));
    for (int i = 0; i < FStrings.Count(); ++i) texts.push_back(FStrings.Strings(i));
    return texts;
}

void TSizeManager::Loaded()
{
    TComponent::Loaded();
    if (FLoaded) return;
    FLoaded = true;
    // The form has already scaled its controls' design bounds to its pixel density (FinishCreate
    // does that before Loaded); the distances are 96-DPI design pixels too and need the same
    // factor, or a form at 144 DPI would keep 96-DPI gaps. Identity at 96 DPI.
    auto form = dynamic_cast<TForm*>(FForm);
    TStringList fields;
    int i = 0;
    while (i < FStrings.Count()) {
        const std::wstring line = FStrings.Strings(i);
        if (line.find(L'\t') == std::wstring::npos) {
            FStrings.Delete(i);
            continue;
        }
        SplitText(line, L"\t", fields);
        if (fields.Count() != 5 && fields.Count() != 9) {
            FStrings.Delete(i);
            continue;
        }
        auto item = std::make_unique<TSizeItem>();
        item->ScaleH = FlagField(fields[fScaleH]);
        item->ScaleV = FlagField(fields[fScaleV]);
        item->MoveH = FlagField(fields[fMoveH]);
        item->MoveV = FlagField(fields[fMoveV]);
        TComponent* component = FForm ? FForm->FindComponent(fields[fName]) : nullptr;
        if (dynamic_cast<TControl*>(component)) {
            // A five-field line has no distances: reading field 5 raises the list's index
            // error, which leaves this loop and ends the building of the form.
            TSizeRect& r = item->DesignRect;
            r.Left = StrToInt(fields[fLeft]);
            r.Right = StrToInt(fields[fRight]);
            r.Top = StrToInt(fields[fTop]);
            r.Bottom = StrToInt(fields[fBottom]);
            item->Rect = ScaledRect(form, r);
        }
        FStrings.SetStrings(i, fields[fName]);
        FStrings.SetObjects(i, item.get());
        FEntries.push_back(std::move(item));
        ++i;
    }
}

void TSizeManager::PixelsPerInchChanged()
{
    auto form = dynamic_cast<TForm*>(FForm);
    for (const auto& item : FEntries) item->Rect = ScaledRect(form, item->DesignRect);
}

void TSizeManager::ResizeForm()
{
    // A control's resize event may run a whole nested pass (the run dialog lays out its panel's
    // content from the panel's OnResize). Passes only read the table, so walking it by index
    // stays valid across a nested pass, and the outer pass simply goes on with its next item.
    for (int i = 0; i < FStrings.Count(); ++i) {
        TSizeItem* item = Entry(i);
        if (!item || !item->AnyFlag() || !FForm) continue;
        auto control = dynamic_cast<TControl*>(FForm->FindComponent(FStrings.Strings(i)));
        if (!control) continue;
        TWinControl* parent = control->Parent();
        // A control taken out of every container has no client area to follow.
        if (!parent) continue;
        const int w = parent->ClientWidth();
        const int h = parent->ClientHeight();
        const TSizeRect& r = item->Rect;

        int width = item->ScaleH ? w - r.Left - r.Right : control->Width();
        int height = item->ScaleV ? h - r.Top - r.Bottom : control->Height();
        int left = item->MoveH ? w - width - r.Right : control->Left();
        int top = item->MoveV ? h - height - r.Bottom : control->Top();
        if (OnSize) OnSize(this, control, left, top, width, height);

        // One change at a time: each may resize a container and so run a nested pass.
        if (item->ScaleH) control->SetWidth(width);
        if (item->ScaleV) control->SetHeight(height);
        if (item->MoveH) control->SetLeft(left);
        if (item->MoveV) control->SetTop(top);
    }
}

void TSizeManager::Assign(TObject* Source)
{
    if (auto list = dynamic_cast<TStrings*>(Source)) {
        std::vector<std::wstring> texts;
        for (int i = 0; i < list->Count(); ++i) texts.push_back(list->Strings(i));
        ReplaceLines(texts);
    } else if (auto other = dynamic_cast<TSizeManager*>(Source)) {
        ReplaceLines(other->LineTexts());
    } else {
        RaiseCannotAssign(Source, this);
    }
}

void TSizeManager::AssignTo(TObject* Dest) const
{
    auto list = dynamic_cast<TStrings*>(Dest);
    if (!list) RaiseCannotAssign(this, Dest);
    list->Clear();
    for (int i = 0; i < FStrings.Count(); ++i) list->Add(FStrings.Strings(i));
}
