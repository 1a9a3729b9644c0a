#pragma once
// The system's list box as an owner-drawn list whose texts live in the object, not in the
// window: the window only knows how many rows there are (a no-data list box), so a list of any
// length costs one message to show, and only the rows on screen are ever drawn.
#include "win/Control.h"
#include "win/StringList.h"

#include <functional>
#include <memory>
#include <string>

enum TOwnerDrawStateBits : unsigned {
    odSelected = 1,
    odGrayed = 2,
    odDisabled = 4,
    odChecked = 8,
    odFocused = 16,
};
using TOwnerDrawState = unsigned;

using TDrawItemEvent =
    std::function<void(TWinControl* Control, int Index, const RECT& Rect, TOwnerDrawState State)>;

class TListBox : public TWinControl {
public:
    explicit TListBox(TComponent* AOwner);
    ~TListBox() override;

    // The rows' texts; every change reaches the window at once (or, between BeginUpdate and
    // EndUpdate, once at the end).
    TStrings& Items();
    const TStrings& Items() const;
    int Count() const;
    // Keeps the rows' texts in the given list from now on (the old ones go): a list that makes
    // its texts on demand, say. The window is told the new row count.
    void SetLines(std::unique_ptr<TStrings> lines);
    // Between these the window is told nothing; EndUpdate gives it the new row count at once
    // (the selection is cleared then). Calls nest.
    void BeginUpdate();
    void EndUpdate();

    // The selected row; -1 for none.
    int ItemIndex() const;
    void SetItemIndex(int index);
    int TopIndex() const;

    // Row height in the control's pixels (design pixels before the window exists are scaled
    // with the form).
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int height);

    // The first row whose whole text equals the text, letter case ignored; -1 when none.
    int FindExact(const std::wstring& text) const;
    // The row at a client point; -1 when the point is below the last row.
    int ItemAtPos(POINT p) const;
    RECT ItemRect(int index) const;

    // Enter goes to the control's own key handling (OnKeyDown) while a row is selected,
    // instead of clicking the form's default button.
    bool WantReturns() const { return FWantReturns; }
    void SetWantReturns(bool value) { FWantReturns = value; }
    bool WantsKey(WORD key) const override;

    // The canvas of the drawing in progress inside OnDrawItem; outside of it, a context of the
    // window with the control's font (for measuring).
    TCanvas& Canvas();

    // Draws one row. Before it is called the canvas has the control's font and, for a
    // selected row, the selection colours; the focus rectangle is drawn after it. Without a
    // handler the row's text is drawn.
    TDrawItemEvent OnDrawItem;

    void ScaleBy(int multiplier, int divider) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    bool NotifyReflect(TMessage& message) override;
    void WndProc(TMessage& message) override;
    void AfterMessage() override;
    virtual void DrawItem(int index, const RECT& rect, TOwnerDrawState state);

private:
    class TItems;
    class TListCanvas;
    friend class TItems;
    void ItemsChanged();
    void ItemInserted(int index);
    void ItemDeleted(int index);
    void ItemChanged(int index);

    std::unique_ptr<TItems> FItems;
    std::unique_ptr<TListCanvas> FCanvas;
    int FItemHeight = 16;
    bool FWantReturns = false;
};
