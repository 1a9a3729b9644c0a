#pragma once
// A list of what a search finds: a line with the typed text at the top and below it one row per
// entry found, with the entry's small icon, its name and, dimmer, where it lives. It asks its
// owner for a row only when it draws that row, and for the icons of the rows drawn only when
// nothing else waits (no key, no click, no painting): typing never waits for the icons. It
// highlights as a menu does: the selected row in the menu highlight colour with its name
// underlined, the highlight following the pointer while no button is held, and a click on a row
// chooses it. It has no menu of its own unless it is given one: a right click or the menu key on
// it asks its parent, as on any control without a menu; given one, a right click highlights the
// row under the pointer and the menu opens there, and from the keyboard it opens below the
// highlighted row. Without rows it shows its empty text in the first row's place, dimmer. A
// screen reader reads it as a list
// named "Suchergebnisse" whose value is the typed text, with one item per row named by the
// entry's name and where it lives; it hears the text change and the highlight move.
#include "win/Accessibility.h"
#include "win/Control.h"

#include <functional>
#include <string>

class TImageList;

struct TResultRow {
    // An icon that the owner has not looked up yet.
    static constexpr int IconNotAsked = -2;
    std::wstring Name;
    std::wstring Location;
    int Icon = -1;  // in the list's images; -1 for none
};

class TSearchResultList : public TCustomControl, public TAccessibleRows {
public:
    explicit TSearchResultList(TComponent* AOwner);
    ~TSearchResultList() override;

    // The small icons that the rows name; the list stays the caller's.
    void SetImages(TImageList* images) { FImages = images; }

    const std::wstring& Text() const { return FText; }
    void SetText(const std::wstring& text);
    // What shows where the rows would be when there is none ("Keine Treffer").
    const std::wstring& EmptyText() const { return FEmptyText; }
    void SetEmptyText(const std::wstring& text) { FEmptyText = text; }

    // Replaces the rows with count new ones: the first is selected and shown at the top. The
    // highlight stays on it until the pointer really moves.
    void SetRowCount(int count);
    int RowCount() const { return FCount; }
    // The selected row; -1 when there is none.
    int Selected() const { return FSelected; }
    // Selects a row (kept within the rows) and scrolls it into view.
    void SetSelected(int row);
    // Moves the selection as the key says (Up, Down, Page Up, Page Down, Home, End); false for
    // any other key.
    bool MoveSelection(WORD key);
    // The height of a row (and of the text line above the rows).
    int RowHeight() const { return FRowHeight; }
    // The row shown first, and the number of rows that fit wholly below the text line.
    int TopRow() const { return FTop; }
    int VisibleRows() const;
    // The row at a client point; -1 where none lies.
    int RowAt(int x, int y) const;
    // The client rectangle of a row (empty when it is scrolled out of view).
    RECT RowRect(int row) const;

    // Asked for the content of a row when the row is drawn.
    std::function<void(int Row, TResultRow& Content)> OnGetRow;
    // Asked, when the program is idle, to look up the icon of a drawn row that showed
    // IconNotAsked; true when it did (the row is drawn again).
    std::function<bool(int Row)> OnFetchIcon;
    // A row was clicked, with the keys held then (Ctrl, Shift).
    std::function<void(int Row, TShiftState Shift)> OnChoose;
    // Whether a drawn row still waits for its icon.
    bool IconsPending() const { return FIconsPending; }

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void WndProc(TMessage& message) override;
    void Paint() override;
    void FontChanged() override;
    void Resize() override;

private:
    // What a screen reader reads (TAccessibleRows).
    int AccessibleRowCount() const override { return FCount; }
    std::wstring AccessibleRowName(int row) const override;
    int AccessibleSelectedRow() const override { return FSelected; }
    RECT AccessibleRowRect(int row) const override { return RowRect(row); }
    std::wstring AccessibleValue() const override { return FText; }
    // Tells a screen reader which row is highlighted now, and that it has the focus while the
    // keyboard is here.
    void NotifySelection();
    void NotifyFocusedRow();

    // Row height and the height of the text line, from the font and the icons.
    void Measure();
    int Pad() const;
    void SelectRow(int row, bool scroll);
    void ScrollTo(int top);
    void UpdateScrollBar();
    void Scrolled(WORD request);
    void PaintText(HDC dc, const RECT& client);
    void PaintRow(HDC dc, int row, const RECT& rect);
    // Whether the pointer is somewhere else than when last seen (moves that the system makes up
    // when a window appears under a resting pointer do not count).
    bool PointerMoved();
    // One turn of looking up the icons of the drawn rows (a timer's, which comes only when no
    // other message waits).
    void FetchIcons();
    void StopIconTimer();

    TImageList* FImages = nullptr;
    std::wstring FText;
    std::wstring FEmptyText;
    int FCount = 0;
    int FSelected = -1;
    int FTop = 0;
    int FRowHeight = 18;
    int FTextHeight = 13;
    TFont FUnderlined;
    TBitmap FBuffer;
    bool FButtonDown = false;
    int FPressedRow = -1;
    POINT FPointer{};
    bool FIconsPending = false;
    bool FIconTimer = false;
    SCROLLINFO FScroll{};  // as last set
};
