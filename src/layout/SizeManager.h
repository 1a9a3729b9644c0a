#pragma once
// The size manager: a form's non-visual component that moves and stretches the form's controls
// when the form changes size. The table comes with the form's design as text lines ("Data"),
// one per component: the name, four flags and the four design distances to the parent's edges.
#include "win/Component.h"
#include "win/StringList.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TControl;

// Distances of a control's edges from its parent's client edges: Left and Top from the near
// edges, Right and Bottom from the far ones.
struct TSizeRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

// One entry of the table.
class TSizeItem : public TObject {
public:
    bool ScaleH = false;  // the width follows the parent's client width
    bool ScaleV = false;  // the height follows the parent's client height
    bool MoveH = false;   // the left edge follows the parent's right edge
    bool MoveV = false;   // the top edge follows the parent's bottom edge
    TSizeRect Rect;       // in the form's pixels (design distances scaled to the form's density)
    TSizeRect DesignRect; // the design distances, in 96-DPI pixels

    bool AnyFlag() const { return ScaleH || ScaleV || MoveH || MoveV; }
};

// Called for each control before its new bounds are applied; it may change any of the values,
// but only those whose flag is set are written to the control.
using TSizeEvent =
    std::function<void(TObject* Sender, TControl* Control, int& Left, int& Top, int& Width, int& Height)>;

class TSizeManager : public TComponent {
public:
    // The owner is the form whose components the table names.
    explicit TSizeManager(TComponent* AOwner);
    ~TSizeManager() override;

    // The design lines, handed over by the form's constructor before FinishCreate. Replaces the
    // list (and frees any entries) with these lines.
    void SetDesignData(const std::vector<std::wstring>& lines);

    // Before Loaded one design line per item; after it one item per entry, the item's text
    // being the component name and its object the TSizeItem.
    const TStrings& Strings() const { return FStrings; }
    // A design-only property: the lines come through SetDesignData, so an assignment while the
    // program runs is ignored.
    void SetStrings(const TStrings& value);
    // The entry of the item at the index; null for an item without one.
    TSizeItem* Entry(int index) const;
    bool IsLoaded() const { return FLoaded; }

    // Converts the design lines into entries, once.
    void Loaded() override;
    // Scales the distances anew from the design ones, so that a form whose density changes
    // gets the layout of a form built at that density.
    void PixelsPerInchChanged() override;
    // Applies the table to the current client sizes of the controls' parents.
    void ResizeForm();

    // Copies the texts of a string list or of another size manager's list; any other source
    // raises EInvalidOperation. Entries are never copied: each manager frees only its own.
    void Assign(TObject* Source);
    // Copies this manager's texts into a string list; any other target raises EInvalidOperation.
    void AssignTo(TObject* Dest) const;

    TSizeEvent OnSize;

private:
    void ReplaceLines(const std::vector<std::wstring>& lines);
    std::vector<std::wstring> LineTexts() const;

    bool FLoaded = false;
    TComponent* FForm;
    TStringList FStrings;
    // The entries this manager created; the list only points at them.
    std::vector<std::unique_ptr<TSizeItem>> FEntries;
};
