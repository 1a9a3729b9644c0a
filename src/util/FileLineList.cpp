#include "util/FileLineList.h"

#include "win/Exceptions.h"

void TFileLineList::SetSource(std::shared_ptr<const std::string> bytes, const LineListLayout& layout)
{
    // The old lines go first: a list read anew never holds two lists' rows at once.
    Clear();
    FBytes = std::move(bytes);
    FEncoding = layout.Encoding;
    FLines.reserve(layout.Lines.size());
    for (const LineSpan& span : layout.Lines) FLines.push_back(Line{span, nullptr, nullptr});
}

const TFileLineList::Line& TFileLineList::At(int index) const
{
    if (index < 0 || index >= Count()) RaiseListIndexError(index);
    return FLines[static_cast<size_t>(index)];
}

const std::wstring& TFileLineList::Strings(int index) const
{
    const Line& line = At(index);
    if (!line.Text) line.Text = std::make_unique<std::wstring>(DecodeLine(*FBytes, FEncoding, line.Span));
    return *line.Text;
}

void TFileLineList::CopyString(int index, std::wstring& text) const
{
    const Line& line = At(index);
    if (line.Text) text = *line.Text;
    else DecodeLine(*FBytes, FEncoding, line.Span, text);
}

void TFileLineList::SetStrings(int index, const std::wstring& text)
{
    const Line& line = At(index);
    line.Text = std::make_unique<std::wstring>(text);
}

TObject* TFileLineList::Objects(int index) const { return At(index).Object; }

void TFileLineList::SetObjects(int index, TObject* object)
{
    At(index);
    FLines[static_cast<size_t>(index)].Object = object;
}

void TFileLineList::Insert(int index, const std::wstring& text, TObject* object)
{
    if (index < 0 || index > Count()) RaiseListIndexError(index);
    FLines.insert(FLines.begin() + index, Line{LineSpan{}, std::make_unique<std::wstring>(text), object});
}

void TFileLineList::Delete(int index)
{
    At(index);
    FLines.erase(FLines.begin() + index);
}

void TFileLineList::Clear()
{
    std::vector<Line>().swap(FLines);
    FBytes.reset();
}

void TFileLineList::Reserve(int count)
{
    if (count > 0) FLines.reserve(static_cast<size_t>(count));
}

int TFileLineList::HeldAsText() const
{
    int held = 0;
    for (const Line& line : FLines) held += line.Text != nullptr;
    return held;
}
