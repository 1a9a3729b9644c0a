// What a shortcut file starts, read from its bytes: links made by the shell, and links built
// here field by field for each way a link can name its target.
#include "util/ShortcutTarget.h"

#include "support/TestSupport.h"
#include "util/ByteFields.h"
#include "win/Component.h"

#include <gtest/gtest.h>

#include <objbase.h>
#include <shlobj.h>

namespace {

// A link built from its parts, as the format lays them out.
struct LinkParts {
    // Set by the caller and not derived from the parts: the cases pair 0x1 with IdList, 0x2 with
    // LinkInfo and 0x200 with an environment block. A flag without its part is a case of its own.
    std::uint32_t Flags = 0;
    std::string IdList;     // with its end
    std::string LinkInfo;   // whole, its size first
    std::string Texts;
    std::string Extra;      // the blocks, without the end
};

// Joins the parts in the fixed order of the format without checking them against the flags, so
// that a test can also build links that contradict themselves.
std::string Build(const LinkParts& parts)
{
    std::string link;
    PutU32(link, 0x4C);
    const unsigned char linkClass[16] = {0x01, 0x14, 0x02, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
    link.append(reinterpret_cast<const char*>(linkClass), 16);
    PutU32(link, parts.Flags);
    // Size, class and flags take 4 + 16 + 4 = 24 bytes; zeros fill the header up to its 76.
    link.append(0x4C - 24, '\0');
    if (!parts.IdList.empty()) {
        // The size in front counts the list with its end mark, but not these two bytes themselves.
        PutU16(link, static_cast<std::uint16_t>(parts.IdList.size()));
        link += parts.IdList;
    }
    link += parts.LinkInfo;
    link += parts.Texts;
    link += parts.Extra;
    // A block size of zero ends the extra blocks, so it is written even when there are none.
    PutU32(link, 0);
    return link;
}

// Gives two bytes for each character and two zero bytes at the end; a caller that needs the bare
// characters has to cut the end off.
std::string Wide(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text) PutU16(out, static_cast<std::uint16_t>(c));
    PutU16(out, 0);
    return out;
}

// Link info with a local base path and suffix, in ANSI, and in UTF-16 too when wide is set.
std::string LinkInfo(const std::string& base, const std::string& suffix, bool wide)
{
    // Seven fields of four bytes make 28 (0x1C); the two offsets of the UTF-16 texts make it 36
    // (0x24).
    const std::uint32_t headerSize = wide ? 0x24 : 0x1C;
    std::string strings, volume(16, '\0');
    volume[0] = 16;  // the volume's description: its size, nothing else
    const std::uint32_t volumeAt = headerSize;
    const std::uint32_t baseAt = volumeAt + static_cast<std::uint32_t>(volume.size());
    strings = volume + base + '\0';
    const std::uint32_t suffixAt = headerSize + static_cast<std::uint32_t>(strings.size());
    strings += suffix + '\0';
    std::uint32_t baseAtWide = 0, suffixAtWide = 0;
    if (wide) {
        baseAtWide = headerSize + static_cast<std::uint32_t>(strings.size());
        // The extra letter is in the UTF-16 base only, so the path read tells which of the two
        // copies was used. Widening char by char holds for ASCII texts only.
        strings += Wide(std::wstring(base.begin(), base.end()) + L"\u00DF");
        suffixAtWide = headerSize + static_cast<std::uint32_t>(strings.size());
        strings += Wide(std::wstring(suffix.begin(), suffix.end()));
    }
    std::string info;
    PutU32(info, headerSize + static_cast<std::uint32_t>(strings.size()));
    PutU32(info, headerSize);
    PutU32(info, 1);  // the volume and the local base path are there
    PutU32(info, volumeAt);
    PutU32(info, baseAt);
    // These links have no network part, so its offset stays zero.
    PutU32(info, 0);
    PutU32(info, suffixAt);
    if (wide) {
        PutU32(info, baseAtWide);
        PutU32(info, suffixAtWide);
    }
    return info + strings;
}

// The block has a fixed size: 4 + 4 + 260 + 520 = 788 bytes, which is 0x314. Both texts are padded
// with zeros to their full fields, so a target must stay below 260 characters to keep its closing
// zero; it must be ASCII for the narrow copy.
std::string EnvironmentBlock(const std::wstring& target)
{
    std::string block;
    PutU32(block, 0x314);
    PutU32(block, 0xA0000001);
    std::string ansi(target.begin(), target.end());
    ansi.resize(260, '\0');
    std::string wide = Wide(target);
    wide.resize(520, '\0');
    return block + ansi + wide;
}

// An item ID list of one made-up item.
std::string OneItem()
{
    std::string list;
    // The item's size counts its own two bytes and the four that follow. The zero size after it
    // ends the list, which is 8 bytes long in all.
    PutU16(list, 6);
    list += "ab\x01\x02";
    PutU16(list, 0);
    return list;
}

// The environment block wins over the local path, and the item ID list is given only where there
// is no path: the expandable case holds a list too, yet expects an empty one.
TEST(ShortcutTarget, ALinkNamesItsTargetByTheFirstWayItHolds)
{
    std::string texts;
    // The count is in characters and no zero follows them, so the 8 bytes from Wide are cut to 6.
    // A reader has to step over 2 + 6 bytes to find the extra blocks.
    PutU16(texts, 3);
    texts += Wide(L"abc").substr(0, 6);  // the arguments, three characters
    struct Case {
        const char* What;
        LinkParts Parts;
        std::wstring Path;
        bool Expandable;
        std::string IdList;
    } cases[] = {
        {"local path, ANSI", {0x2, "", LinkInfo("C:\\Tools\\", "", false), "", ""}, L"C:\\Tools\\", false, ""},
        {"base and suffix", {0x2, "", LinkInfo("C:\\", "a\\b.exe", false), "", ""}, L"C:\\a\\b.exe", false, ""},
        {"base without backslash", {0x2, "", LinkInfo("C:\\x", "b.exe", false), "", ""}, L"C:\\x\\b.exe", false, ""},
        {"local path in UTF-16 over ANSI", {0x2, "", LinkInfo("C:\\Tools\\", "t.exe", true), "", ""},
         L"C:\\Tools\\\u00DF\\t.exe", false, ""},
        {"expandable path over the local one, past the texts",
         {0x1 | 0x2 | 0x20 | 0x80 | 0x200, OneItem(), LinkInfo("C:\\", "other.exe", false), texts,
          EnvironmentBlock(L"%windir%\\system32\\cmd.exe")},
         L"%windir%\\system32\\cmd.exe", true, ""},
        {"expandable flag without its block", {0x2 | 0x200, "", LinkInfo("C:\\", "a.exe", false), "", ""},
         L"C:\\a.exe", false, ""},
        {"item ID list alone", {0x1, OneItem(), "", "", ""}, L"", false, OneItem()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TShortcutTarget target;
        ASSERT_TRUE(ReadShortcutTarget(Build(c.Parts), target));
        EXPECT_EQ(target.Path, c.Path);
        EXPECT_EQ(target.Expandable, c.Expandable);
        EXPECT_EQ(target.IdList, c.IdList);
    }
}

TEST(ShortcutTarget, WhatIsNoLinkOrIsCutShortNamesNothingAndIsNeverReadPastItsEnd)
{
    TShortcutTarget target;
    EXPECT_FALSE(ReadShortcutTarget("", target));
    EXPECT_FALSE(ReadShortcutTarget(std::string(200, 'x'), target));
    std::string otherClass = Build({0x2, "", LinkInfo("C:\\", "a.exe", false), "", ""});
    // The first four bytes are the header's size, so this changes the second byte of the class.
    otherClass[5] ^= 1;
    EXPECT_FALSE(ReadShortcutTarget(otherClass, target));
    EXPECT_FALSE(ReadShortcutTarget(Build({0, "", "", "", ""}), target)) << "a link that names nothing";
    std::string badItems = OneItem();
    // The closing size becomes 0x0100, an item of 256 bytes in a list that holds only 8.
    badItems.back() = 1;  // no end
    EXPECT_FALSE(ReadShortcutTarget(Build({0x1, badItems, "", "", ""}), target));
    // Every shorter piece of a whole link: nothing, or the path it names (an extra block cut off).
    const std::string whole = Build({0x1 | 0x2 | 0x200, OneItem(), LinkInfo("C:\\", "a.exe", true), "",
                                     EnvironmentBlock(L"%x%\\y.exe")});
    // A cut in the environment block may still leave the local path, and an earlier one the item
    // list. What counts is that a successful read gives one of these whole, never half a path.
    for (size_t length = 0; length < whole.size(); ++length) {
        TShortcutTarget cut;
        if (!ReadShortcutTarget(whole.substr(0, length), cut)) continue;
        EXPECT_TRUE(cut.Path == L"C:\\\u00DF\\a.exe" || cut.Path == L"%x%\\y.exe" || cut.IdList == OneItem())
            << length;
    }
}

TEST(ShortcutTarget, ALinkThatTheShellMadeNamesItsTarget)
{
    orbtest::ScratchFolder folder;
    const std::wstring target = folder.File(L"Zq Ziel.exe");
    orbtest::WriteFileBytes(target, "MZ");
    const std::wstring linkPath = folder.File(L"Zq Ziel.lnk");
    // COM has to be initialized on this thread before the shell's link object can be created.
    CoInitialize(nullptr);
    IShellLinkW* link = nullptr;
    ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                           reinterpret_cast<void**>(&link))));
    link->SetPath(target.c_str());
    link->SetArguments(L"-a b");
    IPersistFile* file = nullptr;
    ASSERT_TRUE(SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))));
    EXPECT_TRUE(SUCCEEDED(file->Save(linkPath.c_str(), TRUE)));
    file->Release();
    link->Release();

    TShortcutTarget read;
    ASSERT_TRUE(ReadShortcutTarget(orbtest::ReadFileBytes(linkPath), read));
    std::wstring path = read.Path;
    // A link may hold its target as an item ID list alone; the shell then turns that into a path.
    // It walks the list up to the zero size, so IdList must include its end.
    if (path.empty()) {
        wchar_t buffer[MAX_PATH] = {};
        ASSERT_TRUE(SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(read.IdList.data()), buffer));
        path = buffer;
    }
    EXPECT_TRUE(SameText(path, target)) << std::string(path.begin(), path.end());
}

}  // namespace
