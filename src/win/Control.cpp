// TControl: the parent, bounds, visibility and caption of a control, coordinates, dragging and
// scaling. The window of a control is TWinControl's (WinControl.cpp); mouse and keys are in
// ControlInput.cpp, fonts, colours and painting in ControlPaint.cpp.
#include "win/Control.h"

#include "win/Exceptions.h"
#include "win/Form.h"

// ---- TControl ----

TControl::TControl(TComponent* AOwner) : TComponent(AOwner)
{
    FFont.OnChange = [this] {
        if (!FSyncingFont) FParentFont = false;
        FontChanged();
    };
}

TControl::~TControl()
{
    *FAlive = false;
    if (FParent) FParent->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent)
{
    if (parent == FParent) return;
    if (parent == this) throw EInvalidOperation(L"Ein Steuerelement kann nicht sein eigenes übergeordnetes Element sein");
    if (FParent) FParent->RemoveControl(this);
    FParent = parent;
    if (FParent) {
        FParent->InsertControl(this);
        if (FParentFont) ParentFontChanged();
        if (FParentColor) ParentColorChanged();
    }
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    bool sized = width != FWidth || height != FHeight;
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    if (sized) Resize();
}

void TControl::UpdateBoundsFields(int left, int top, int width, int height)
{
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
}

bool TControl::Showing() const { return FVisible && (!FParent || FParent->Showing()); }

void TControl::SetVisible(bool visible)
{
    if (visible == FVisible) return;
    FVisible = visible;
    VisibleChanged();
}

void TControl::SetEnabled(bool enabled)
{
    if (enabled == FEnabled) return;
    FEnabled = enabled;
    EnabledChanged();
}

void TControl::SetCaption(const std::wstring& text)
{
    if (text == FText) return;
    FText = text;
    TextChanged();
}

POINT TControl::ClientToScreen(POINT p) const
{
    if (FParent) {
        TWinControl* self = dynamic_cast<TWinControl*>(const_cast<TControl*>(this));
        if (self && self->HandleAllocated()) {
            ::ClientToScreen(self->HandleIfAllocated(), &p);
            return p;
        }
        p.x += FLeft;
        p.y += FTop;
        return FParent->ClientToScreen(p);
    }
    if (auto self = dynamic_cast<const TWinControl*>(this); self && self->HandleAllocated())
        ::ClientToScreen(self->HandleIfAllocated(), &p);
    return p;
}

POINT TControl::ScreenToClient(POINT p) const
{
    if (auto self = dynamic_cast<const TWinControl*>(this); self && self->HandleAllocated()) {
        ::ScreenToClient(self->HandleIfAllocated(), &p);
        return p;
    }
    POINT origin = ClientToScreen(POINT{0, 0});
    return POINT{p.x - origin.x, p.y - origin.y};
}

void TControl::BeginDrag(bool) { FDragging = true; }

void TControl::EndDrag(bool drop)
{
    if (!FDragging) return;
    FDragging = false;
    DoEndDrag(drop ? this : nullptr, 0, 0);
}

void TControl::DoEndDrag(TObject* Target, int X, int Y)
{
    if (OnEndDrag) OnEndDrag(this, Target, X, Y);
}

bool TControl::DragOver(TObject* Source, int X, int Y, TDragState State)
{
    bool accept = static_cast<bool>(OnDragOver);
    if (accept) OnDragOver(this, Source, X, Y, State, accept);
    return accept;
}

void TControl::DragDrop(TObject* Source, int X, int Y)
{
    if (OnDragDrop) OnDragDrop(this, Source, X, Y);
}

TForm* TControl::ParentForm() const
{
    const TControl* c = this;
    while (c) {
        if (auto form = dynamic_cast<TForm*>(const_cast<TControl*>(c))) return form;
        c = c->FParent;
    }
    return nullptr;
}

void TControl::Resize()
{
    if (Loading() || Destroying()) return;
    if (OnResize) OnResize(this);
}

void TControl::ScaleBy(int multiplier, int divider)
{
    SetBounds(MulDiv(FLeft, multiplier, divider), MulDiv(FTop, multiplier, divider),
              MulDiv(FWidth, multiplier, divider), MulDiv(FHeight, multiplier, divider));
    if (!FParentFont) {
        FFont.SetPixelsPerInch(MulDiv(FFont.PixelsPerInch(), multiplier, divider));
        FFont.SetHeight(MulDiv(FFont.Height(), multiplier, divider));
    }
}
