// What a failed start shows: the shell's answers as the system's errors, and the message.
#include "util/StartFailure.h"

#include <gtest/gtest.h>

#include <shellapi.h>

namespace {

// Results above 32 mean success, so 33 is the first good one and 32 the last failure. Some codes
// keep their number as an error, others change: a sharing failure is 26 for the shell and 32 for
// the system. Both association failures become one error.
TEST(StartFailure, TheShellsAnswersAreTheSystemsErrors)
{
    struct Case {
        INT_PTR Result;
        DWORD Error;
    } cases[] = {
        {33, ERROR_SUCCESS}, {42, ERROR_SUCCESS},
        {0, ERROR_NOT_ENOUGH_MEMORY}, {SE_ERR_OOM, ERROR_NOT_ENOUGH_MEMORY},
        {SE_ERR_FNF, ERROR_FILE_NOT_FOUND}, {SE_ERR_PNF, ERROR_PATH_NOT_FOUND},
        {SE_ERR_ACCESSDENIED, ERROR_ACCESS_DENIED}, {ERROR_BAD_FORMAT, ERROR_BAD_FORMAT},
        {SE_ERR_SHARE, ERROR_SHARING_VIOLATION}, {SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION},
        {SE_ERR_ASSOCINCOMPLETE, ERROR_NO_ASSOCIATION}, {SE_ERR_DDEBUSY, ERROR_DDE_FAIL},
        {SE_ERR_DLLNOTFOUND, ERROR_DLL_NOT_FOUND}, {32, ERROR_DLL_NOT_FOUND},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorOfShellExecute(c.Result), c.Error) << c.Result;
}

TEST(StartFailure, TheMessageIsThePathAndTheSystemsText)
{
    // The system allocates this buffer and stores its address here, hence the cast; it is freed
    // with LocalFree once the text is copied.
    wchar_t* system = nullptr;
    ASSERT_GT(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, ERROR_FILE_NOT_FOUND, 0, reinterpret_cast<LPWSTR>(&system), 0, nullptr),
              0u);
    std::wstring expected = system;
    LocalFree(system);
    while (!expected.empty() && (expected.back() == L'\n' || expected.back() == L'\r')) expected.pop_back();
    EXPECT_EQ(StartFailureText(L"C:\\Weg\\fort.exe", ERROR_FILE_NOT_FOUND), L"C:\\Weg\\fort.exe\r\n\r\n" + expected);
    // No system text is expected for this code, so its number stands in, unsigned and in decimal:
    // 3758101044.
    EXPECT_EQ(StartFailureText(L"x", 0xE0001234u), L"x\r\n\r\nFehler " + std::to_wstring(0xE0001234u));
}

}  // namespace
