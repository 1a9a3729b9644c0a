#pragma once
// Three-way merge of a line list: a program read a list (the base), changed it during its run
// (mine), and meanwhile another program may have written the file anew (disk). The merge is the
// disk's list with this run's changes applied to it, so that neither side's changes are lost.
//
// Matching
// - A line key tells which entry a line is: equal keys are the same entry, possibly changed
//   (renamed). The key is the caller's one choice; the whole line is the plain one.
// - Lines of two lists are paired in two passes: identical lines first, then lines with equal
//   keys; within each pass the n-th occurrence pairs with the n-th, so a list may hold the same
//   entry twice.
//
// What this run did, found against the base
// - added: a line of mine with no partner in the base;
// - removed: a base line with no partner in mine;
// - changed: a base line whose partner in mine is another text (same key, a rename);
// - moved: of the base lines that mine still holds, the fewest whose place in mine does not
//   follow the base's order (the rest keep their order: the longest such run). A line taken up
//   or down by more than one place is the one that moved; of two neighbours that changed
//   places, the one that went up.
//
// The result, rule by rule
// - Every line of the disk that this run did not touch stays, with the disk's text, in the
//   disk's order: what the other program added, removed, renamed or moved stays so.
// - Removed by this run: gone, whatever the other program did to it.
// - Removed by the other program: gone, unless this run changed its text; then the later
//   writer's version wins and it comes back, placed as a moved line. Moving it alone does not
//   bring it back.
// - Changed by this run: this run's text in the disk's place (also when the other program
//   changed it too: the later writer's version wins).
// - Added by both (lines with equal keys that the base lacks): once, in the disk's place, with
//   this run's text.
// - Moved by this run: right after the line that precedes it in mine (as the result holds that
//   line by then), or first when nothing in mine precedes it that the result holds.
// - Added by this run: the lines that end mine with nothing but additions after them go to the
//   end of the result, in mine's order, after whatever the other program appended (new entries
//   go to the end; the last to write is the newest); every other addition is placed as a moved
//   line.
// Nothing is sorted and nothing is dropped for its length or for being a duplicate.
#include <string>
#include <vector>

using LineKey = std::wstring (*)(const std::wstring& line);

// The line itself: lines are the same entry only when they are equal.
std::wstring WholeLineKey(const std::wstring& line);
// The line with its letter case folded as SameText folds it: lines that differ only in letter
// case are the same entry.
std::wstring WholeLineIgnoringCaseKey(const std::wstring& line);

std::vector<std::wstring> MergeLineLists(const std::vector<std::wstring>& base, const std::vector<std::wstring>& mine,
                                         const std::vector<std::wstring>& disk, LineKey key);
