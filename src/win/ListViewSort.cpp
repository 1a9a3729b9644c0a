// The order of a list view's items: sorting by a comparison or as SortType says, and finding
// the next caption that begins with what the user types.
#include "win/ListView.h"

#include <algorithm>

void TListView::SetSortType(TSortType value)
{
    if (value == FSortType) return;
    // Stored before sorting, because DefaultCompare reads it. Choosing stNone leaves the present
    // order alone.
    FSortType = value;
    if (value != stNone) AlphaSort();
}

int TListView::DefaultCompare(TListItem* a, TListItem* b) const
{
    auto byData = [](TListItem* x, TListItem* y) {
        // The pointers are compared as unsigned numbers; their difference might not fit the int
        // result.
        auto px = reinterpret_cast<uintptr_t>(x->Data()), py = reinterpret_cast<uintptr_t>(y->Data());
        return px < py ? -1 : (px > py ? 1 : 0);
    };
    if (FSortType == stData) return byData(a, b);
    // CompareStringW answers 1, 2 or 3 for less, equal or greater, and taking away CSTR_EQUAL (2)
    // makes that -1, 0 or 1.
    int c = CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a->Caption().c_str(), static_cast<int>(a->Caption().size()),
                           b->Caption().c_str(), static_cast<int>(b->Caption().size())) -
            CSTR_EQUAL;
    if (c == 0 && FSortType == stBoth) c = byData(a, b);
    return c;
}

bool TListView::AlphaSort()
{
    if (OnCompare) {
        SortBy([this](TListItem* a, TListItem* b) {
            // A handler that leaves this at 0 declares the two items equal, and they keep their
            // order.
            int compare = 0;
            OnCompare(this, a, b, 0, compare);
            return compare;
        });
    } else {
        SortBy([this](TListItem* a, TListItem* b) { return DefaultCompare(a, b); });
    }
    return true;
}

bool TListView::CustomSort(const TLVCompareFunc& compare)
{
    if (!compare) return AlphaSort();
    SortBy(compare);
    return true;
}

void TListView::SortBy(const TLVCompareFunc& compare)
{
    auto& items = FItems.FItems;
    if (items.size() < 2) return;
    // Selection and focus go with their items.
    KeepMarks();
    // Equal items stay in their present order. The comparison must be consistent, or the result of
    // the sort is undefined.
    std::stable_sort(items.begin(), items.end(),
                     [&compare](const std::unique_ptr<TListItem>& a, const std::unique_ptr<TListItem>& b) {
                         return compare(a.get(), b.get()) < 0;
                     });
    // Renumbering must come before SyncControl, which finds each marked item's row through FIndex.
    FItems.Reindex(0);
    if (!FItems.Updating()) SyncControl();
}

int TListView::FindItem(const NMLVFINDITEMW& find) const
{
    // Typing in the list: the next caption that begins with the typed text, letter case ignored.
    const LVFINDINFOW& info = find.lvfi;
    const int count = FItems.Count();
    if (!(info.flags & (LVFI_STRING | LVFI_PARTIAL)) || !info.psz || count == 0) return -1;
    const int length = lstrlenW(info.psz);
    const bool partial = (info.flags & LVFI_PARTIAL) != 0;
    int start = find.iStart >= 0 && find.iStart < count ? find.iStart : 0;
    for (int n = 0; n < count; ++n) {
        int i = start + n;
        if (i >= count) {
            if (!(info.flags & LVFI_WRAP)) break;
            // With five items and a start at 3, the wrapped search visits 3, 4, 0, 1, 2. Without
            // wrapping it ends after 4.
            i -= count;
        }
        const std::wstring& caption = FItems.FItems[static_cast<size_t>(i)]->FCaption;
        // A partial search needs a caption at least as long as the text, a full one exactly as
        // long. This also keeps the comparison of length characters inside the caption.
        if (partial ? static_cast<int>(caption.size()) < length : static_cast<int>(caption.size()) != length) continue;
        if (CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, caption.c_str(), length, info.psz, length) == CSTR_EQUAL)
            return i;
    }
    return -1;
}
