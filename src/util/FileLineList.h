#pragma once
// A string list over a line-list file's bytes: each line stays as its bytes in the file until
// it is first asked for, and is decoded then (and kept). A history of 10,000 entries costs the
// file's bytes and a few bytes per line, not 10,000 strings, and its reading decodes nothing.
// Lines inserted or changed are held as strings of their own. Attached objects are not owned.
#include "util/LineListLayout.h"
#include "win/StringList.h"

#include <memory>
#include <string>
#include <vector>

class TFileLineList : public TStrings {
public:
    // Replaces the list with the lines of the layout, found in the bytes (which are shared, not
    // copied).
    void SetSource(std::shared_ptr<const std::string> bytes, const LineListLayout& layout);

    int Count() const override { return static_cast<int>(FLines.size()); }
    const std::wstring& Strings(int index) const override;
    void CopyString(int index, std::wstring& text) const override;
    void SetStrings(int index, const std::wstring& text) override;
    TObject* Objects(int index) const override;
    void SetObjects(int index, TObject* object) override;
    void Insert(int index, const std::wstring& text, TObject* object = nullptr) override;
    void Delete(int index) override;
    void Clear() override;
    void Reserve(int count) override;

    // How many lines have been decoded or given as strings (the rest are still bytes).
    int HeldAsText() const;

private:
    struct Line {
        LineSpan Span;
        // Null until the line is first asked for; a line inserted or changed has it at once.
        mutable std::unique_ptr<std::wstring> Text;
        TObject* Object = nullptr;
    };
    const Line& At(int index) const;
    std::shared_ptr<const std::string> FBytes;
    TextEncoding FEncoding = TextEncoding::Ansi;
    std::vector<Line> FLines;
};
