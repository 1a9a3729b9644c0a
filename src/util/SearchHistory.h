#pragma once
// What the search learns: which entry the user chose for a typed text, and how often each entry
// was started at all. Kept as a line list (LineListFile), one record a line, so that a save which
// merges the file with what another run wrote can tell the records apart by their key
// (SearchHistoryLineKey):
//
//   choice TAB text TAB count TAB stamp TAB path    an entry chosen count times for the text
//   start TAB count TAB stamp TAB path              an entry started count times
//
// The text is the typed text as the search folds it, its words joined by one blank
// (TSearchIndex::LearntKey); the path comes last, as it may hold a TAB (a quick link's path
// may). The stamp is the time of the last use as the digits YYYYMMDDHHMMSS (UTC): it grows with
// time and sorts as a number. Lines of another form, with an empty text or path, or with a count
// or stamp that is no number above 0, are left out; records of one key are added together.
//
// At most MaxLearntTexts texts are kept, and as many started entries: past that, the least
// recently used ones go (a text with all of its choices).
#include "util/SearchMatch.h"
#include "win/StringList.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

constexpr size_t MaxLearntTexts = 1000;

// The key of a line of the file: its kind, its text (for a choice) and its path, the path with
// its letters in upper case. Lines of one key are one record. Empty for a line of no known form.
std::wstring SearchHistoryLineKey(const std::wstring& line);

class TSearchHistory {
public:
    struct TChoice {
        std::wstring Text, Path;
        unsigned Count;
        std::uint64_t Stamp;
    };
    struct TStart {
        std::wstring Path;
        unsigned Count;
        std::uint64_t Stamp;
    };

    // Replaces what is kept with the records of the lines (see above).
    void Parse(const TStrings& lines);
    // The lines of the records kept (the list is replaced): the choices, then the starts.
    void Format(TStrings& lines) const;

    // The entry at path was chosen after the text (as TSearchIndex::LearntKey gives it) was
    // typed, or started; stamp is the time of it. Letter case of the path does not count.
    void RecordChoice(const std::wstring& text, const std::wstring& path, std::uint64_t stamp);
    void RecordStart(const std::wstring& path, std::uint64_t stamp);
    // Takes in the records of another history (of another run, or another file): a record of a
    // key that both have counts the uses of both, last used at the later stamp.
    void Add(const TSearchHistory& other);
    // Forgets every choice and start.
    void Clear();
    // Drops the records of the paths that no longer name anything.
    void DropMissing(const std::function<bool(const std::wstring& path)>& exists);

    const std::vector<TChoice>& Choices() const { return FChoices; }
    const std::vector<TStart>& Starts() const { return FStarts; }
    bool Empty() const { return FChoices.empty() && FStarts.empty(); }

private:
    // Keeps the most recently used MaxLearntTexts texts and as many starts.
    void Trim();

    std::vector<TChoice> FChoices;
    std::vector<TStart> FStarts;
};

// What was learnt, matched once to the entries of a search by path (letter case ignored), and
// asked for each typed text.
class TLearntRanking {
public:
    // Matches the history's records to the entries, whose paths path(i) gives for i below count.
    void Assign(const TSearchHistory& history, size_t count, const std::function<const std::wstring&(size_t)>& path);
    // What was learnt of each entry for the text (as TSearchIndex::LearntKey gives it): the
    // choices made after a text that this one begins or that begins this one ("git" counts for
    // "g" and for "git b"), and the starts. Empty when nothing was learnt of any entry.
    std::vector<TLearntRank> For(const std::wstring& text) const;

private:
    struct TChoiceOf {
        std::wstring Text;
        size_t Entry;
        unsigned Count;
        std::uint64_t Stamp;
    };
    size_t FCount = 0;
    std::vector<TChoiceOf> FChoices;
    std::vector<unsigned> FStarted;  // per entry; empty when no entry was started
};
