/*
 * Checks that a string list keeps texts and attached objects paired while items move, frees the
 * objects if it owns them, and splits text at line breaks. The last test covers number parsing and
 * the messages carried by conversion and list errors.
 */
#include "win/Exceptions.h"
#include "win/StringList.h"

#include <gtest/gtest.h>

namespace {

// Tracks live instances in the caller's int, which must outlive each Counter.
struct Counter : TObject {
    explicit Counter(int& n) : Count(n) { ++Count; }
    ~Counter() override { --Count; }
    int& Count;
};

TEST(StringList, KeepsAnObjectPerItemThroughInsertMoveAndDelete)
{
    TStringList list;
    // These live on the stack, so the list must not own them.
    TObject a, b, c;
    list.AddObject(L"a", &a);
    list.AddObject(L"c", &c);
    list.Insert(1, L"b", &b);
    // Takes "a" out and puts it back at index 2: a, b, c becomes b, c, a.
    list.Move(0, 2);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list[0], L"b");
    EXPECT_EQ(list.Objects(0), &b);
    EXPECT_EQ(list[2], L"a");
    EXPECT_EQ(list.Objects(2), &a);
    EXPECT_EQ(list.IndexOfObject(&c), 1);
    list.Delete(1);
    EXPECT_EQ(list.IndexOfObject(&c), -1);
    EXPECT_EQ(list.IndexOf(L"A"), 1);  // ASCII letters match in either case
    EXPECT_THROW(list.Strings(5), EListError);
    EXPECT_THROW(list.Insert(-1, L"x"), EListError);
}

TEST(StringList, OwningListFreesItsObjects)
{
    int alive = 0;
    {
        TStringList list;
        list.OwnsObjects = true;
        list.AddObject(L"1", new Counter(alive));
        list.AddObject(L"2", new Counter(alive));
        // Deleting an item frees its object at once, 2 to 1; the list's destructor frees the
        // other.
        list.Delete(0);
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);
}

TEST(StringList, TextSplitsAtEveryLineBreakForm)
{
    TStringList list;
    // CR LF counts as one break, and the final one adds no empty fifth item.
    list.SetText(L"a\r\nb\rc\nd\r\n");
    EXPECT_EQ(list.Text(), L"a\r\nb\r\nc\r\nd\r\n");
    list.SetText(L"x\n\ny");
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list[1], L"");
}

TEST(Exceptions, ConversionAndListErrorsCarryTheirTexts)
{
    try {
        StrToInt(L"12a");
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), L"'12a' ist kein gültiger Integerwert");
    }
    EXPECT_EQ(StrToInt(L" -42 "), -42);
    EXPECT_EQ(StrToInt(L"$FF"), 255);
    // One more than the largest 32-bit int, 2147483647.
    EXPECT_THROW(StrToInt(L"2147483648"), EConvertError);
    try {
        RaiseListIndexError(5);
        FAIL() << "no error";
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), L"Listenindex außerhalb des gültigen Bereichs (5)");
    }
}

}  // namespace
