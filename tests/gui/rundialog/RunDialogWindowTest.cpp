// The run dialog's window: its design and layout, when "Ok" is enabled, the icons it draws,
// and the browse button.
#include "RunDialogFixture.h"

#include "layout/SizeManager.h"
#include "win/Dialogs.h"
#include "win/ExtCtrls.h"
#include "win/ImageList.h"
#include "win/ListBox.h"
#include "win/Menus.h"

#include <shellapi.h>

#include <algorithm>

using namespace orbtest;
using namespace rundialogtest;

namespace {

RECT Bounds(const TControl* c) { return c->BoundsRect(); }

std::string Text(const RECT& r)
{
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right - r.left) +
           " x " + std::to_string(r.bottom - r.top) + ")";
}

void ExpectBounds(const TControl* c, int left, int top, int width, int height)
{
    EXPECT_EQ(Text(Bounds(c)), Text(RECT{left, top, left + width, top + height})) << testing::PrintToString(c->Name());
}

// The window's client area as it paints itself.
void CaptureClient(HWND wnd, TBitmap& client)
{
    RECT inner;
    GetClientRect(wnd, &inner);
    client.SetSize(inner.right, inner.bottom);
    client.Canvas().Brush().SetColor(clFuchsia);
    client.Canvas().FillRect(inner);
    SendMessageW(wnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(client.Canvas().Handle()), PRF_CLIENT | PRF_ERASEBKGND);
    GdiFlush();
}

// The shell's small icon of the path drawn on the window colour, as the dialog should show it.
bool ReferenceIcon(const std::wstring& path, TBitmap& icon)
{
    SHFILEINFOW info{};
    if (!SHGetFileInfoW(path.c_str(), 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON)) return false;
    icon.SetSize(SystemImageList->Width(), SystemImageList->Height());
    icon.Canvas().Brush().SetColor(clWindow);
    icon.Canvas().FillRect(RECT{0, 0, icon.Width(), icon.Height()});
    SystemImageList->Draw(icon.Canvas(), 0, 0, info.iIcon);
    GdiFlush();
    return true;
}

// Whether the picture holds the reference at (x, y), pixel for pixel.
bool Holds(const TBitmap& picture, int x, int y, const TBitmap& reference)
{
    for (int ry = 0; ry < reference.Height(); ++ry)
        for (int rx = 0; rx < reference.Width(); ++rx)
            if (picture.PixelColor(x + rx, y + ry) != reference.PixelColor(rx, ry)) return false;
    return true;
}

int CountOf(const TBitmap& picture, const RECT& area, TColor color, bool equal)
{
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if ((picture.PixelColor(x, y) == color) == equal) ++n;
    return n;
}

const wchar_t* const Gone = L"C:\\Nicht mehr da\\alt.exe";

TEST_F(RunDialog, WindowHasItsDesignAndNoTaskbarButtonOfItsOwn)
{
    Open();
    ASSERT_EQ(Form->PixelsPerInch(), 96);
    HWND wnd = Form->Handle();
    wchar_t cls[64] = {};
    GetClassNameW(wnd, cls, 64);
    EXPECT_STREQ(cls, L"TMainForm");
    EXPECT_EQ(Form->Caption(), L"Programm ausführen");
    EXPECT_EQ(GetWindow(wnd, GW_OWNER), Application->Handle());
    LONG style = GetWindowLongW(wnd, GWL_STYLE), ex = GetWindowLongW(wnd, GWL_EXSTYLE);
    EXPECT_EQ(ex & WS_EX_APPWINDOW, 0);
    EXPECT_NE(ex & WS_EX_TOPMOST, 0);
    EXPECT_NE(style & WS_THICKFRAME, 0);
    EXPECT_NE(style & WS_SYSMENU, 0);
    EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0);
    EXPECT_EQ(Form->ClientWidth(), 626);
    EXPECT_EQ(Form->ClientHeight(), 342);
    EXPECT_EQ(Form->Font().Name(), L"Tahoma");
    EXPECT_EQ(Form->Font().Size(), 8);

    EXPECT_EQ(Form->Label1->Caption(), L"Programmpfad:");
    // The label is as designed, or wider where the font needs it for the whole caption.
    TBitmap scratch(1, 1);
    scratch.Canvas().Font().Assign(Form->Label1->Font());
    const int captionWidth = scratch.Canvas().TextWidth(L"Programmpfad:");
    ExpectBounds(Form->Label1, 8, 8, std::max(74, captionWidth), 13);
    ExpectBounds(Form->Panel1, 8, 24, 578, 21);
    // A flat single border: one pixel all round.
    EXPECT_EQ(Form->Panel1->ClientWidth(), 576);
    EXPECT_EQ(Form->Panel1->ClientHeight(), 19);
    EXPECT_EQ(Form->Panel1->Color(), clWindow);
    ExpectBounds(Form->PaintBox1, 0, 0, 21, 19);
    ExpectBounds(Form->Edit1, 23, 3, 553, 14);
    EXPECT_EQ(GetWindowLongW(Form->Edit1->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
    ExpectBounds(Form->SpeedButton1, 592, 23, 25, 23);
    EXPECT_EQ(Form->SpeedButton1->Caption(), L"...");
    ExpectBounds(Form->ListBox1, 8, 51, 609, 255);
    EXPECT_EQ(SendMessageW(Form->ListBox1->Handle(), LB_GETITEMHEIGHT, 0, 0), 21);
    ExpectBounds(Form->Button1, 462, 312, 75, 25);
    EXPECT_EQ(Form->Button1->Caption(), L"Ok");
    EXPECT_TRUE(Form->Button1->Default());
    ExpectBounds(Form->Button2, 542, 312, 75, 25);
    EXPECT_EQ(Form->Button2->Caption(), L"Abbruch");
    EXPECT_TRUE(Form->Button2->Cancel());
    EXPECT_EQ(GetFocus(), Form->Edit1->Handle());

    EXPECT_EQ(Form->OpenDialog1->Filter(), L"Ausführbare Dateien (*.exe)|*.exe|Alle Dateien (*.*)|*.*");
    EXPECT_EQ(Form->OpenDialog1->FilterIndex(), 1);
    EXPECT_EQ(Form->ImageList1->Count(), 1);
    EXPECT_EQ(Form->ImageList1->Width(), 16);
    // The table holds every component of the window but the two lists it is made of.
    EXPECT_EQ(Form->SizeManager1->Strings().Count(), 13);
}

TEST_F(RunDialog, ResizingStretchesPathAndListAndKeepsTheButtonsAtTheRightAndBottom)
{
    Open();
    ASSERT_EQ(Form->PixelsPerInch(), 96);
    const RECT label = Form->Label1->BoundsRect();
    Form->SetClientSize(726, 392);
    Application->ProcessMessages();
    EXPECT_EQ(Text(Form->Label1->BoundsRect()), Text(label));
    ExpectBounds(Form->Panel1, 8, 24, 678, 21);
    // The edit inside the panel follows the panel's new width (the panel lays it out again).
    ExpectBounds(Form->Edit1, 23, 3, 653, 14);
    ExpectBounds(Form->PaintBox1, 0, 0, 21, 19);
    ExpectBounds(Form->SpeedButton1, 692, 23, 25, 23);
    ExpectBounds(Form->ListBox1, 8, 51, 709, 305);
    ExpectBounds(Form->Button1, 562, 362, 75, 25);
    ExpectBounds(Form->Button2, 642, 362, 75, 25);
    // The size is kept for the next start.
    PressKey(Form->Edit1->Handle(), VK_ESCAPE);
    Free();
    Open();
    EXPECT_EQ(Form->ClientWidth(), 726);
    EXPECT_EQ(Form->ClientHeight(), 392);
    ExpectBounds(Form->Button2, 642, 362, 75, 25);
}

TEST_F(RunDialog, OkIsEnabledOnlyWhenTheExactTextNamesAnExistingFile)
{
    // The bare name must be one that the search path would find.
    wchar_t found[MAX_PATH];
    ASSERT_NE(SearchPathW(nullptr, L"notepad.exe", nullptr, MAX_PATH, found, nullptr), 0u);
    std::wstring upper = Tool;
    CharUpperBuffW(&upper[0], static_cast<DWORD>(upper.size()));
    struct Case {
        std::wstring Text;
        bool Enabled;
    };
    const Case cases[] = {
        {Tool, true},
        {upper, true},
        {Tool + L" /p", false},
        {L"\"" + Tool + L"\"", false},
        {L" " + Tool, false},
        {Folder.Path(), false},
        {Folder.Path().substr(0, Folder.Path().size() - 1), false},
        {L"notepad.exe", false},
        {L"", false},
    };
    Open();
    for (const Case& c : cases) {
        Form->Edit1->SetText(c.Text);
        EXPECT_EQ(Form->Button1->Enabled(), c.Enabled) << testing::PrintToString(c.Text);
        EXPECT_EQ(IsWindowEnabled(Form->Button1->Handle()) != FALSE, c.Enabled) << testing::PrintToString(c.Text);
        // Enter clicks "Ok" only while it is enabled.
        PressKey(Form->Edit1->Handle(), VK_RETURN);
        EXPECT_EQ(Closed(), c.Enabled) << testing::PrintToString(c.Text);
        if (Closed()) {
            Free();
            CloseCount = 0;
            Open();
        }
    }
    // Only the two real files were started, each as typed.
    ASSERT_EQ(Recorded().ShellExecutes.size(), 2u);
    EXPECT_EQ(Recorded().ShellExecutes[1].File, L"\"" + upper + L"\"");
}

TEST_F(RunDialog, PathIconIsTheShellIconOrTheProgramPlaceholder)
{
    Open();
    const TColor titleBar = 0xD26428;  // the placeholder's title bar
    struct Case {
        std::wstring Text;
        bool Placeholder;
    };
    const Case cases[] = {
        {Tool, false},
        {Folder.Path(), false},  // a folder shows its icon though "Ok" stays disabled
        {L"C:\\Nicht mehr da\\nirgends.exe", true},
    };
    for (const Case& c : cases) {
        Form->Edit1->SetText(c.Text);
        Form->PaintBox1->Update();
        TBitmap box;
        CaptureClient(Form->PaintBox1->Handle(), box);
        ASSERT_EQ(box.Height(), 19);
        // x = 3, y = (19 - 16) / 2
        TBitmap reference;
        if (c.Placeholder) {
            EXPECT_EQ(box.PixelColor(3 + 8, 1 + 2), titleBar) << testing::PrintToString(c.Text);
            EXPECT_EQ(box.PixelColor(1, 9), ColorToRGB(clWindow)) << testing::PrintToString(c.Text);
        } else {
            ASSERT_TRUE(ReferenceIcon(c.Text, reference));
            EXPECT_TRUE(Holds(box, 3, 1, reference)) << testing::PrintToString(c.Text);
        }
    }
}

TEST_F(RunDialog, HistoryRowsShowTheShellIconOnlyForEntriesThatStillExist)
{
    orbtest::WriteFileBytes(HistoryPath(), AnsiLines({"placeholder", "C:\\Nicht mehr da\\alt.exe"}));
    Open();
    Form->ListBox1->Items().SetStrings(0, Tool);
    Form->ListBox1->Update();
    // The icons come once the dialog is idle.
    ASSERT_TRUE(PumpUntil([this] { return !Form->HistoryIcons().Pending(); }));
    TBitmap list;
    CaptureClient(Form->ListBox1->Handle(), list);
    TBitmap reference;
    ASSERT_TRUE(ReferenceIcon(Tool, reference));
    // Row 0 at y 0..20: the icon at x 2, y (21 - 16) / 2.
    EXPECT_TRUE(Holds(list, 2, 2, reference));
    // Row 1 at y 21..41: no icon, its text from x 16 + 6.
    const TColor window = ColorToRGB(clWindow);
    EXPECT_EQ(CountOf(list, RECT{0, 21, 22, 42}, window, false), 0);
    EXPECT_GT(CountOf(list, RECT{22, 21, list.Width(), 42}, window, false), 20);
}

TEST_F(RunDialog, OnlyTheRowsOnScreenAreDrawnOfALongHistoryAndTheirIconsAskedOnceWhenIdle)
{
    std::string lines = "placeholder\r\n";
    for (int i = 1; i < 10000; ++i) lines += "C:\\Programme\\Hersteller " + std::to_string(i) + "\\werkzeug.exe\r\n";
    orbtest::WriteFileBytes(HistoryPath(), lines);
    Form = new TMainForm(nullptr, HistoryPath());
    ASSERT_EQ(Form->ListBox1->Count(), 10000);
    EXPECT_EQ(Form->ListBox1->Items()[9999], L"C:\\Programme\\Hersteller 9999\\werkzeug.exe");
    Form->ListBox1->Items().SetStrings(0, Tool);
    std::vector<std::wstring> asked;
    auto ask = Form->HistoryIcons().AskShell;
    Form->HistoryIcons().AskShell = [&](const std::wstring& path, int& index) {
        asked.push_back(path);
        return ask(path, index);
    };
    std::vector<int> drawn;
    auto draw = Form->ListBox1->OnDrawItem;
    Form->ListBox1->OnDrawItem = [&](TWinControl* c, int i, const RECT& r, TOwnerDrawState s) {
        drawn.push_back(i);
        draw(c, i, r, s);
    };
    // The first paint: the rows on screen, and no question to the shell.
    Form->Show();
    UpdateWindow(Form->Handle());
    RedrawWindow(Form->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    const int visible = Form->ListBox1->ClientHeight() / 21 + 1;
    EXPECT_GT(drawn.size(), 0u);
    EXPECT_LE(drawn.size(), static_cast<size_t>(visible));
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(Form->HistoryIcons().Pending());
    const size_t shown = drawn.size();
    // Only the rows drawn (and the two the test read or set) were decoded; a search of the
    // whole list for a path decodes the rest without keeping them.
    const int held = Form->HistoryLines().HeldAsText();
    EXPECT_LE(held, visible + 2);
    EXPECT_EQ(Form->ListBox1->FindExact(L"c:\\programme\\hersteller 9998\\werkzeug.exe"), 9998);
    EXPECT_EQ(Form->HistoryLines().HeldAsText(), held);
    // Once idle: each row on screen asked once, and drawn again with its icon.
    ASSERT_TRUE(PumpUntil([this] { return !Form->HistoryIcons().Pending(); }));
    Application->ProcessMessages();
    EXPECT_EQ(asked.size(), shown);
    for (size_t i = 0; i < asked.size(); ++i) EXPECT_EQ(asked[i], Form->ListBox1->Items()[static_cast<int>(i)]);
    TBitmap list, reference;
    CaptureClient(Form->ListBox1->Handle(), list);
    ASSERT_TRUE(ReferenceIcon(Tool, reference));
    EXPECT_TRUE(Holds(list, 2, 2, reference));
    // Drawn again, nothing is asked again.
    const size_t questions = asked.size();
    Form->ListBox1->Invalidate();
    Form->ListBox1->Update();
    ASSERT_TRUE(PumpUntil([this] { return !Form->HistoryIcons().Pending(); }));
    EXPECT_EQ(asked.size(), questions);
}

TEST_F(RunDialog, BrowseButtonOpensTheFileDialogInTheFolderOfThePath)
{
    Open();
    Recorded().OpenDialogAnswer = Tool;
    Form->Edit1->SetText(L"C:\\Programme\\Hersteller\\alt.exe");
    ClickAt(Form->SpeedButton1->Handle(), 5, 5);
    ASSERT_EQ(Recorded().OpenDialogs.size(), 1u);
    const OpenDialogCall& call = Recorded().OpenDialogs[0];
    EXPECT_EQ(call.Owner, Form->Handle());
    EXPECT_EQ(call.Filter, L"Ausführbare Dateien (*.exe)|*.exe|Alle Dateien (*.*)|*.*|");
    EXPECT_EQ(call.FilterIndex, 1u);
    const DWORD wanted = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_ENABLESIZING | OFN_EXPLORER;
    EXPECT_EQ(call.Flags & wanted, wanted);
    EXPECT_EQ(call.Flags & OFN_ALLOWMULTISELECT, 0u);
    EXPECT_EQ(call.InitialDir, L"C:\\Programme\\Hersteller\\");
    EXPECT_EQ(Form->Edit1->Text(), Tool);
    EXPECT_TRUE(Form->Button1->Enabled());
    EXPECT_NE(GetFocus(), Form->SpeedButton1->Handle());

    // Cancelled: nothing changes. The folder part ends at the last "\" or ":".
    Recorded().OpenDialogAnswer.clear();
    const std::pair<std::wstring, std::wstring> folders[] = {
        {L"D:werkzeug.exe", L"D:"}, {L"werkzeug.exe", L""}, {L"\\\\server\\freigabe\\", L"\\\\server\\freigabe\\"}};
    for (const auto& f : folders) {
        Form->Edit1->SetText(f.first);
        ClickAt(Form->SpeedButton1->Handle(), 5, 5);
        EXPECT_EQ(Recorded().OpenDialogs.back().InitialDir, f.second) << testing::PrintToString(f.first);
        EXPECT_EQ(Form->Edit1->Text(), f.first);
    }
    EXPECT_EQ(Recorded().OpenDialogs.size(), 4u);
    EXPECT_TRUE(Recorded().ShellExecutes.empty());
}

}  // namespace
