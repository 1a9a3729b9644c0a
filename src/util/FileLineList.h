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
    // copied); the layout's lines are taken over.
    void SetSource(std::shared_ptr<const std::string> bytes, LineListLayout&& layout);

    int Count() const override { return static_cast<int>(FSpans.size()); }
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
    void CheckIndex(int index) const;
    // The texts and objects by line are made only once the first is needed: a list that is
    // only shown costs its spans alone until its first row is drawn.
    void NeedTexts() const;
    void NeedObjects();

    std::shared_ptr<const std::string> FBytes;
    TextEncoding FEncoding = TextEncoding::Ansi;
    std::vector<LineSpan> FSpans;
    // Null until the line is first asked for; a line inserted or changed has it at once.
    mutable std::vector<std::unique_ptr<std::wstring>> FTexts;
    std::vector<TObject*> FObjects;
};
