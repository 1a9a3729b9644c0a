/*
 * Keeps a file's lines as spans into shared bytes and decodes a line when its text is asked for.
 * Spans, texts and objects are parallel vectors; the last two stay empty until needed and then
 * match the spans in length. A text that is present takes precedence over its span, so changed and
 * inserted rows leave the bytes alone.
 */
#include "util/FileLineList.h"

#include "win/Exceptions.h"

// The layout's spans must have been made from these same bytes, since decoding pairs the two.
void TFileLineList::SetSource(std::shared_ptr<const std::string> bytes, LineListLayout&& layout)
{
    // The old lines go first: a list read anew never holds two lists' rows at once.
    Clear();
    FBytes = std::move(bytes);
    FEncoding = layout.Encoding;
    FSpans = std::move(layout.Lines);
}

void TFileLineList::CheckIndex(int index) const
{
    if (index < 0 || index >= Count()) RaiseListIndexError(index);
}

void TFileLineList::NeedTexts() const
{
    if (FTexts.size() != FSpans.size()) FTexts.resize(FSpans.size());
}

void TFileLineList::NeedObjects()
{
    if (FObjects.size() != FSpans.size()) FObjects.resize(FSpans.size(), nullptr);
}

const std::wstring& TFileLineList::Strings(int index) const
{
    CheckIndex(index);
    NeedTexts();
    std::unique_ptr<std::wstring>& text = FTexts[static_cast<size_t>(index)];
    // Each text has its own allocation, so the returned reference survives insertions of other
    // rows; changing or deleting this row ends it.
    if (!text) text = std::make_unique<std::wstring>(DecodeLine(*FBytes, FEncoding, FSpans[static_cast<size_t>(index)]));
    return *text;
}

void TFileLineList::CopyString(int index, std::wstring& text) const
{
    CheckIndex(index);
    const size_t at = static_cast<size_t>(index);
    // A line decoded here is not kept, so copying many rows does not add to the texts held.
    if (!FTexts.empty() && FTexts[at]) text = *FTexts[at];
    else DecodeLine(*FBytes, FEncoding, FSpans[at], text);
}

void TFileLineList::SetStrings(int index, const std::wstring& text)
{
    CheckIndex(index);
    NeedTexts();
    FTexts[static_cast<size_t>(index)] = std::make_unique<std::wstring>(text);
}

TObject* TFileLineList::Objects(int index) const
{
    CheckIndex(index);
    return FObjects.empty() ? nullptr : FObjects[static_cast<size_t>(index)];
}

void TFileLineList::SetObjects(int index, TObject* object)
{
    CheckIndex(index);
    // An absent vector already reads as null for each row.
    if (!object && FObjects.empty()) return;
    NeedObjects();
    FObjects[static_cast<size_t>(index)] = object;
}

void TFileLineList::Insert(int index, const std::wstring& text, TObject* object)
{
    if (index < 0 || index > Count()) RaiseListIndexError(index);
    // The side vectors are brought to the old length before anything is inserted, so the same
    // index fits all of them.
    NeedTexts();
    if (object) NeedObjects();
    FTexts.insert(FTexts.begin() + index, std::make_unique<std::wstring>(text));
    if (!FObjects.empty()) FObjects.insert(FObjects.begin() + index, object);
    // This empty span is a placeholder: the row's text is set, so the span is not decoded.
    FSpans.insert(FSpans.begin() + index, LineSpan{});
}

void TFileLineList::Delete(int index)
{
    CheckIndex(index);
    FSpans.erase(FSpans.begin() + index);
    if (!FTexts.empty()) FTexts.erase(FTexts.begin() + index);
    if (!FObjects.empty()) FObjects.erase(FObjects.begin() + index);
}

void TFileLineList::Clear()
{
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<LineSpan>().swap(FSpans);
    std::vector<std::unique_ptr<std::wstring>>().swap(FTexts);
    std::vector<TObject*>().swap(FObjects);
    FBytes.reset();
}

void TFileLineList::Reserve(int count)
{
    if (count > 0) FSpans.reserve(static_cast<size_t>(count));
}

int TFileLineList::HeldAsText() const
{
    int held = 0;
    for (const auto& text : FTexts) held += text != nullptr;
    return held;
}
