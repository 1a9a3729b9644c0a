// The icon cache's rules: what a file holds and gives back, the days an entry is kept, the
// bounds of a file, the files that are ignored whole, and the file replaced in one step.
#include "util/AtomicFile.h"
#include "util/IconCache.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace orbtest;

namespace {

constexpr int Side = 4;  // small pictures keep the cases readable; the rules do not depend on it
// A fixed day number on the scale of DayOfFileTime, so that no result hangs on the clock. It is
// large enough that Today - 400, the oldest day used below, does not wrap below zero.
constexpr std::uint32_t Today = 150000;

// Each pixel is the seed times an odd constant plus its index, modulo 2^32. An odd factor maps
// different seeds to different first pixels, so two pictures of one size are equal only if their
// seeds are; the cases on shared pictures rely on that.
TIconPixels Picture(std::uint32_t seed, int side = Side)
{
    TIconPixels pixels(static_cast<size_t>(side) * side);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = seed * 2654435761u + static_cast<std::uint32_t>(i);
    return pixels;
}

// Reads four bytes, lowest first: 03 00 00 00 gives 3. The caller must see to it that at + 4 does
// not pass the end.
std::uint32_t U32At(const std::string& bytes, size_t at)
{
    std::uint32_t v = 0;
    // The step through unsigned char matters where char is signed: a byte 0xFF would otherwise
    // widen to 0xFFFFFFFF and set every higher bit of the result.
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return v;
}

// The counterpart of U32At, lowest byte first. It overwrites in place and leaves the length alone,
// so the offsets of everything behind it stay valid.
void SetU32At(std::string& bytes, size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The check sum made right again after a change, so that the change itself is judged.
void Reseal(std::string& bytes) { SetU32At(bytes, 12, Crc32(bytes.data() + 16, bytes.size() - 16)); }

// A cache of three entries, two of which look alike, with paths outside any code page.
TIconCache Sample()
{
    TIconCache cache(Side, Side);
    cache.Put(L"C:\\Programme\\Men\u00FC\\Editor.lnk", {1234, 0x01D9000000000001ull}, Picture(1), Today);
    cache.Put(L"C:\\\u65E5\u672C\\\U0001F600 Spiel.lnk", {0, 0}, Picture(1), Today - 3);
    // Both halves of the stamp at their largest value show that all 64 bits of each survive the
    // file.
    cache.Put(L"D:\\Werkzeuge", {UINT64_MAX, UINT64_MAX}, Picture(2), Today);
    return cache;
}

TEST(IconCache, GivesBackEachPictureForItsPathAndStampOnly)
{
    const TIconCache written = Sample();
    const std::string bytes = written.Encode(Today);
    EXPECT_EQ(bytes.substr(0, 8), "ORBICONS");
    EXPECT_EQ(U32At(bytes, 8), IconCacheVersion);
    // The header keeps the number of pictures at offset 20 and the number of entries at 24. Sample
    // puts Picture(1) under two paths and Picture(2) under one, hence 2 and 3.
    EXPECT_EQ(U32At(bytes, 20), 2u) << "entries that look alike share one picture";
    EXPECT_EQ(U32At(bytes, 24), 3u);

    TIconCache read(Side, Side);
    ASSERT_EQ(read.Decode(bytes), IconCacheRead::Ok);
    // Filling a cache from a file does not count as a change; the tests below use this to start
    // from an unchanged cache.
    EXPECT_FALSE(read.Changed());
    const TIconPixels one = Picture(1), two = Picture(2);
    const struct {
        const wchar_t* Key;
        TIconStamp Stamp;
        const TIconPixels* Expected;
    } cases[] = {
        {L"C:\\Programme\\Men\u00FC\\Editor.lnk", {1234, 0x01D9000000000001ull}, &one},
        {L"C:\\\u65E5\u672C\\\U0001F600 Spiel.lnk", {0, 0}, &one},
        {L"D:\\Werkzeuge", {UINT64_MAX, UINT64_MAX}, &two},
        // The same paths for a file that changed since, or in another letter case, give nothing.
        {L"C:\\Programme\\Men\u00FC\\Editor.lnk", {1235, 0x01D9000000000001ull}, nullptr},
        {L"C:\\Programme\\Men\u00FC\\Editor.lnk", {1234, 0x01D9000000000002ull}, nullptr},
        {L"c:\\programme\\men\u00FC\\editor.lnk", {1234, 0x01D9000000000001ull}, nullptr},
        {L"D:\\Werkzeuge\\", {UINT64_MAX, UINT64_MAX}, nullptr},
    };
    for (const auto& c : cases) {
        // Narrowing unit by unit garbles letters outside ASCII, but the text serves only as a
        // label in a failure message.
        SCOPED_TRACE(std::string(c.Key, c.Key + wcslen(c.Key)));
        // A hit needs the exact path and both halves of the stamp. A size of 1235 instead of 1234,
        // a lower-case path or a trailing backslash is each enough for null.
        const TIconPixels* found = read.Find(c.Key, c.Stamp);
        if (!c.Expected) {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(*found, *c.Expected);
    }
    // Whatever the file now, the last picture of a path is there to be drawn until checked.
    ASSERT_NE(read.FindAny(L"C:\\Programme\\Men\u00FC\\Editor.lnk"), nullptr);
    EXPECT_EQ(*read.FindAny(L"C:\\Programme\\Men\u00FC\\Editor.lnk"), one);
    EXPECT_EQ(read.FindAny(L"D:\\Werkzeuge\\"), nullptr);
    // The day an entry was last drawn travels with it; encoding on a later day does not renew it.
    EXPECT_EQ(read.DrawnDay(L"C:\\\u65E5\u672C\\\U0001F600 Spiel.lnk"), Today - 3);
    // Read and written again, the file is the same to the byte.
    EXPECT_EQ(read.Encode(Today), bytes);
}

TEST(IconCache, PutAndTouchMarkTheCacheChangedOnlyWhenSomethingIsNew)
{
    TIconCache cache = Sample();
    TIconCache read(Side, Side);
    ASSERT_EQ(read.Decode(cache.Encode(Today)), IconCacheRead::Ok);
    const std::wstring key = L"D:\\Werkzeuge";
    const TIconStamp stamp{UINT64_MAX, UINT64_MAX};
    struct Step {
        const char* What;
        std::function<void(TIconCache&)> Act;
        bool Changes;
    };
    // Each step runs on its own freshly decoded cache, so none sees the effect of another. The key
    // already holds Picture(2) with this stamp, drawn Today: repeating any of that is no change,
    // while a new day, picture or stamp is one, even if the other values stay the same.
    const Step steps[] = {
        {"the same again", [&](TIconCache& c) { c.Put(key, stamp, Picture(2), Today); }, false},
        {"drawn again today", [&](TIconCache& c) { c.Touch(key, Today); }, false},
        {"a path never drawn touched", [&](TIconCache& c) { c.Touch(L"X:\\nie", Today + 1); }, false},
        {"a picture of the wrong size", [&](TIconCache& c) { c.Put(L"X:\\neu", stamp, Picture(3, Side + 1), Today); },
         false},
        {"drawn the next day", [&](TIconCache& c) { c.Touch(key, Today + 1); }, true},
        {"another picture", [&](TIconCache& c) { c.Put(key, stamp, Picture(3), Today); }, true},
        {"the file changed", [&](TIconCache& c) { c.Put(key, {1, 2}, Picture(2), Today); }, true},
        {"a new path", [&](TIconCache& c) { c.Put(L"X:\\neu", stamp, Picture(2), Today); }, true},
        {"a path forgotten", [&](TIconCache& c) { c.Forget(key); }, true},
        {"a path never drawn forgotten", [&](TIconCache& c) { c.Forget(L"X:\\nie"); }, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.What);
        // Decoded rather than copied from Sample, because Changed has to be false before the step
        // acts.
        TIconCache c(Side, Side);
        ASSERT_EQ(c.Decode(cache.Encode(Today)), IconCacheRead::Ok);
        step.Act(c);
        EXPECT_EQ(c.Changed(), step.Changes);
    }
    // A picture whose pixel count does not fit the cache is refused: the path stays unknown and
    // the count does not grow.
    read.Put(L"X:\\neu", stamp, Picture(3, Side + 1), Today);
    EXPECT_EQ(read.Find(L"X:\\neu", stamp), nullptr);
    read.Forget(key);
    EXPECT_EQ(read.Find(key, stamp), nullptr);
    // Three entries from Sample, less the forgotten one; the refused picture added none.
    EXPECT_EQ(read.Count(), 2u);
}

TEST(IconCache, TakesFromAnotherCacheOnlyTheEntriesItLacks)
{
    TIconCache mine(Side, Side);
    ASSERT_EQ(mine.Decode(Sample().Encode(Today)), IconCacheRead::Ok);
    TIconCache other(Side, Side);
    // This entry has a newer day, another stamp and another picture, and still must not displace
    // the one already there: the path alone decides what is missing.
    other.Put(L"D:\\Werkzeuge", {1, 1}, Picture(7), Today + 1);  // a key both have
    other.Put(L"E:\\Neu.lnk", {5, 6}, Picture(8), Today - 9);
    mine.TakeMissing(other);
    EXPECT_TRUE(mine.Changed());
    EXPECT_EQ(mine.Count(), 4u);
    ASSERT_NE(mine.Find(L"D:\\Werkzeuge", {UINT64_MAX, UINT64_MAX}), nullptr) << "its own entry was replaced";
    EXPECT_EQ(*mine.Find(L"D:\\Werkzeuge", {UINT64_MAX, UINT64_MAX}), Picture(2));
    ASSERT_NE(mine.Find(L"E:\\Neu.lnk", {5, 6}), nullptr);
    EXPECT_EQ(*mine.Find(L"E:\\Neu.lnk", {5, 6}), Picture(8));
    // A taken entry keeps the day it was drawn in the other cache, so being taken over does not
    // lengthen its life.
    EXPECT_EQ(mine.DrawnDay(L"E:\\Neu.lnk"), Today - 9);

    // Nothing new, or pictures of another size: nothing taken, nothing changed.
    TIconCache again(Side, Side), otherSize(Side + 1, Side + 1);
    // Passing through a file gives the same four entries with Changed false, so that any change
    // seen below comes from TakeMissing.
    ASSERT_EQ(again.Decode(mine.Encode(Today)), IconCacheRead::Ok);
    otherSize.Put(L"F:\\Anders.lnk", {1, 2}, Picture(9, Side + 1), Today);
    again.TakeMissing(mine);
    again.TakeMissing(otherSize);
    EXPECT_FALSE(again.Changed());
    EXPECT_EQ(again.Count(), 4u);
}

TEST(IconCache, KeepsEntriesDrawnWithinSixtyDays)
{
    const struct {
        std::uint32_t Day;
        bool Kept;
    } cases[] = {
        {Today, true},
        {Today - 1, true},
        {Today - (IconCacheKeepDays - 1), true},
        {Today - IconCacheKeepDays, false},
        {Today - 400, false},
        {Today + 2, true},  // the clock went back since
    };
    // Put accepts entries of any age; the old ones fall away when the cache is encoded. An entry
    // is kept while its age is below IconCacheKeepDays, so an age of exactly that many days is
    // already too old, and a day ahead of Today counts as fresh.
    TIconCache cache(Side, Side);
    for (size_t i = 0; i < std::size(cases); ++i)
        cache.Put(L"C:\\e" + std::to_wstring(i), {i, i}, Picture(static_cast<std::uint32_t>(i)), cases[i].Day);
    TIconCache read(Side, Side);
    ASSERT_EQ(read.Decode(cache.Encode(Today)), IconCacheRead::Ok);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].Day);
        EXPECT_EQ(read.Find(L"C:\\e" + std::to_wstring(i), {i, i}) != nullptr, cases[i].Kept);
    }
    // Each of the six cases has a picture of its own and two are too old, which leaves four
    // pictures in the file.
    EXPECT_EQ(U32At(cache.Encode(Today), 20), 4u) << "the pictures of dropped entries go with them";
}

TEST(IconCache, AFullCacheKeepsTheMostRecentlyDrawnEntries)
{
    // By number of entries: the ten drawn longest ago go.
    {
        // One-pixel pictures that are all alike are stored once, so the bound on entries is
        // reached here and not the one on file size.
        TIconCache cache(1, 1);
        const size_t total = MaxIconCacheEntries + 10;
        // The ages run from 0 to 49 days over and over, so the order of drawing differs from the
        // order of Put, and which entries go must follow from the day.
        for (size_t i = 0; i < total; ++i)
            cache.Put(L"C:\\" + std::to_wstring(i), {}, TIconPixels{0xFF000000u}, Today - static_cast<std::uint32_t>(i % 50));
        TIconCache read(1, 1);
        ASSERT_EQ(read.Decode(cache.Encode(Today)), IconCacheRead::Ok);
        EXPECT_EQ(read.Count(), MaxIconCacheEntries);
        size_t oldKept = 0, newestKept = 0;
        for (size_t i = 0; i < total; ++i) {
            const bool kept = read.Find(L"C:\\" + std::to_wstring(i), {}) != nullptr;
            if (i % 50 == 49 && kept) ++oldKept;
            if (i % 50 == 0 && kept) ++newestKept;
        }
        // With a total of 1010, for example, 20 entries are 49 days old (49, 99 up to 999) and 10
        // of them are kept.
        EXPECT_EQ(oldKept, total / 50 - 10);  // of those drawn 49 days ago, ten did not fit
        // The same total has 21 entries drawn today (0, 50 up to 1000). The extra one holds only
        // while the total is no multiple of 50, which a new value of MaxIconCacheEntries could
        // upset.
        EXPECT_EQ(newestKept, total / 50 + 1);
    }
    // By size: big pictures that all differ stop at the file's bound, the newest kept.
    {
        TIconCache cache(256, 256);
        // Each picture takes 256 * 256 * 4 = 262,144 bytes, so all 40 would need over 10 million.
        // Entry i was drawn i days ago, which makes a smaller number a newer entry.
        for (std::uint32_t i = 0; i < 40; ++i) cache.Put(L"C:\\" + std::to_wstring(i), {}, Picture(i, 256), Today - i);
        const std::string bytes = cache.Encode(Today);
        EXPECT_LE(bytes.size(), MaxIconCacheFileSize);
        // One more picture with its entry would have gone past the bound. An entry here takes at
        // most 2 + 5 * 2 + 24 = 36 bytes, so 60 leaves some room.
        EXPECT_GT(bytes.size() + 256 * 256 * 4 + 60, MaxIconCacheFileSize) << "filled up to the bound";
        TIconCache read(256, 256);
        ASSERT_EQ(read.Decode(bytes), IconCacheRead::Ok);
        ASSERT_GT(read.Count(), 0u);
        // The kept entries must be the newest without a gap: if five fit, 0 to 4 are found and 5
        // to 39 are not.
        for (std::uint32_t i = 0; i < 40; ++i)
            EXPECT_EQ(read.Find(L"C:\\" + std::to_wstring(i), {}) != nullptr, i < read.Count()) << i;
    }
}

TEST(IconCache, AFileThatIsNotAWholeCacheOfThisSizeIsIgnoredWhole)
{
    const std::string good = Sample().Encode(Today);
    // The header takes 28 bytes and each of the two pictures 64, so the entries begin at 156. The
    // cases below cut and patch at these offsets and must move with the format.
    const size_t pictures = 28, entries = pictures + 2 * Side * Side * 4;
    struct Case {
        const char* What;
        std::function<std::string()> Bytes;
        IconCacheRead Result;
    };
    // Without the magic a file is Foreign; with it, a fault makes it Damaged. Cases that patch
    // bytes from offset 16 on call Reseal, or the check sum would reject them before the rule in
    // question is reached; the two that change a pixel or a stamp leave it out to test the sum
    // itself. The version lies before the summed part and needs no Reseal.
    const Case cases[] = {
        {"empty", [] { return std::string(); }, IconCacheRead::Foreign},
        {"a program", [] { return std::string("MZ\x90\0\x03\0\0\0\x04\0\0\0\xFF\xFF\0\0", 16); }, IconCacheRead::Foreign},
        {"a line list", [] { return std::string("Editor\tC:\\editor.exe\r\n"); }, IconCacheRead::Foreign},
        {"the magic alone", [] { return std::string("ORBICONS"); }, IconCacheRead::Damaged},
        {"cut in the header", [&] { return good.substr(0, 27); }, IconCacheRead::Damaged},
        {"cut in the pictures", [&] { return good.substr(0, pictures + 9); }, IconCacheRead::Damaged},
        {"cut in an entry", [&] { return good.substr(0, entries + 7); }, IconCacheRead::Damaged},
        {"the last byte missing", [&] { return good.substr(0, good.size() - 1); }, IconCacheRead::Damaged},
        {"cut, check sum made right", [&] { std::string b = good.substr(0, good.size() - 1); Reseal(b); return b; },
         IconCacheRead::Damaged},
        {"a byte too many, check sum made right", [&] { std::string b = good + '\0'; Reseal(b); return b; },
         IconCacheRead::Damaged},
        {"a pixel changed", [&] { std::string b = good; b[pictures + 5] ^= 0x10; return b; }, IconCacheRead::Damaged},
        {"a stamp changed", [&] { std::string b = good; b[b.size() - 12] ^= 0x01; return b; }, IconCacheRead::Damaged},
        {"the next version", [&] { std::string b = good; SetU32At(b, 8, IconCacheVersion + 1); return b; },
         IconCacheRead::OtherVersion},
        {"larger pictures", [&] { std::string b = good; b[16] = 24; b[18] = 24; Reseal(b); return b; },
         IconCacheRead::OtherIconSize},
        {"pictures of no size", [&] { std::string b = good; b[16] = 0; Reseal(b); return b; }, IconCacheRead::Damaged},
        {"more pictures than entries", [&] { std::string b = good; SetU32At(b, 20, 4); Reseal(b); return b; },
         IconCacheRead::Damaged},
        {"more entries than a cache holds",
         [&] { std::string b = good; SetU32At(b, 24, MaxIconCacheEntries + 1); Reseal(b); return b; },
         IconCacheRead::Damaged},
        {"a picture number out of range",
         [&] { std::string b = good; SetU32At(b, b.size() - 4, 2); Reseal(b); return b; }, IconCacheRead::Damaged},
        {"a path of no length",
         [&] { std::string b = good; b[entries] = 0; b[entries + 1] = 0; Reseal(b); return b; }, IconCacheRead::Damaged},
        {"a path longer than the rest",
         [&] { std::string b = good; b[entries] = '\xFF'; b[entries + 1] = '\x7F'; Reseal(b); return b; },
         IconCacheRead::Damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // The cache starts with three entries, so the checks below show that a failed Decode also
        // empties it and leaves nothing of the old content.
        TIconCache cache = Sample();
        EXPECT_EQ(cache.Decode(c.Bytes()), c.Result);
        EXPECT_EQ(cache.Count(), 0u);
        EXPECT_EQ(cache.Find(L"D:\\Werkzeuge", {UINT64_MAX, UINT64_MAX}), nullptr);
    }
    // A path named twice: two entries of one length, the second renamed to the first.
    TIconCache twins(Side, Side);
    twins.Put(L"C:\\a", {}, Picture(1), Today);
    twins.Put(L"C:\\b", {}, Picture(1), Today);
    std::string b = twins.Encode(Today);
    // The picture ends at 28 + 64 = 92, where the first entry begins. An entry is a length of 2
    // bytes, the path with 2 bytes a unit, and 24 bytes of stamp, day and picture number: 2 + 8 +
    // 24 = 34, so the second begins at 126.
    const size_t first = 28 + Side * Side * 4, second = first + 2 + 4 * 2 + 24;  // one picture; "C:\a" is 4 units
    // Guards the arithmetic above: should the layout change, the test stops here instead of
    // patching some other byte.
    ASSERT_EQ(b[second + 2 + 3 * 2], 'b');
    b[second + 2 + 3 * 2] = b[first + 2 + 3 * 2];
    Reseal(b);
    TIconCache read(Side, Side);
    EXPECT_EQ(read.Decode(b), IconCacheRead::Damaged);
    EXPECT_EQ(read.Count(), 0u);
}

TEST(IconCacheFile, IsReadAndReplacedWholeUnderAnyName)
{
    ScratchFolder scratch;
    const std::wstring folder = scratch.File(L"Daten \u65E5\u672C\\");
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    const std::wstring path = folder + L"icons.dat";
    TIconCache cache(Side, Side);
    // A file that is not there has a result of its own, apart from one that is there but unusable.
    EXPECT_EQ(ReadIconCacheFile(path, cache), IconCacheRead::NotFound);

    ASSERT_TRUE(WriteIconCacheFile(path, Sample(), Today));
    EXPECT_EQ(ReadFileBytes(path), Sample().Encode(Today));
    ASSERT_EQ(ReadIconCacheFile(path, cache), IconCacheRead::Ok);
    EXPECT_EQ(cache.Count(), 3u);

    // Too large to be a cache: not read, whatever it begins with.
    {
        std::string big = Sample().Encode(Today);
        // The start remains a valid cache and zero bytes fill it up to one byte past the bound, so
        // size alone is the reason for the refusal.
        big.resize(MaxIconCacheFileSize + 1);
        WriteFileBytes(path, big);
        EXPECT_EQ(ReadIconCacheFile(path, cache), IconCacheRead::TooLarge);
        // The three entries read before are gone: a refused file empties the cache here too.
        EXPECT_EQ(cache.Count(), 0u);
    }
    // A write-protected file is left as it is.
    WriteFileBytes(path, "foreign");
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(WriteIconCacheFile(path, Sample(), Today));
    EXPECT_EQ(ReadFileBytes(path), "foreign");
    // Windows does not delete a read-only file, so the attribute is taken off before the scratch
    // folder goes out of scope.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Another program's whole write, made while this one is about to put its file in place.
std::wstring TargetOfOther;
std::string BytesOfOther;
// Runs inside the write under test and gets its target and content through the two variables
// above; the path passed in is not used.
bool OtherWrites(const std::wstring&)
{
    // The hook is taken out first, because the write below goes through the same function and
    // would otherwise call it again without end.
    AtomicFileBeforeReplace = nullptr;
    const bool written = ReplaceFileAtomically(TargetOfOther, BytesOfOther);
    return written;
}

TEST(IconCacheFile, TwoWritersAtOnceLeaveOneWholeFile)
{
    ScratchFolder scratch;
    const std::wstring path = scratch.File(L"icons.dat");
    TIconCache mine = Sample(), theirs(Side, Side);
    theirs.Put(L"E:\\Andere.lnk", {7, 7}, Picture(9), Today);
    TargetOfOther = path;
    BytesOfOther = theirs.Encode(Today);
    // The order is then: this cache's bytes are made ready, the hook puts the other file in place,
    // and this cache's file replaces it.
    AtomicFileBeforeReplace = OtherWrites;
    const bool written = WriteIconCacheFile(path, mine, Today);
    // Cleared here as well, in case the write never reached the hook; later tests would otherwise
    // inherit it.
    AtomicFileBeforeReplace = nullptr;
    ASSERT_TRUE(written);
    // The last move wins, and what it moved is a whole file; no temporary file is left.
    TIconCache read(Side, Side);
    ASSERT_EQ(ReadIconCacheFile(path, read), IconCacheRead::Ok);
    EXPECT_EQ(ReadFileBytes(path), mine.Encode(Today));
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((scratch.Path() + L"*.tmp").c_str(), &entry);
    // FindFirstFileW returns this value when nothing matches, so here it means that neither writer
    // left a temporary file.
    EXPECT_EQ(find, INVALID_HANDLE_VALUE);
    if (find != INVALID_HANDLE_VALUE) FindClose(find);
}

TEST(IconCache, DaysCountFrom1601)
{
    EXPECT_EQ(DayOfFileTime(0), 0u);
    // A day has 24 * 3600 * 10,000,000 = 864,000,000,000 units of 100 nanoseconds. One unit less
    // still belongs to day 0, since the division rounds down.
    EXPECT_EQ(DayOfFileTime(864000000000ull - 1), 0u);
    EXPECT_EQ(DayOfFileTime(864000000000ull), 1u);
    // 2024-01-01 is day 154,497 of the count.
    EXPECT_EQ(DayOfFileTime(133485408000000000ull), 154497u);
    // The one check that reads the real clock; it holds on any machine whose date is later than
    // 2024-01-01.
    EXPECT_GT(IconCacheToday(), 154497u);
}

}  // namespace
