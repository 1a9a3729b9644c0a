#pragma once
// Whole-file reading and atomic replacement of binary files that a program keeps for itself
// (caches). A reader never sees a half-written file: the new content goes to a temporary file
// beside the target (same folder, named after it with ".<process id>-<n>.tmp" appended), is
// flushed, and is then moved over the target in one step. Two programs replacing the same file
// at once each move a whole file of their own; the last move wins.
#include <cstdint>
#include <string>

enum class WholeFileResult {
    Ok,
    NotFound,   // the file or its folder does not exist
    TooLarge,   // larger than the limit given: not read
    ReadFailed, // exists but could not be opened or read
};

// Reads the whole file into bytes (emptied unless Ok). The file stays open to writers and to
// a replacement meanwhile, so that reading never keeps another program from saving it.
WholeFileResult ReadWholeFile(const std::wstring& path, std::uint64_t maxSize, std::string& bytes);

// Writes the bytes to a new temporary file beside path (named as above), flushed and closed: its
// name, or empty when that failed (nothing is left behind then). The caller moves it into place.
std::wstring WriteTemporaryFileBeside(const std::wstring& path, const std::string& bytes);

// Moves the written temporary file over the target in one step. Another program reading the
// target makes the move fail for as long as it has the file open (Wine refuses it then whatever
// the reader shares, Windows when the reader does not share deletion): a refused move is tried
// again a few times, for about a quarter of a second in all, before it counts as failed. False
// when nothing was moved (the temporary file is then still there).
bool MoveOverTarget(const std::wstring& temporaryPath, const std::wstring& path);

// Replaces the file with the bytes as described above; false when nothing was replaced (the
// old file, if any, is then whole and the temporary file gone). A write-protected file is
// never replaced.
bool ReplaceFileAtomically(const std::wstring& path, const std::string& bytes);

// Removes what writes of the file left beside it when they were cut off (the program ended, the
// machine went down): temporary files named as above, last written more than a day before now
// (FILETIME ticks). A write under way, of this program or another, is never that old; files of
// other names are never touched.
void RemoveStaleTemporaryFiles(const std::wstring& path, std::uint64_t now);

// Called after the temporary file has been written and closed, just before it replaces the
// target. Null in the programs; a test sets it to act at that point (another writer coming in
// between): returning false makes the replacement fail as a failed move would.
extern bool (*AtomicFileBeforeReplace)(const std::wstring& temporaryPath);
