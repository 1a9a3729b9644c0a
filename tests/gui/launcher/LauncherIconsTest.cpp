// The launcher's first paint: the icons of the rows it shows come from the icon cache without
// asking the shell, are checked with the shell after the paint (a row whose icon differs is
// drawn again and the cache takes the shell's picture), a cache file that is not whole is
// ignored and rebuilt, and each row shown is painted once.
#include "LauncherTestSupport.h"
#include "launcher/Globals.h"
#include "launcher/LauncherIcons.h"
#include "launcher/MainForm.h"
#include "launcher/ProgramTree.h"
#include "launcher/QuickLinks.h"
#include "launcher/Startup.h"
#include "support/TestSupport.h"
#include "util/IconCache.h"
#include "util/ShellUtils.h"
#include "win/Application.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace launchertest;
using namespace orbtest;

namespace {

constexpr std::uint32_t Red = 0xFFFF0000u, Blue = 0xFF0000FFu;

TIconStamp StampOf(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
    return TIconStamp{(static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow,
                      (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                          data.ftLastWriteTime.dwLowDateTime};
}

// The size of the system's small icons, which the cache's pictures have.
SIZE SmallIconSize()
{
    SHFILEINFOW info{};
    auto list = reinterpret_cast<HIMAGELIST>(SHGetFileInfoW(L"folder", FILE_ATTRIBUTE_DIRECTORY, &info, sizeof(info),
                                                            SHGFI_USEFILEATTRIBUTES | SHGFI_SYSICONINDEX |
                                                                SHGFI_SMALLICON));
    int cx = 16, cy = 16;
    ImageList_GetIconSize(list, &cx, &cy);
    return SIZE{cx, cy};
}

TIconPixels Solid(std::uint32_t argb)
{
    const SIZE size = SmallIconSize();
    return TIconPixels(static_cast<size_t>(size.cx) * static_cast<size_t>(size.cy), argb);
}

// The program's start and end around a Start menu folder of the test's own, which the tree
// shows as its root, and a data folder of its own.
struct LauncherIcons : ::testing::Test {
    ScratchFolder Menu, Data;
    std::vector<std::wstring> Asked;  // the shell's icon questions, in order

    void SetUp() override
    {
        DeleteProgramKey();
        ResetProgramState();
        Recorded().Reset();
        ASSERT_TRUE(CreateDirectoryW(Menu.File(L"Zc Ordner A").c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW(Menu.File(L"Zc Ordner B").c_str(), nullptr));
        ASSERT_TRUE(CreateShortcut(Shortcut(), WindowsFolder() + L"\\notepad.exe"));
        ASSERT_TRUE(CopyFileW((WindowsFolder() + L"\\notepad.exe").c_str(), Program().c_str(), FALSE));
        WriteFileBytes(Text(), "Text");
    }
    void TearDown() override
    {
        if (MainForm) ExitSequence();
        DeleteProgramKey();
        ResetProgramState();
    }
    std::wstring Shortcut() const { return Menu.File(L"Zc Eins.lnk"); }
    std::wstring Program() const { return Menu.File(L"Zc Zwei.exe"); }
    std::wstring Text() const { return Menu.File(L"Zc Drei.txt"); }
    std::wstring CacheFile() const { return Data.File(L"icons.dat"); }

    // Phase A with the test's folders, the shell's questions recorded; the window shown and its
    // first paint done, before anything else is handled.
    void StartAndPaint()
    {
        DataFolder = Data.Path();
        UserFolder = Data.Path();
        CreateSystemImageList();
        LoadLinkList();
        MainForm = new TMainForm(nullptr);
        TLauncherIcons* icons = MainForm->Icons();
        auto real = icons->AskShell;
        icons->AskShell = [this, real](const std::wstring& path, PCIDLIST_ABSOLUTE item) {
            Asked.push_back(path);
            return real(path, item);
        };
        MainForm->SetTreeRoot(RemoveBackslash(Menu.Path()));
        MainForm->Show();
        UpdateWindow(MainForm->Handle());
        RedrawWindow(MainForm->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
    void CheckAfterPaint()
    {
        EXPECT_TRUE(PumpUntil([] { return !MainForm->Icons()->CheckPending(); }));
        Application->ProcessMessages();
        UpdateWindow(Tree()->Handle());
    }
    void End()
    {
        ExitSequence();
        MainForm = nullptr;
    }

    TShellTreeView* Tree() const { return MainForm->ShellTreeView1; }
    TTreeNode* Node(const std::wstring& path) const
    {
        for (TTreeNode* n = Tree()->Items().GetFirstNode(); n; n = n->GetNext())
            if (Tree()->Folders(n->AbsoluteIndex())->PathName() == path) return n;
        return nullptr;
    }
    // How many pixels left of the node's text, on its row, are of the colour (ARGB), as the
    // window shows them now (nothing handled meanwhile).
    int PixelsOnRow(const std::wstring& path, std::uint32_t argb) const
    {
        TTreeNode* node = Node(path);
        if (!node) return -1;
        const RECT text = node->DisplayRect(true);
        TBitmap shot;
        RECT client;
        GetClientRect(Tree()->Handle(), &client);
        shot.SetSize(client.right, client.bottom);
        HDC dc = GetDC(Tree()->Handle());
        BitBlt(shot.Canvas().Handle(), 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
        ReleaseDC(Tree()->Handle(), dc);
        GdiFlush();
        const TColor wanted = static_cast<TColor>(RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF));
        int count = 0;
        for (int y = text.top; y < text.bottom; ++y)
            for (int x = 0; x < text.left; ++x) count += shot.PixelColor(x, y) == wanted;
        return count;
    }
    // The picture that the node's icon shows, and the one the shell gives for the path.
    TIconPixels NodePicture(const std::wstring& path) const { return MainForm->Icons()->Pixels(Node(path)->ImageIndex()); }
    TIconPixels ShellPicture(const std::wstring& path) const
    {
        return MainForm->Icons()->SystemPixels(SmallIconIndex(path));
    }
    size_t TimesAsked(const std::wstring& path) const { return std::count(Asked.begin(), Asked.end(), path); }
};

TEST_F(LauncherIcons, CachedPicturesAreDrawnAtTheFirstPaintWithoutTheShellAndCheckedAfterIt)
{
    // The shortcut cached as it is now, the program cached before its file changed, both with
    // pictures that the shell does not give; the text file never drawn.
    {
        TIconCache cache(SmallIconSize().cx, SmallIconSize().cy);
        cache.Put(Shortcut(), StampOf(Shortcut()), Solid(Red), IconCacheToday());
        TIconStamp old = StampOf(Program());
        old.Size += 1;
        cache.Put(Program(), old, Solid(Blue), IconCacheToday() - 3);
        ASSERT_TRUE(WriteIconCacheFile(CacheFile(), cache, IconCacheToday()));
    }
    StartAndPaint();
    ASSERT_NE(Node(Shortcut()), nullptr);
    // First paint: the cached rows asked nothing of the shell; the text file and the root were
    // asked once each, the two folders without a desktop.ini once together.
    EXPECT_EQ(TimesAsked(Shortcut()), 0u);
    EXPECT_EQ(TimesAsked(Program()), 0u);
    EXPECT_EQ(TimesAsked(Text()), 1u);
    EXPECT_EQ(TimesAsked(RemoveBackslash(Menu.Path())), 1u);
    EXPECT_EQ(TimesAsked(Menu.File(L"Zc Ordner A")) + TimesAsked(Menu.File(L"Zc Ordner B")), 1u);
    EXPECT_EQ(Asked.size(), 3u);
    const int side = SmallIconSize().cx;
    EXPECT_GE(PixelsOnRow(Shortcut(), Red), side * side - 2 * side);
    EXPECT_GE(PixelsOnRow(Program(), Blue), side * side - 2 * side);
    EXPECT_EQ(NodePicture(Text()), ShellPicture(Text()));
    EXPECT_TRUE(MainForm->Icons()->CheckPending());

    // After it: the file that changed is asked first, then the other; both rows show the
    // shell's pictures now.
    CheckAfterPaint();
    ASSERT_EQ(Asked.size(), 5u);
    EXPECT_EQ(Asked[3], Program());
    EXPECT_EQ(Asked[4], Shortcut());
    EXPECT_EQ(PixelsOnRow(Shortcut(), Red), 0);
    EXPECT_EQ(PixelsOnRow(Program(), Blue), 0);
    EXPECT_EQ(NodePicture(Shortcut()), ShellPicture(Shortcut()));
    EXPECT_EQ(NodePicture(Program()), ShellPicture(Program()));
    ASSERT_FALSE(ShellPicture(Program()).empty());
    const TIconPixels shortcut = ShellPicture(Shortcut()), program = ShellPicture(Program()),
                      text = ShellPicture(Text());

    // The file then holds the shell's pictures, with the program's file as it is now.
    End();
    TIconCache read(side, SmallIconSize().cy);
    ASSERT_EQ(ReadIconCacheFile(CacheFile(), read), IconCacheRead::Ok);
    ASSERT_NE(read.Find(Shortcut(), StampOf(Shortcut())), nullptr);
    EXPECT_EQ(*read.Find(Shortcut(), StampOf(Shortcut())), shortcut);
    ASSERT_NE(read.Find(Program(), StampOf(Program())), nullptr);
    EXPECT_EQ(*read.Find(Program(), StampOf(Program())), program);
    ASSERT_NE(read.Find(Text(), StampOf(Text())), nullptr);
    EXPECT_EQ(*read.Find(Text(), StampOf(Text())), text);
    EXPECT_EQ(read.DrawnDay(Program()), IconCacheToday());
}

TEST_F(LauncherIcons, TheNextStartAsksTheShellNothingBeforeItsFirstPaintIsDone)
{
    StartAndPaint();
    EXPECT_EQ(Asked.size(), 5u);  // every row, the two folders together
    CheckAfterPaint();
    End();

    Asked.clear();
    StartAndPaint();
    EXPECT_TRUE(Asked.empty());
    for (const std::wstring& path : {Shortcut(), Program(), Text()}) EXPECT_EQ(NodePicture(path), ShellPicture(path));
    // The check asks for what was drawn, finds the same pictures, and writes nothing new.
    const std::string before = ReadFileBytes(CacheFile());
    CheckAfterPaint();
    EXPECT_EQ(Asked.size(), 5u);
    End();
    EXPECT_EQ(ReadFileBytes(CacheFile()), before);
}

TEST_F(LauncherIcons, ACacheFileThatIsNotWholeIsIgnoredAndRebuiltAndLinksStayAsTheyWere)
{
    const std::string links = "Editor\tC:\\windows\\notepad.exe\r\n";
    std::string whole;
    {
        TIconCache cache(SmallIconSize().cx, SmallIconSize().cy);
        cache.Put(Shortcut(), StampOf(Shortcut()), Solid(Red), IconCacheToday());
        whole = cache.Encode(IconCacheToday());
    }
    std::string big = whole;
    big.resize(MaxIconCacheFileSize + 1, '\0');
    std::string otherVersion = whole;
    otherVersion[8] = 9;
    const struct {
        const char* What;
        std::string Bytes;
    } cases[] = {
        {"cut short", whole.substr(0, whole.size() / 2)},
        {"damaged", whole.substr(0, whole.size() - 1) + "\x01"},
        {"too large", big},
        {"another version", otherVersion},
        {"a list file", links},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        WriteFileBytes(Data.File(L"links.dat"), links);
        WriteFileBytes(CacheFile(), c.Bytes);
        Asked.clear();
        StartAndPaint();
        EXPECT_EQ(TimesAsked(Shortcut()), 1u);  // the picture in the file was not used
        EXPECT_EQ(PixelsOnRow(Shortcut(), Red), 0);
        CheckAfterPaint();
        End();
        EXPECT_EQ(ReadFileBytes(Data.File(L"links.dat")), links);
        TIconCache read(SmallIconSize().cx, SmallIconSize().cy);
        ASSERT_EQ(ReadIconCacheFile(CacheFile(), read), IconCacheRead::Ok);
        EXPECT_NE(read.Find(Shortcut(), StampOf(Shortcut())), nullptr);
        EXPECT_NE(read.Find(Text(), StampOf(Text())), nullptr);
    }
}

// Each row shown is painted once at the start: nothing makes the tree paint again before the
// first paint is done, nor after it when the check finds the same pictures.
TEST_F(LauncherIcons, TheFirstPaintDrawsEachRowShownOnce)
{
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(CreateShortcut(Menu.File(L"Zc Eintrag " + std::to_wstring(i) + L".lnk"),
                                                             WindowsFolder() + L"\\notepad.exe"));
    std::map<TTreeNode*, int> drawn;
    auto countDrawing = [&drawn] {
        auto show = MainForm->OnShow;
        MainForm->OnShow = [&drawn, show](TObject* sender) {
            show(sender);
            auto draw = MainForm->ShellTreeView1->OnCustomDrawItem;
            MainForm->ShellTreeView1->OnCustomDrawItem = [&drawn, draw](TObject* s, TTreeNode* node, unsigned state,
                                                                        bool& defaultDraw) {
                ++drawn[node];
                draw(s, node, state, defaultDraw);
            };
        };
    };
    for (bool cached : {false, true}) {
        SCOPED_TRACE(cached ? "icons from the cache" : "icons from the shell");
        drawn.clear();
        DataFolder = Data.Path();
        UserFolder = Data.Path();
        CreateSystemImageList();
        LoadLinkList();
        MainForm = new TMainForm(nullptr);
        MainForm->SetTreeRoot(RemoveBackslash(Menu.Path()));
        countDrawing();
        MainForm->Show();
        EXPECT_TRUE(PumpUntil([] {
            return !GetUpdateRect(MainForm->ShellTreeView1->Handle(), nullptr, FALSE) &&
                   !MainForm->Icons()->CheckPending();
        }));
        Application->ProcessMessages();
        RECT client;
        GetClientRect(Tree()->Handle(), &client);
        int shown = 0, below = 0;
        for (TTreeNode* n = Tree()->Items().GetFirstNode(); n; n = n->GetNext()) {
            const RECT row = n->DisplayRect(false);
            SCOPED_TRACE(std::string(n->Text().begin(), n->Text().end()));
            if (row.bottom > 0 && row.bottom <= client.bottom) {
                ++shown;
                EXPECT_EQ(drawn[n], 1);
            } else if (IsRectEmpty(&row) || row.top >= client.bottom) {
                ++below;
                EXPECT_EQ(drawn[n], 0);
            }
        }
        EXPECT_GT(shown, 10);
        EXPECT_GT(below, 10);
        End();
    }
}

}  // namespace
