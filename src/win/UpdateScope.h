#pragma once

// Stops redrawing a list of items (tree nodes, list items, strings) for a scope: BeginUpdate
// now, EndUpdate when the scope ends, so an exception cannot leave the control frozen.
template <typename Items>
class TUpdateScope {
public:
    explicit TUpdateScope(Items& items) : FItems(items) { FItems.BeginUpdate(); }
    ~TUpdateScope() { FItems.EndUpdate(); }
    TUpdateScope(const TUpdateScope&) = delete;
    TUpdateScope& operator=(const TUpdateScope&) = delete;

private:
    Items& FItems;
};
