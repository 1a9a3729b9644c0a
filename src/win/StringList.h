#pragma once
// String lists: an ordered list of texts, each with an attached object.
#include "win/Component.h"

#include <string>
#include <vector>

class TStrings : public TObject {
public:
    virtual int Count() const = 0;
    virtual const std::wstring& Strings(int index) const = 0;
    // The item's text copied into text; a list that makes its texts on demand makes this one
    // without keeping it, for a pass over all items that keeps none of them.
    virtual void CopyString(int index, std::wstring& text) const { text = Strings(index); }
    virtual void SetStrings(int index, const std::wstring& text) = 0;
    virtual TObject* Objects(int index) const = 0;
    virtual void SetObjects(int index, TObject* object) = 0;
    virtual void Insert(int index, const std::wstring& text, TObject* object = nullptr) = 0;
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;
    // Room for count items in all, so that adding up to that many moves none of them; a hint
    // that a list may ignore.
    virtual void Reserve(int /*count*/) {}

    int Add(const std::wstring& text) { return AddObject(text, nullptr); }
    int AddObject(const std::wstring& text, TObject* object);
    // The first item equal to the text, ASCII letter case ignored; -1 when there is none.
    int IndexOf(const std::wstring& text) const;
    int IndexOfObject(const TObject* object) const;
    void Move(int from, int to);
    void Exchange(int a, int b);
    void Assign(const TStrings& source);
    void AddStrings(const TStrings& source);
    // All items, each followed by CR LF.
    std::wstring Text() const;
    // Replaces the items with the lines of the text (CR LF, CR or LF end a line).
    void SetText(const std::wstring& text);
    const std::wstring& operator[](int index) const { return Strings(index); }
};

class TStringList : public TStrings {
public:
    TStringList() = default;
    ~TStringList() override;

    int Count() const override { return static_cast<int>(FItems.size()); }
    const std::wstring& Strings(int index) const override;
    void SetStrings(int index, const std::wstring& text) override;
    TObject* Objects(int index) const override;
    void SetObjects(int index, TObject* object) override;
    void Insert(int index, const std::wstring& text, TObject* object = nullptr) override;
    void Delete(int index) override;
    void Clear() override;
    void Reserve(int count) override;

    // When set, the list deletes its attached objects when items go away.
    bool OwnsObjects = false;

private:
    struct Item {
        std::wstring Text;
        TObject* Object = nullptr;
    };
    void CheckIndex(int index) const;
    void FreeObject(TObject* object);
    std::vector<Item> FItems;
};
