// The launcher's two shell file operations: one call each, with the one-path lists the shell
// reads, the caller's owner and flags, and success only when the shell reports neither an
// error nor an aborted operation.
#include "launcher/FolderEditing.h"
#include "support/TestSupport.h"
#include "win/SideEffects.h"

#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>

using namespace orbtest;

namespace {

struct Seen {
    HWND Owner = nullptr;
    UINT Func = 0;
    std::wstring From, To;
    bool ToNull = false;
    FILEOP_FLAGS Flags = 0;
    int Calls = 0;
};

// A list as the shell reads it: up to and including the NUL that ends it.
std::wstring ListAsRead(LPCWSTR list)
{
    const wchar_t* end = list;
    while (end[0] || end[1]) ++end;
    return std::wstring(list, end + 2);
}

struct ShellFileOperation : ::testing::Test {
    void TearDown() override { Recorded().Reset(); }
    // The shell answers with the result and the abort flag given, and what it was asked is kept.
    void Answer(int result, BOOL aborted)
    {
        seen = Seen{};
        SideEffects().FileOperationFn = [this, result, aborted](SHFILEOPSTRUCTW* op) {
            ++seen.Calls;
            seen.Owner = op->hwnd;
            seen.Func = op->wFunc;
            seen.From = ListAsRead(op->pFrom);
            seen.ToNull = op->pTo == nullptr;
            if (op->pTo) seen.To = ListAsRead(op->pTo);
            seen.Flags = op->fFlags;
            op->fAnyOperationsAborted = aborted;
            return result;
        };
    }
    Seen seen;
};

const HWND Owner = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x1234));
const std::wstring Entry = L"C:\\Start Menu\\Programs\\Eintrag.lnk";
const std::wstring Folder = L"C:\\Start Menu\\Programs\\Ordner";

TEST_F(ShellFileOperation, MoveAndDeleteHandTheShellOnePathListsAndTheCallersFlags)
{
    Answer(0, FALSE);
    EXPECT_TRUE(ShellMove(Owner, Entry, Folder + L"\\Eintrag.lnk", FOF_SILENT));
    EXPECT_EQ(seen.Calls, 1);
    EXPECT_EQ(seen.Owner, Owner);
    EXPECT_EQ(seen.Func, static_cast<UINT>(FO_MOVE));
    EXPECT_EQ(seen.From, Entry + L'\0' + L'\0');
    EXPECT_EQ(seen.To, Folder + L"\\Eintrag.lnk" + L'\0' + L'\0');
    EXPECT_EQ(seen.Flags, FOF_SILENT);

    Answer(0, FALSE);
    EXPECT_TRUE(ShellDelete(Owner, Folder, FOF_SILENT | FOF_NOERRORUI));
    EXPECT_EQ(seen.Calls, 1);
    EXPECT_EQ(seen.Owner, Owner);
    EXPECT_EQ(seen.Func, static_cast<UINT>(FO_DELETE));
    EXPECT_EQ(seen.From, Folder + L'\0' + L'\0');
    EXPECT_TRUE(seen.ToNull);
    EXPECT_EQ(seen.Flags, FOF_SILENT | FOF_NOERRORUI);
}

TEST_F(ShellFileOperation, SuccessNeedsNoErrorAndNoAbortedOperation)
{
    struct Case {
        int Result;
        BOOL Aborted;
        bool Success;
    };
    const Case cases[] = {{0, FALSE, true}, {0, TRUE, false}, {2, FALSE, false}, {0x7C, TRUE, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "result " << c.Result << ", aborted " << c.Aborted);
        Answer(c.Result, c.Aborted);
        EXPECT_EQ(ShellMove(Owner, Entry, Folder, FOF_SILENT), c.Success);
        Answer(c.Result, c.Aborted);
        EXPECT_EQ(ShellDelete(Owner, Entry, FOF_SILENT), c.Success);
    }
}

}  // namespace
