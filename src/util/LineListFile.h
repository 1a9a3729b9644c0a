#pragma once
// Line-list files: the text files that keep one list entry per line (links.dat, runfiles.dat).
//
// Reading
// - A file that begins with the byte-order mark of UTF-8 (EF BB BF), UTF-16 little-endian
//   (FF FE) or UTF-16 big-endian (FE FF) is decoded in that encoding; any other file in the
//   system's ANSI code page (CP_ACP). The mark is not part of the text.
// - The first NUL character ends the text; whatever follows it is ignored.
// - CR LF, a lone CR and a lone LF each end an entry. A line break at the very end adds no
//   empty entry; empty lines inside are empty entries. An empty text gives no entries.
// - Bad input never fails the read and never throws:
//   * UTF-16 with an odd number of bytes after the mark: the dangling last byte is dropped;
//   * UTF-16 with unpaired surrogates: kept as they are;
//   * invalid UTF-8: each bad sequence becomes U+FFFD, as the system's decoder does without
//     strict checking;
//   * ANSI bytes: whatever the code page maps them to.
// - Files larger than MaxLineListFileSize are not read at all (TooLarge).
//
// Writing
// - Every entry is written followed by CR LF, the last one included, after the mark of the
//   encoding (none for ANSI). An empty list writes only the mark, so 0 bytes in ANSI.
// - A list found in ANSI (or with no file yet) stays ANSI as long as every entry survives the
//   way through the code page. An entry that would not (a character the code page lacks, or
//   one it would only write as a look-alike) makes the file UTF-8 with its mark: a name or path
//   written with "?" in it would be lost for good. Reading keeps that encoding from then on.
// - Entries that hold CR, LF or NUL are written as they are and so read back split or cut.
// - The file is replaced atomically: the text goes to a temporary file beside the target (same
//   folder, named after it with ".<process id>-<n>.tmp" appended), is flushed to disk, and is
//   then moved over the target with MoveFileExW (MOVEFILE_REPLACE_EXISTING |
//   MOVEFILE_WRITE_THROUGH), tried again for a moment while a reader holds the target
//   (MoveOverTarget). On any failure the temporary file is deleted and the old file, if there
//   was one, is left whole. The new file has default attributes and security.
// - A write-protected (read-only) file is never replaced: the write fails at once.
//
// Saving (SaveLineListFile): a program read the file at its start (LoadLineListFile), changed
// the list, and writes it back at its end (or, running on, whenever it wants its changes kept).
// Another program may have written the file meanwhile; what it wrote stays.
// - The save holds "<name>.lock" beside the file, opened without sharing and deleted when closed,
//   from before it reads the file again until the new one is in place: two saves of the same
//   file run one after the other, and each sees what the other wrote. A save waits for it up to
//   about two seconds and then goes on without it: a lost race is less bad than a lost run. A
//   holder that ends, however it ends, lets go of it (the system closes its handles).
// - The file as it is now, read whole, is merged: the run's changes against the list it read
//   (the base) are applied to the file's list (LineListMerge.h), with the caller's line key, and
//   the result is written in the file's present encoding.
// - A file that is gone by now is written with the run's list as it is: nothing is left to merge
//   with, and a file deleted from outside is no change of another run's.
// - A file whose text stops before its end (a NUL, a dangling byte of UTF-16), one too large to
//   read, and one whose bytes do not come back unchanged through its code page (decoded and
//   encoded again: bytes that an ANSI double-byte code page or UTF-8 cannot decode) would lose
//   bytes if it were rewritten. It is not merged but kept under a free name beside it,
//   "<name>.damaged-YYYYMMDD-HHMMSS" (local time, "-2", "-3", ... added when that name is
//   taken), and the run's list is written in the encoding the run read.
// - Order: the new text is first written and flushed under its temporary name; then the damaged
//   file is renamed aside; then the new file is moved into place. Failures leave:
//   * the temporary file not written, or the damaged file not renamed: the old file as it was;
//   * the new file not moved into place: the damaged file renamed back, as it was; where that
//     rename fails, a copy of the new file in its place (the damaged one stays aside); where
//     that fails too, the set-aside file and the temporary file, which holds the run's list.
//     Only then is there no file by the name.
// - A file that could not be read at the run's start (locked, no access) is read now: the run
//   began with an empty list, so the merge adds the run's entries to what the file holds and
//   removes or changes nothing of it.
// - A file that cannot be read now is never written: the save would replace content that it
//   never saw. Neither is one that another program holds open, without sharing, for longer
//   than the few tries of the move (MoveOverTarget). Either way the caller still has its list
//   and state, and a later save tries again.
// - After a save the list and the state hold what was written (the others' changes included),
//   so that a program that goes on running measures its next changes against it.
//
// None of these functions throws for an I/O failure; they answer with a LineListResult.
#include "util/LineListMerge.h"
#include "util/FileLineList.h"
#include "util/LineListLayout.h"
#include "win/StringList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum class LineListResult {
    Ok,
    // The file (or its folder) does not exist: the list is empty and the encoding ANSI, which
    // is also what a first write should use.
    NotFound,
    // The file is larger than MaxLineListFileSize and was not read.
    TooLarge,
    // The file exists but could not be opened or read (locked, no access, a folder, ...).
    ReadFailed,
    // The file was read, but its text stopped before its end (a NUL, or the dangling last byte
    // of UTF-16): the lines hold what came before. Writing it back would drop the rest.
    Cut,
    // The new content could not be written or put in place, or the save would have replaced
    // content that it cannot read; the old file is unchanged (for a damaged one set aside, see
    // Saving above).
    WriteFailed,
};

// No line list that the programs keep comes anywhere near this; a bigger file is not one of
// ours, and reading it would only tie up memory.
constexpr uint64_t MaxLineListFileSize = 64ull * 1024 * 1024;

// Whether the text survives the way through the system's ANSI code page unchanged: no
// character becomes the code page's default character and none a best-fit look-alike.
bool FitsAnsiCodePage(const std::wstring& text);
// The encoding in which a list found in the encoding given is written: that one, except that a
// list found in ANSI with an entry that does not fit the code page is written in UTF-8.
TextEncoding EncodingForWriting(const TStrings& lines, TextEncoding found);

// Decodes the bytes of a line-list file into lines (the list is replaced) and tells the
// encoding that they were found in.
TextEncoding DecodeLineList(const std::string& bytes, TStrings& lines);
// The bytes of a line-list file holding the lines in the encoding, mark included.
std::string EncodeLineList(const TStrings& lines, TextEncoding encoding);

// Reads the file into lines (the list is replaced) and its encoding. Unless the result is Ok or
// Cut, the list is empty and the encoding is Ansi. A caller that got TooLarge, ReadFailed or Cut
// must not simply write the file back later: it would replace content that it never saw
// (SaveLineListFile keeps it).
LineListResult ReadLineListFile(const std::wstring& path, TStrings& lines, TextEncoding& encoding);
// Replaces the file with the lines, in the encoding it was found in as far as that holds them
// (EncodingForWriting; see Writing above). Ok or WriteFailed.
LineListResult WriteLineListFile(const std::wstring& path, const TStrings& lines, TextEncoding encoding);

// Whether the bytes of a line-list file come back unchanged when its text (after the mark, up
// to a NUL) is decoded and encoded again: in UTF-8 with that mark, in ansiCodePage without a
// mark. UTF-16 always does (each code unit is kept as it is).
bool LineListBytesRoundTrip(const std::string& bytes, unsigned int ansiCodePage);

// What a program learnt from reading a line-list file, for saving it.
struct LineListFileState {
    TextEncoding Encoding = TextEncoding::Ansi;
    // How the read went; a file not read, or not whole, is kept by the save (see Saving above).
    LineListResult Read = LineListResult::NotFound;
    // The file's bytes as read, or as last saved: their lines are the base against which the
    // run's changes are found. Shared with a TFileLineList read from them: a long history is
    // held once, as bytes. Null when nothing was read.
    std::shared_ptr<const std::string> Base;
};

// The lines of the base.
std::vector<std::wstring> BaseLines(const LineListFileState& state);

// Reads the file into lines (ReadLineListFile) and fills the state for the save.
LineListResult LoadLineListFile(const std::wstring& path, TStrings& lines, LineListFileState& state);
// The same into a list that decodes each line when it is first asked for.
LineListResult LoadLineListFile(const std::wstring& path, TFileLineList& lines, LineListFileState& state);
// Saves the lines, merged with the file as it is now (see Saving above); key tells which lines
// are the same entry. Ok, after which lines and state hold what was written (objects attached
// to the lines are dropped), or WriteFailed, with lines and state as they were.
LineListResult SaveLineListFile(const std::wstring& path, TStrings& lines, LineListFileState& state,
                                LineKey key = WholeLineKey);

// Called by the writes after the temporary file has been written, flushed and closed, just
// before it replaces the target. Null in the programs; a test sets it to interrupt the write at
// that point: returning false makes the write fail as a failed move would.
extern bool (*LineListBeforeReplace)(const std::wstring& temporaryPath);
// Called by the save before it renames a damaged file: aside (from the list file to the free
// name), and back (when the new file could not take its place). Null in the programs; returning
// false makes that rename fail.
extern bool (*LineListBeforeSetAside)(const std::wstring& from, const std::wstring& to);
