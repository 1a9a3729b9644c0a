/*
 * Builds the general list operations out of a few virtual primitives, then supplies those
 * primitives over a vector of text and object pairs. Adding, moving and loading text all end in
 * Insert, so a derived list only has to implement storage. Objects are plain pointers, deleted on
 * Delete or Clear only while OwnsObjects is set.
 */
#include "win/StringList.h"

#include "win/Exceptions.h"

int TStrings::AddObject(const std::wstring& text, TObject* object)
{
    int index = Count();
    Insert(index, text, object);
    return index;
}

int TStrings::IndexOf(const std::wstring& text) const
{
    for (int i = 0; i < Count(); ++i)
        if (SameTextAscii(Strings(i), text)) return i;
    return -1;
}

int TStrings::IndexOfObject(const TObject* object) const
{
    for (int i = 0; i < Count(); ++i)
        if (Objects(i) == object) return i;
    return -1;
}

void TStrings::Move(int from, int to)
{
    // The target index counts after the removal: moving 0 to 2 in A, B, C leaves B, C, then
    // inserts at 2 to give B, C, A.
    if (from == to) return;
    std::wstring text = Strings(from);
    TObject* object = Objects(from);
    // Detached first, since Delete would otherwise destroy the object in a list that owns its
    // objects.
    SetObjects(from, nullptr);
    Delete(from);
    Insert(to, text, object);
}

void TStrings::Exchange(int a, int b)
{
    std::wstring ta = Strings(a), tb = Strings(b);
    TObject *oa = Objects(a), *ob = Objects(b);
    SetObjects(a, nullptr);
    SetObjects(b, nullptr);
    SetStrings(a, tb);
    SetStrings(b, ta);
    SetObjects(a, ob);
    SetObjects(b, oa);
}

void TStrings::Assign(const TStrings& source)
{
    // Clearing first would empty the source too when both are the same list.
    if (&source == this) return;
    Clear();
    AddStrings(source);
}

void TStrings::AddStrings(const TStrings& source)
{
    Reserve(Count() + source.Count());
    std::wstring text;
    for (int i = 0; i < source.Count(); ++i) {
        source.CopyString(i, text);
        AddObject(text, source.Objects(i));
    }
}

std::wstring TStrings::Text() const
{
    std::wstring out;
    for (int i = 0; i < Count(); ++i) {
        out += Strings(i);
        out += L"\r\n";
    }
    return out;
}

void TStrings::SetText(const std::wstring& text)
{
    Clear();
    size_t start = 0, i = 0;
    while (i < text.size()) {
        wchar_t c = text[i];
        if (c == L'\r' || c == L'\n') {
            Add(text.substr(start, i - start));
            // CR LF counts as one break, so "a\r\n\r\nb" gives "a", "" and "b".
            if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    // Only an unterminated last line is left here; a closing line break adds no empty item.
    if (start < text.size()) Add(text.substr(start));
}

TStringList::~TStringList() { Clear(); }

void TStringList::CheckIndex(int index) const
{
    if (index < 0 || index >= Count()) RaiseListIndexError(index);
}

void TStringList::FreeObject(TObject* object)
{
    if (OwnsObjects) delete object;
}

const std::wstring& TStringList::Strings(int index) const
{
    CheckIndex(index);
    return FItems[static_cast<size_t>(index)].Text;
}

void TStringList::SetStrings(int index, const std::wstring& text)
{
    CheckIndex(index);
    FItems[static_cast<size_t>(index)].Text = text;
}

TObject* TStringList::Objects(int index) const
{
    CheckIndex(index);
    return FItems[static_cast<size_t>(index)].Object;
}

void TStringList::SetObjects(int index, TObject* object)
{
    CheckIndex(index);
    FItems[static_cast<size_t>(index)].Object = object;
}

void TStringList::Reserve(int count)
{
    if (count > 0) FItems.reserve(static_cast<size_t>(count));
}

void TStringList::Insert(int index, const std::wstring& text, TObject* object)
{
    // Unlike CheckIndex, this accepts Count() itself, which appends.
    if (index < 0 || index > Count()) RaiseListIndexError(index);
    FItems.insert(FItems.begin() + index, Item{text, object});
}

void TStringList::Delete(int index)
{
    CheckIndex(index);
    TObject* object = FItems[static_cast<size_t>(index)].Object;
    // The item leaves the list before its object is deleted, so a destructor that looks at the
    // list no longer finds it.
    FItems.erase(FItems.begin() + index);
    FreeObject(object);
}

void TStringList::Clear()
{
    // Swapping the items out first means the list is already empty while the objects' destructors
    // run.
    std::vector<Item> items;
    items.swap(FItems);
    for (Item& item : items) FreeObject(item.Object);
}
