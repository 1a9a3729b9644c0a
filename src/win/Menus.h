#pragma once
// Popup menus with items, separators (caption "-"), check marks and owner-drawn items with
// images from an image list.
#include "win/Component.h"

#include <windows.h>
#include <string>
#include <vector>

class TImageList;
class TPopupMenu;

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;

    const std::wstring& Caption() const { return FCaption; }
    void SetCaption(const std::wstring& caption) { FCaption = caption; }
    bool Checked() const { return FChecked; }
    void SetChecked(bool checked) { FChecked = checked; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled) { FEnabled = enabled; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool visible) { FVisible = visible; }
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int index) { FImageIndex = index; }
    bool IsLine() const { return FCaption == L"-"; }

    int Count() const { return static_cast<int>(FItems.size()); }
    TMenuItem* Items(int index) const;
    TMenuItem* Parent() const { return FParent; }
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    void Remove(TMenuItem* item);
    int IndexOf(const TMenuItem* item) const;
    // Removes every sub-item and frees it.
    void Clear();

    TNotifyEvent OnClick;
    virtual void Click();

private:
    std::wstring FCaption;
    bool FChecked = false;
    bool FEnabled = true;
    bool FVisible = true;
    int FImageIndex = -1;
    TMenuItem* FParent = nullptr;
    std::vector<TMenuItem*> FItems;
};

class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent* AOwner);
    ~TPopupMenu() override;

    // The root item; the menu's entries are its sub-items.
    TMenuItem* Items() const { return FItems; }
    TImageList* Images() const { return FImages; }
    void SetImages(TImageList* images) { FImages = images; }
    bool OwnerDraw() const { return FOwnerDraw; }
    void SetOwnerDraw(bool value) { FOwnerDraw = value; }
    TComponent* PopupComponent() const { return FPopupComponent; }
    void SetPopupComponent(TComponent* component) { FPopupComponent = component; }

    TNotifyEvent OnPopup;
    // Runs OnPopup, shows the menu at the screen point and runs the chosen item's Click.
    virtual void Popup(int x, int y);

    // The menu shown now, or null.
    static TPopupMenu* Tracking() { return FTracking; }
    // Owner-draw messages of the menu shown now; true when handled.
    static bool HandleMenuMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

private:
    HMENU BuildMenu(TMenuItem* parent, std::vector<TMenuItem*>& commands);
    void MeasureItem(MEASUREITEMSTRUCT& mis);
    void DrawItem(const DRAWITEMSTRUCT& dis);

    TMenuItem* FItems;
    TImageList* FImages = nullptr;
    bool FOwnerDraw = false;
    TComponent* FPopupComponent = nullptr;
    static TPopupMenu* FTracking;
};
