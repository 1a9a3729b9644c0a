/*
 * Runs path, folder, icon and waiting helpers against the real system. The string helpers are
 * checked through tables of input and expected output. The disk and icon tests first create
 * folders, files or links in a scratch folder of their own and then ask the helpers about them.
 * The waiting tests share a fixture with a message window, plus two global counters that a window
 * procedure and a timer callback raise while Delay runs. SetUp clears those counters, so one
 * test's count does not leak into the next.
 */
#include "util/ShellUtils.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <shellapi.h>

#include <string>

namespace {

TEST(ShellUtils, AddBackslashAppendsOneUnlessThereIsOne)
{
    struct Case {
        std::wstring Path, Expected;
    };
    // Only a backslash counts as an ending: "a/" still gets one and becomes "a/\". The empty path
    // becomes a lone backslash.
    const Case cases[] = {
        {L"", L"\\"}, {L"C:\\", L"C:\\"}, {L"C:\\Temp", L"C:\\Temp\\"}, {L"\\\\", L"\\\\"}, {L"a/", L"a/\\"},
    };
    for (const Case& c : cases) EXPECT_EQ(AddBackslash(c.Path), c.Expected) << testing::PrintToString(c.Path);
}

TEST(ShellUtils, RemoveBackslashDropsOneExceptFromRoots)
{
    struct Case {
        std::wstring Path, Expected;
    };
    // One call takes off at most one backslash, so "C:\a\\" becomes "C:\a\". A drive root and a
    // bare "\\" stay whole, but one character more is cut again: "C:\\" gives "C:\" and three
    // backslashes give two. A single backslash is no root here and leaves the empty string.
    const Case cases[] = {
        {L"C:\\", L"C:\\"},       {L"x:\\", L"x:\\"},        {L"\\\\", L"\\\\"},
        {L"C:\\Temp\\", L"C:\\Temp"}, {L"C:\\a\\\\", L"C:\\a\\"}, {L"\\", L""},
        {L"", L""},               {L"C:", L"C:"},            {L"C:\\\\", L"C:\\"},
        {L"\\\\\\", L"\\\\"},     {L"ab\\", L"ab"},          {L"C:\\Temp", L"C:\\Temp"},
    };
    for (const Case& c : cases) EXPECT_EQ(RemoveBackslash(c.Path), c.Expected) << testing::PrintToString(c.Path);
}

TEST(ShellUtils, FileNameCharacterChecks)
{
    EXPECT_EQ(std::wstring(InvalidFileNameChars), L"\\/:*?\"<>|");
    for (wchar_t bad : std::wstring(InvalidFileNameChars)) {
        const std::wstring name = std::wstring(L"a") + bad + L"b";
        EXPECT_FALSE(IsValidFileName(name)) << testing::PrintToString(name);
        EXPECT_EQ(RemoveInvalidChars(name), L"ab") << testing::PrintToString(name);
    }
    struct Case {
        std::wstring Name;
        bool Valid;
        std::wstring Cleaned;
    };
    // Only the nine listed characters make a name invalid. An empty name and one that ends in a
    // tab pass, and cleaning "||" may leave nothing at all.
    const Case cases[] = {
        {L"", true, L""},
        {L"Neuer Ordner (2).txt", true, L"Neuer Ordner (2).txt"},
        {L"\u00C4rger\t", true, L"\u00C4rger\t"},
        {L"a\\b/c:d*e?f\"g<h>i|j", false, L"abcdefghij"},
        {L"||", false, L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidFileName(c.Name), c.Valid) << testing::PrintToString(c.Name);
        EXPECT_EQ(RemoveInvalidChars(c.Name), c.Cleaned) << testing::PrintToString(c.Name);
    }
}

TEST(ShellUtils, FolderExistsOnlyForDirectoriesAndFileExistsOnlyForFiles)
{
    orbtest::ScratchFolder scratch;
    const std::wstring folder = scratch.File(L"sub"), file = scratch.File(L"file.txt");
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    orbtest::WriteFileBytes(file, "x");
    // A file whose path is longer than MAX_PATH, below a folder whose path is not.
    const std::wstring longFile = folder + L"\\" + std::wstring(MAX_PATH + 10 - folder.size(), L'l');
    HANDLE h = CreateFileW((L"\\\\?\\" + longFile).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The handle was opened without sharing, so the file could not be deleted below while it
    // stayed open.
    CloseHandle(h);
    struct Case {
        std::wstring Path;
        bool Folder, File;
    } cases[] = {
        {folder, true, false},          {folder + L"\\", true, false},
        {scratch.Path(), true, false},  {file, false, true},
        {longFile, false, true},        {scratch.File(L"missing"), false, false},
        {L"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FolderExists(c.Path), c.Folder) << testing::PrintToString(c.Path);
        EXPECT_EQ(FileExists(c.Path), c.File) << testing::PrintToString(c.Path);
    }
    DeleteFileW((L"\\\\?\\" + longFile).c_str());
}

TEST(ShellUtils, FolderAndFileRulesFollowSymbolicLinks)
{
    orbtest::ScratchFolder scratch;
    const std::wstring folder = scratch.File(L"target"), file = scratch.File(L"file.txt");
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    orbtest::WriteFileBytes(file, "x");
    const std::wstring toFolder = scratch.File(L"to-folder"), toFile = scratch.File(L"to-file"),
                       dangling = scratch.File(L"dangling");
    // Without developer mode Windows wants the flag that allows unprivileged links; older
    // versions refuse that flag.
    auto link = [](const std::wstring& at, const std::wstring& to, DWORD flags) {
        return CreateSymbolicLinkW(at.c_str(), to.c_str(), flags | 0x2 /* allow unprivileged */) ||
               CreateSymbolicLinkW(at.c_str(), to.c_str(), flags);
    };
    // Some systems (Wine among them) make the link but cannot resolve it afterwards.
    if (!link(toFolder, folder, SYMBOLIC_LINK_FLAG_DIRECTORY) || GetFileAttributesW(toFolder.c_str()) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "symbolic links cannot be made or followed here";
    // From here on a failure counts as a real one, because the folder link above has shown that
    // links can be made and followed.
    ASSERT_TRUE(link(toFile, file, 0));
    // A link may be made to a target that does not exist; "gone" is never created, so following
    // this link fails.
    ASSERT_TRUE(link(dangling, scratch.File(L"gone"), SYMBOLIC_LINK_FLAG_DIRECTORY));
    const std::wstring danglingFile = scratch.File(L"dangling-file");
    ASSERT_TRUE(link(danglingFile, scratch.File(L"gone.txt"), 0));
    EXPECT_TRUE(FolderExists(toFolder));
    EXPECT_FALSE(FolderExists(toFile));
    EXPECT_FALSE(FolderExists(dangling));
    // The file rule follows links the same way: a link's own attributes never count.
    EXPECT_TRUE(FileExists(toFile));
    EXPECT_FALSE(FileExists(toFolder));
    EXPECT_FALSE(FileExists(dangling));
    EXPECT_FALSE(FileExists(danglingFile));
    DeleteFileW(danglingFile.c_str());
    // For a link to a folder this removes the link itself and leaves the target alone. A folder
    // link needs this call even when it dangles, whereas a file link goes with DeleteFileW.
    RemoveDirectoryW(toFolder.c_str());
    RemoveDirectoryW(dangling.c_str());
}

TEST(ShellUtils, HasSubfoldersCountsOnlyVisibleFoldersWithoutLeadingDot)
{
    orbtest::ScratchFolder scratch;
    const std::wstring root = scratch.File(L"root");
    ASSERT_TRUE(CreateDirectoryW(root.c_str(), nullptr));
    EXPECT_FALSE(HasSubfolders(root));

    orbtest::WriteFileBytes(root + L"\\file.txt", "x");
    ASSERT_TRUE(CreateDirectoryW((root + L"\\.config").c_str(), nullptr));
    const std::wstring hidden = root + L"\\hidden", system = root + L"\\system";
    ASSERT_TRUE(CreateDirectoryW(hidden.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(system.c_str(), nullptr));
    ASSERT_TRUE(SetFileAttributesW(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(SetFileAttributesW(system.c_str(), FILE_ATTRIBUTE_SYSTEM));
    // By now the folder holds a file, a dot folder, a hidden and a system folder, and none of them
    // may count.
    EXPECT_FALSE(HasSubfolders(root));
    EXPECT_FALSE(HasSubfolders(root + L"\\"));

    // The first plain folder turns the answer, although the four entries that do not count are
    // still beside it.
    ASSERT_TRUE(CreateDirectoryW((root + L"\\Zubeh\u00F6r").c_str(), nullptr));
    EXPECT_TRUE(HasSubfolders(root));
    EXPECT_TRUE(HasSubfolders(root + L"\\"));

    EXPECT_FALSE(HasSubfolders(scratch.File(L"missing")));
    EXPECT_FALSE(HasSubfolders(root + L"\\file.txt"));
    SetFileAttributesW(hidden.c_str(), FILE_ATTRIBUTE_NORMAL);
    SetFileAttributesW(system.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(ShellUtils, WindowsFolderIsAnExistingFolderWithoutTrailingBackslash)
{
    const std::wstring windows = WindowsFolder();
    // Must stop the test on failure, since back() on an empty string is undefined.
    ASSERT_GE(windows.size(), 3u);
    EXPECT_NE(windows.back(), L'\\');
    // A null inside the string would mean that it kept buffer space beyond the end of the path.
    EXPECT_EQ(windows.find(L'\0'), std::wstring::npos);
    EXPECT_TRUE(FolderExists(windows));
    EXPECT_TRUE(FolderExists(windows + L"\\system32"));
}

TEST(ShellUtils, IconIndexesComeFromTheSystemImageList)
{
    orbtest::ScratchFolder scratch;
    const std::wstring folder = scratch.File(L"folder"), text = scratch.File(L"note.txt");
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    orbtest::WriteFileBytes(text, "x");

    const int folderIcon = SmallIconIndex(folder);
    // Strictly above 0, so an answer of index 0 fails as well.
    EXPECT_GT(folderIcon, 0);
    EXPECT_EQ(SysIconIndex(folder, SHGFI_SMALLICON), folderIcon);
    EXPECT_EQ(SysIconIndex(folder, 0), folderIcon);  // both sizes share one numbering
    EXPECT_NE(SmallIconIndex(text), folderIcon);
    EXPECT_NE(SysOpenIconIndex(folder, SHGFI_SMALLICON), folderIcon);
    // No object on disk, no shell answer: no image at all rather than a wrong one.
    EXPECT_EQ(SmallIconIndex(scratch.File(L"missing.txt")), NoIconIndex);
    EXPECT_EQ(SmallIconIndex(L""), NoIconIndex);
    EXPECT_EQ(SysIconIndex(scratch.File(L"missing.exe"), SHGFI_SMALLICON), NoIconIndex);
    EXPECT_EQ(SysOpenIconIndex(scratch.File(L"missing"), 0), NoIconIndex);
}

// Counts the messages that reach it.
int HandledMessages = 0;
// Only WM_APP is counted. The rest must reach DefWindowProcW, because answering 0 to WM_NCCREATE
// would make the creation of the window fail.
LRESULT CALLBACK CountingProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_APP) {
        ++HandledMessages;
        return 0;
    }
    return DefWindowProcW(wnd, msg, wParam, lParam);
}

int TimerTicks = 0;
// Runs when a message loop on the thread that set the timer dispatches its WM_TIMER, so a tick
// proves that Delay pumped messages.
void CALLBACK CountTick(HWND, UINT, UINT_PTR, DWORD) { ++TimerTicks; }

// Gives each test a fresh message-only window and counters at zero.
class DelayTest : public testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSW cls = {};
        cls.lpfnWndProc = CountingProc;
        cls.hInstance = GetModuleHandleW(nullptr);
        cls.lpszClassName = L"OrbelleDelayProbe";
        // The class stays registered for the whole process. In later tests this call fails because
        // the name is taken, and the window is made from the class already there.
        RegisterClassW(&cls);
        Window = CreateWindowExW(0, cls.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, cls.hInstance, nullptr);
        ASSERT_NE(Window, nullptr);
        HandledMessages = 0;
        TimerTicks = 0;
    }
    void TearDown() override
    {
        // TearDown also runs after a failed assertion in SetUp, when there may be no window.
        if (Window) DestroyWindow(Window);
    }
    HWND Window = nullptr;
};

TEST_F(DelayTest, ZeroStillHandlesWaitingMessages)
{
    // Posting only queues the message. Nothing is counted until Delay dispatches it, so a count of
    // 2 shows that a pause of zero empties the queue of both.
    PostMessageW(Window, WM_APP, 0, 0);
    PostMessageW(Window, WM_APP, 0, 0);
    Delay(0);
    EXPECT_EQ(HandledMessages, 2);
}

TEST_F(DelayTest, WaitsAtLeastTheTimeAsked)
{
    // Measured with a clock of its own; only the lower bound is checked, which no load can break.
    // The tick count that Delay reads may lag the real time by one tick (at most 16 ms).
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    Delay(120);
    QueryPerformanceCounter(&end);
    // Multiplied before dividing, so that fractions of a second survive: at 10,000,000 counts a
    // second, 1,200,000 counts give 120 ms.
    const long long ms = (end.QuadPart - start.QuadPart) * 1000 / frequency.QuadPart;
    EXPECT_GE(ms, 120 - 16);
}

TEST_F(DelayTest, HandlesMessagesThatArriveWhileItWaits)
{
    // A timer of 20 ms must come due, and be handled, within a pause of 300 ms.
    UINT_PTR timer = SetTimer(nullptr, 0, 20, CountTick);
    // Without a window the system picks the timer's id, and KillTimer needs this returned value.
    ASSERT_NE(timer, 0u);
    Delay(300);
    KillTimer(nullptr, timer);
    // One tick is enough: timer messages have low priority and several due ticks may merge into
    // one, so 300 / 20 = 15 is no count to rely on.
    EXPECT_GE(TimerTicks, 1);
}

}  // namespace
