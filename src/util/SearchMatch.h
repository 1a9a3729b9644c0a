#pragma once
// Finding entries by typed text. The typed text and the entries' names and folder paths are
// compared in one folded form, in which letter case and accents do not count, as the user's
// locale folds them ("uber" finds "Überprüfung", "cafe" finds "Café"); the letters I, ı, İ and i
// fold alike whatever the locale.
//
// The typed text is cut into words at blanks. Every word must be found in an entry's name or in
// its folder path, and the entry ranks by its weakest word:
//   1. the name starts with the word;
//   2. a word of the name starts with it (a word of a name begins after a blank, "-", "_" or
//      ".", and where a lower-case letter is followed by an upper-case one);
//   3. the name contains it;
//   4. the folder path contains it.
// The whole text (its words joined by one blank) ranks the same way against the name when that
// is better, so that "visual studio" puts "Visual Studio Code" before "Studio Visual".
//
// An entry whose whole name is the typed text (its words joined by one blank; letter case,
// accents and the name's extension, such as ".exe", not counted) comes before every other. Then
// what the search learnt of the user's choices goes before the rank: an entry chosen for texts
// related to the typed one comes first, the more often chosen before the less often, and of
// equal counts the more recently chosen. Among the rest, entries of one rank go in this order:
// those started more often before those started less often or never, then by their source
// (the Start menu's before the programs on the search path, those before the Control Panel's),
// programs before folders, and then the natural order of their names (NaturalCompare).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

enum TSearchRank : int { srNone = 0, srNameStart = 1, srWordStart = 2, srInName = 3, srInFolder = 4 };

// What was learnt of one entry, for one typed text: how often it was chosen for a text related
// to it and when last (a stamp that grows with time; 0 for never), and how often it was started
// at all.
struct TLearntRank {
    unsigned Chosen = 0;
    std::uint64_t LastChosen = 0;
    unsigned Started = 0;
};

// Folds texts for comparing: each character as the user's locale writes it in lower case, with
// its accents (combining marks) taken off; a character may fold to none or to several. The
// locale is asked once per character and object.
class TTextFolder {
public:
    std::wstring Fold(const std::wstring& text);
    // The same, and for each position of the folded text whether a word of the original text
    // begins there.
    std::wstring Fold(const std::wstring& text, std::vector<bool>& wordStarts);
    // The same, appended to folded and to wordStarts: many texts fold into one store without a
    // string or list of their own.
    void FoldAppend(const std::wstring& text, std::wstring& folded, std::vector<bool>& wordStarts);

private:
    const std::wstring& FoldChar(wchar_t c);
    std::wstring FAscii[128];
    bool FAsciiKnown[128] = {};
    std::map<wchar_t, std::wstring> FOther;
    std::vector<unsigned short> FTypes;  // the character types (CT_CTYPE1) of the text being folded
};

// The typed text, folded and cut into words.
class TSearchText {
public:
    TSearchText(TTextFolder& folder, const std::wstring& typed);
    // Whether the text has no word (it is empty or blanks only): it finds nothing.
    bool Empty() const { return FWords.empty(); }
    // Its words joined by one blank: the text as what was learnt is kept under it.
    const std::wstring& Whole() const { return FWhole; }
    // The rank of an entry by its folded name (with its word starts) and its folded folder path.
    TSearchRank Rank(const std::wstring& name, const std::vector<bool>& wordStarts, const std::wstring& folder) const;
    // The same for a folded name whose word starts begin at wordStarts[startsAt].
    TSearchRank Rank(std::wstring_view name, const std::vector<bool>& wordStarts, size_t startsAt,
                     std::wstring_view folder) const;
    // Whether a folded name is the whole text: all of it, or all of it but its extension.
    bool IsWholeName(std::wstring_view name) const;

private:
    std::vector<std::wstring> FWords;
    std::wstring FWhole;
};

// A list of entries to search, each a name and a folder path as the user sees them.
class TSearchIndex {
public:
    struct TEntry {
        std::wstring Name;
        std::wstring Folder;
        bool Group = false;  // a folder rather than a program
        int Source = 0;      // 0 the Start menu's, 1 on the search path, 2 the Control Panel's
        bool IsFolder() const { return Group; }
        int SourceOrder() const { return Source; }
    };
    // Replaces the entries (a list of anything with a Name, a Folder, IsFolder() and
    // SourceOrder(), such as TEntry): each is folded, and all are put in the natural order of
    // their names, once.
    template <class TList>
    void Assign(const TList& entries)
    {
        Assign(entries.size(), [&entries](size_t i) {
            return TEntryRef{entries[i].Name, entries[i].Folder, entries[i].IsFolder(), entries[i].SourceOrder()};
        });
    }
    size_t Count() const { return FItems.size(); }
    // The typed text as what was learnt is kept under it (TSearchText::Whole).
    std::wstring LearntKey(const std::wstring& typed);
    // The positions (in the list given to Assign) of the entries that the typed text finds, best
    // first; none for a text without a word. learnt holds what was learnt of each entry for this
    // text, in the order of the list given to Assign; empty when nothing was.
    std::vector<size_t> Find(const std::wstring& typed, const std::vector<TLearntRank>& learnt = {});

private:
    struct TEntryRef {
        const std::wstring& Name;
        const std::wstring& Folder;
        bool IsFolder;
        int Source;
    };
    void Assign(size_t count, const std::function<TEntryRef(size_t)>& entry);

    struct TItem {
        size_t NameStart, NameLength;  // of the folded name in FNames (and its word starts in FWordStarts)
        size_t Folder;                 // the folded folder path in FFolders
        size_t Order;                  // position in the natural order of the names
        bool IsFolder;
        int Source;
    };
    TTextFolder FFolder;
    // The folded names one after the other, and where their words begin: a few thousand
    // entries make two stores, not a string and a list each.
    std::wstring FNames;
    std::vector<bool> FWordStarts;
    std::vector<std::wstring> FFolders;
    std::vector<TItem> FItems;
};
