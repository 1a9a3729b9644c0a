/*
 * Builds popup menus from a tree of item objects and runs the chosen command. Popup makes a fresh
 * system menu from the visible items, numbers the commands as it meets them, and uses the returned
 * number to find the item to click. While it waits, HandleMenuMessage passes measuring and drawing
 * requests to the menu held in FTracking. An owner-drawn entry carries a pointer to its item, so
 * the items must live as long as the system menu. A parent frees its children, but Remove only
 * detaches one.
 */
#include "win/Menus.h"

#include "win/Application.h"
#include "win/Exceptions.h"
#include "win/Graphics.h"
#include "win/ImageList.h"

#include <algorithm>

// The menu now being shown, shared by all popup menus; null while none is open.
TPopupMenu* TPopupMenu::FTracking = nullptr;

// ---- TMenuItem ----

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem()
{
    while (!FItems.empty()) {
        TMenuItem* last = FItems.back();
        FItems.pop_back();
        // The child is off the list and has no parent before it is freed, so its destructor does
        // not call Remove on the list being emptied here.
        last->FParent = nullptr;
        Free(last);
    }
    // An item freed on its own leaves its parent's list, which would otherwise keep a dead
    // pointer.
    if (FParent) FParent->Remove(this);
}

TMenuItem* TMenuItem::Items(int index) const
{
    if (index < 0 || index >= Count()) RaiseListIndexError(index);
    return FItems[static_cast<size_t>(index)];
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item)
{
    if (!item) return;
    if (index < 0 || index > Count()) RaiseListIndexError(index);
    if (item->FParent) item->FParent->Remove(item);
    FItems.insert(FItems.begin() + index, item);
    item->FParent = this;
}

void TMenuItem::Remove(TMenuItem* item)
{
    auto it = std::find(FItems.begin(), FItems.end(), item);
    // An item that is not a child here is left alone, its own parent link included.
    if (it == FItems.end()) return;
    FItems.erase(it);
    item->FParent = nullptr;
}

int TMenuItem::IndexOf(const TMenuItem* item) const
{
    auto it = std::find(FItems.begin(), FItems.end(), item);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TMenuItem::Clear()
{
    while (!FItems.empty()) {
        TMenuItem* last = FItems.back();
        FItems.pop_back();
        // Unlinked before being freed for the same reason as in the destructor.
        last->FParent = nullptr;
        Free(last);
    }
}

void TMenuItem::Click()
{
    if (FEnabled && OnClick) OnClick(this);
}

// ---- TPopupMenu ----

TPopupMenu::TPopupMenu(TComponent* AOwner) : TComponent(AOwner), FItems(new TMenuItem(nullptr)) {}

TPopupMenu::~TPopupMenu()
{
    // Stops HandleMenuMessage from reaching a menu that no longer exists.
    if (FTracking == this) FTracking = nullptr;
    Free(FItems);
}

HMENU TPopupMenu::BuildMenu(TMenuItem* parent, std::vector<TMenuItem*>& commands)
{
    HMENU menu = CreatePopupMenu();
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* item = parent->Items(i);
        if (!item->Visible()) continue;
        if (item->IsLine()) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        UINT flags = 0;
        if (item->Checked()) flags |= MF_CHECKED;
        if (!item->Enabled()) flags |= MF_GRAYED;
        if (item->Count() > 0) {
            // All levels share one list of commands, so the numbers stay unique across submenus.
            HMENU sub = BuildMenu(item, commands);
            flags |= MF_POPUP;
            if (FOwnerDraw) {
                // With MF_POPUP the number argument carries the submenu's handle. The submenu then
                // belongs to this menu and is destroyed with it. Its entry is no command and gets
                // no number.
                AppendMenuW(menu, flags | MF_OWNERDRAW, reinterpret_cast<UINT_PTR>(sub),
                            reinterpret_cast<LPCWSTR>(item));
            } else {
                AppendMenuW(menu, flags | MF_STRING, reinterpret_cast<UINT_PTR>(sub), item->Caption().c_str());
            }
            continue;
        }
        commands.push_back(item);
        // Taken after the item is added, so numbers start at 1; 0 must stay free, as it means that
        // nothing was chosen.
        UINT_PTR id = commands.size();
        if (FOwnerDraw) AppendMenuW(menu, flags | MF_OWNERDRAW, id, reinterpret_cast<LPCWSTR>(item));
        else AppendMenuW(menu, flags | MF_STRING, id, item->Caption().c_str());
    }
    return menu;
}

void TPopupMenu::Popup(int x, int y)
{
    // Called before the menu is built, so changes the handler makes to the items show at once.
    if (OnPopup) OnPopup(this);
    std::vector<TMenuItem*> commands;
    UniqueMenu menu(BuildMenu(FItems, commands));
    // Remembered so that a menu opened while another is showing hands the messages back to it
    // afterwards.
    TPopupMenu* outer = FTracking;
    FTracking = this;
    // TPM_RETURNCMD makes the call wait for the choice and return its number instead of sending a
    // command message.
    UINT command = TrackPopupMenuEx(menu.get(), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, x, y,
                                    Application->UtilityWindow(), nullptr);
    FTracking = outer;
    menu.reset();
    // The click comes after the system menu is gone and FTracking restored, so the handler may
    // open another menu. The second command returns 2 and is found at commands[1].
    if (command > 0 && command <= commands.size()) commands[command - 1]->Click();
}

bool TPopupMenu::HandleMenuMessage(UINT msg, WPARAM, LPARAM lParam, LRESULT& result)
{
    if (!FTracking) return false;
    if (msg == WM_MEASUREITEM) {
        auto mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        // Owner-drawn controls send the same message; theirs is left unhandled.
        if (mis->CtlType != ODT_MENU) return false;
        FTracking->MeasureItem(*mis);
        result = TRUE;
        return true;
    }
    if (msg == WM_DRAWITEM) {
        auto dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        if (dis->CtlType != ODT_MENU) return false;
        FTracking->DrawItem(*dis);
        result = TRUE;
        return true;
    }
    return false;
}

namespace {
HFONT MenuFont()
{
    static UniqueFont font;
    // Created on first use and then shared by measuring and drawing, so the text fits the width
    // worked out for it.
    if (!font) {
        NONCLIENTMETRICSW ncm{};
        ncm.cbSize = sizeof(ncm);
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0);
        font.reset(CreateFontIndirectW(&ncm.lfMenuFont));
    }
    return font.get();
}
const int ImageGap = 4;
}  // namespace

void TPopupMenu::MeasureItem(MEASUREITEMSTRUCT& mis)
{
    auto item = reinterpret_cast<TMenuItem*>(mis.itemData);
    int imageWidth = FImages ? FImages->Width() : 16;
    int imageHeight = FImages ? FImages->Height() : 16;
    SIZE text{0, 0};
    if (item) {
        HDC dc = GetDC(nullptr);
        {
            // The inner block ends the guard's life before the device context is released.
            SelectGuard font(dc, MenuFont());
            GetTextExtentPoint32W(dc, item->Caption().c_str(), static_cast<int>(item->Caption().size()), &text);
        }
        ReleaseDC(nullptr, dc);
    }
    // With a 16 pixel image and text 50 wide this gives 4 + 16 + 8 + 50 + 4 = 82. The image's room
    // is kept even without an image list.
    mis.itemWidth = static_cast<UINT>(ImageGap + imageWidth + 2 * ImageGap + text.cx + ImageGap);
    mis.itemHeight = static_cast<UINT>(std::max<LONG>(imageHeight + 4, text.cy + 4));
}

void TPopupMenu::DrawItem(const DRAWITEMSTRUCT& dis)
{
    auto item = reinterpret_cast<TMenuItem*>(dis.itemData);
    if (!item) return;
    HDC dc = dis.hDC;
    bool selected = (dis.itemState & ODS_SELECTED) != 0;
    bool grayed = (dis.itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
    FillRect(dc, &dis.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
    int x = dis.rcItem.left + ImageGap;
    int imageWidth = FImages ? FImages->Width() : 16;
    if (FImages && item->ImageIndex() >= 0) {
        TCanvas canvas;
        canvas.SetHandle(dc);
        // Centres the image: 16 pixels in a row 24 high start 4 below its top.
        int y = dis.rcItem.top + ((dis.rcItem.bottom - dis.rcItem.top) - FImages->Height()) / 2;
        FImages->Draw(canvas, x, y, item->ImageIndex(), !grayed);
        // The device context came with the message, so the canvas gives it up before it is
        // destroyed.
        canvas.SetHandle(nullptr);
    }
    RECT text = dis.rcItem;
    // Matches the width in MeasureItem: with a 16 pixel image the text begins 4 + 16 + 8 = 28 from
    // the left.
    text.left = x + imageWidth + 2 * ImageGap;
    SelectGuard font(dc, MenuFont());
    SetBkMode(dc, TRANSPARENT);
    // Grayed is tested first, so a disabled item keeps its gray text even when highlighted.
    SetTextColor(dc, GetSysColor(grayed ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    // DT_NOPREFIX draws an ampersand as it stands, which agrees with the text as measured.
    DrawTextW(dc, item->Caption().c_str(), static_cast<int>(item->Caption().size()), &text,
              DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
}
