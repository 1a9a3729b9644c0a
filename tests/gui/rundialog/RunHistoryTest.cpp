// The history of the run dialog: what "Ok", the menu and double-clicks do to it, and how
// runfiles.dat is read and written back (encodings kept, never lost or replaced unseen).
#include "RunDialogFixture.h"

#include "util/LineListFile.h"
#include "win/Handles.h"
#include "win/ListBox.h"
#include "win/Menus.h"

#include <functional>

using namespace orbtest;
using namespace rundialogtest;

namespace {

// Splits each UTF-16 unit into its two bytes and adds no byte order mark; the caller puts that in
// front. For "ä" (U+00E4) the little-endian result is E4 00 and the big-endian one 00 E4.
std::string Utf16(const std::wstring& text, bool bigEndian)
{
    std::string out;
    for (wchar_t c : text) {
        char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    }
    return out;
}

std::string Utf8(const std::wstring& text)
{
    // The first call has no buffer and returns the number of bytes needed. Because the length is
    // passed explicitly, no terminator is counted or written, so the result can be compared with
    // file bytes directly.
    int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}

// Serves as the dead entry of the history, so these tests rely on there being no such file on the
// machine.
const wchar_t* const Gone = L"C:\\Nicht mehr da\\alt.exe";

TEST_F(RunDialog, OkStartsTheQuotedPathRemembersItAndAppendsItAtTheEnd)
{
    // The dead entry is there on purpose: it shows that "Ok" appends without clearing out entries
    // whose file is missing.
    WriteFileBytes(HistoryPath(), AnsiLines({"C:\\Eins\\a.exe", Ansi(Gone)}));
    Open();
    Form->Edit1->SetText(Tool);
    ASSERT_TRUE(Form->Button1->Enabled());
    Form->Button1->Click();

    ASSERT_EQ(Recorded().ShellExecutes.size(), 1u);
    const ShellExecuteCall& call = Recorded().ShellExecutes[0];
    EXPECT_EQ(call.Owner, Form->Handle());
    EXPECT_EQ(call.Operation, L"open");
    // The quotes belong to the start alone. The stored option and the history entry checked below
    // hold the bare path, which can go back into the field as it is.
    EXPECT_EQ(call.File, L"\"" + Tool + L"\"");
    EXPECT_TRUE(call.ParametersNull);
    EXPECT_TRUE(call.DirectoryNull);
    EXPECT_EQ(call.ShowCmd, SW_SHOW);
    std::wstring stored;
    ASSERT_TRUE(StoredRunFile(stored));
    EXPECT_EQ(stored, Tool);
    EXPECT_TRUE(Closed());
    // The earlier entries keep their places, the dead one included; the file is written when
    // the dialog goes.
    EXPECT_EQ(Entries(), (std::vector<std::wstring>{L"C:\\Eins\\a.exe", Gone, Tool}));
    Free();
    EXPECT_EQ(ReadFileBytes(HistoryPath()), AnsiLines({"C:\\Eins\\a.exe", Ansi(Gone), Ansi(Tool)}));
}

TEST_F(RunDialog, StartingAPathTheHistoryHoldsInAnotherLetterCaseAddsNoEntry)
{
    std::wstring upper = Tool;
    CharUpperBuffW(&upper[0], static_cast<DWORD>(upper.size()));
    // If both spellings were equal, the test would pass without comparing letter cases at all.
    ASSERT_NE(upper, Tool);
    WriteFileBytes(HistoryPath(), AnsiLines({Ansi(upper)}));
    Open();
    Form->Edit1->SetText(Tool);
    Form->Button1->Click();
    ASSERT_EQ(Recorded().ShellExecutes.size(), 1u);
    EXPECT_EQ(Recorded().ShellExecutes[0].File, L"\"" + Tool + L"\"");
    // The program starts with the spelling typed, while the history keeps the spelling it already
    // had.
    EXPECT_EQ(Entries(), std::vector<std::wstring>{upper});
}

TEST_F(RunDialog, OkOnAPathThatIsNoFileStartsNothingButCloses)
{
    Open();
    // The folder exists but is not a file, so this separates "names a file" from "names something
    // that exists".
    Form->Edit1->SetText(Folder.Path());
    EXPECT_FALSE(Form->Button1->Enabled());
    // Click() runs the handler even while the button is disabled, so this reaches the handler's
    // own check of the path and not just the button's state.
    Form->Button1->Click();
    EXPECT_TRUE(Recorded().ShellExecutes.empty());
    std::wstring stored;
    EXPECT_FALSE(StoredRunFile(stored));
    EXPECT_TRUE(Entries().empty());
    EXPECT_TRUE(Closed());
}

TEST_F(RunDialog, EnterInTheFieldStartsLikeOkAndEscClosesWithoutStarting)
{
    Open();
    Form->Edit1->SetText(Tool);
    // The key goes to the edit, yet it acts as "Abbruch" because that button is the form's cancel
    // button; Enter reaches "Ok" below as the default button.
    PressKey(Form->Edit1->Handle(), VK_ESCAPE);
    EXPECT_TRUE(Closed());
    EXPECT_TRUE(Recorded().ShellExecutes.empty());
    std::wstring stored;
    EXPECT_FALSE(StoredRunFile(stored));

    Free();
    // The count belongs to the fixture and outlives the dialog. Left at 1, it would let Closed()
    // rest on the window's visibility alone.
    CloseCount = 0;
    Open();
    Form->Edit1->SetText(Tool);
    PressKey(Form->Edit1->Handle(), VK_RETURN);
    EXPECT_TRUE(Closed());
    ASSERT_EQ(Recorded().ShellExecutes.size(), 1u);
    EXPECT_EQ(Recorded().ShellExecutes[0].File, L"\"" + Tool + L"\"");
}

TEST_F(RunDialog, NextStartShowsTheLastStartedPathWithOkEnabled)
{
    Open();
    Form->Edit1->SetText(Tool);
    Form->Button1->Click();
    // The second dialog is a new object, so the path it shows has to come from the stored option.
    Free();
    Open();
    EXPECT_EQ(Form->Edit1->Text(), Tool);
    EXPECT_TRUE(Form->Button1->Enabled());
    // Typing replaces the remembered path.
    DWORD start = 0, end = 0;
    // A selection from 0 to the text's length covers the whole path, since the end position is
    // exclusive.
    SendMessageW(Form->Edit1->Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, Tool.size());
    // A path whose file is gone by now is shown with "Ok" disabled.
    Free();
    DeleteFileW(Tool.c_str());
    Open();
    EXPECT_EQ(Form->Edit1->Text(), Tool);
    EXPECT_FALSE(Form->Button1->Enabled());
}

TEST_F(RunDialog, DoubleClickTakesALiveEntryAndRemovesADeadOneAtOnce)
{
    WriteFileBytes(HistoryPath(), AnsiLines({Ansi(Gone), Ansi(Tool)}));
    Open();
    // Row 0 is the dead entry. Its removal moves the live one up from row 1, so the second
    // double-click on row 0 hits a different entry.
    DoubleClickRow(0);
    EXPECT_EQ(Entries(), std::vector<std::wstring>{Tool});
    // The dead path is not taken into the field, which was empty because no path had been started
    // before.
    EXPECT_EQ(Form->Edit1->Text(), L"");
    DoubleClickRow(0);
    EXPECT_EQ(Entries(), std::vector<std::wstring>{Tool});
    EXPECT_EQ(Form->Edit1->Text(), Tool);
    EXPECT_TRUE(Form->Button1->Enabled());
    // A double-click never starts anything.
    EXPECT_TRUE(Recorded().ShellExecutes.empty());
    EXPECT_FALSE(Closed());
}

TEST_F(RunDialog, EnterOnASelectedEntryTakesItIntoTheFieldAndASecondEnterStartsIt)
{
    WriteFileBytes(HistoryPath(), AnsiLines({Ansi(Gone), Ansi(Tool)}));
    Open();
    HWND list = Form->ListBox1->Handle();
    Form->ListBox1->SetFocus();
    Form->ListBox1->SetItemIndex(1);
    PressKey(list, VK_RETURN);
    EXPECT_EQ(Form->Edit1->Text(), Tool);
    EXPECT_TRUE(Recorded().ShellExecutes.empty());
    EXPECT_FALSE(Closed());
    // The focus has to move to the path field, because there the next Enter means "Ok" and no
    // longer "take this entry".
    EXPECT_EQ(GetFocus(), Form->Edit1->Handle());
    // On a dead entry Enter removes it, as a double-click does.
    Form->ListBox1->SetFocus();
    Form->ListBox1->SetItemIndex(0);
    PressKey(list, VK_RETURN);
    EXPECT_EQ(Entries(), std::vector<std::wstring>{Tool});
    EXPECT_FALSE(Closed());

    // Removing the dead entry left the field alone, so it still holds the path taken by the first
    // Enter.
    PressKey(Form->Edit1->Handle(), VK_RETURN);
    EXPECT_TRUE(Closed());
    ASSERT_EQ(Recorded().ShellExecutes.size(), 1u);
    EXPECT_EQ(Recorded().ShellExecutes[0].File, L"\"" + Tool + L"\"");
}

TEST_F(RunDialog, MenuAddsTheTypedPathOnceAndDeletesTheSelectedEntry)
{
    WriteFileBytes(HistoryPath(), AnsiLines({"C:\\Eins\\a.exe", "C:\\Zwei\\b.exe"}));
    Open();
    EXPECT_EQ(Form->ListBox1->PopupMenu(), Form->PopupMenu1);
    EXPECT_EQ(Form->Add1->Caption(), L"Hinzufügen");
    EXPECT_EQ(Form->Delete1->Caption(), L"Löschen");
    struct Case {
        std::wstring Text;
        int Selected;
        bool AddEnabled, DeleteEnabled;
    };
    std::wstring upper = Tool;
    CharUpperBuffW(&upper[0], static_cast<DWORD>(upper.size()));
    // "Add" depends on the typed text and "Delete" on the selection, independently of each other.
    // In the last case the text names the entry in row 0 while row 1 is selected: nothing can be
    // added, but the selected row can be deleted.
    const Case cases[] = {
        {Tool, -1, true, false},
        {Tool + L" -x", -1, false, false},
        {L"C:\\Eins\\a.exe", 1, false, true},  // no such file
    };
    for (const Case& c : cases) {
        Form->Edit1->SetText(c.Text);
        Form->ListBox1->SetItemIndex(c.Selected);
        // Calling the handler directly sets the items' enabled state without showing the menu,
        // whose modal loop would hold up the test.
        Form->PopupMenu1->OnPopup(Form->PopupMenu1);
        EXPECT_EQ(Form->Add1->Enabled(), c.AddEnabled) << testing::PrintToString(c.Text);
        EXPECT_EQ(Form->Delete1->Enabled(), c.DeleteEnabled) << testing::PrintToString(c.Text);
    }

    // The menu's items are clicked as the menu offers them: after its popup handler.
    auto choose = [&](TMenuItem* item) {
        Form->PopupMenu1->OnPopup(Form->PopupMenu1);
        item->Click();
    };
    Form->Edit1->SetText(Tool);
    // The loop left row 1 selected; clearing it shows that adding needs no selection.
    Form->ListBox1->SetItemIndex(-1);
    choose(Form->Add1);
    EXPECT_EQ(Entries(), (std::vector<std::wstring>{L"C:\\Eins\\a.exe", L"C:\\Zwei\\b.exe", Tool}));
    // Once there, in any letter case, it is not offered again.
    Form->Edit1->SetText(upper);
    // The upper-case path still names the existing file, so it is the entry already in the list
    // that turns "Add" off.
    Form->PopupMenu1->OnPopup(Form->PopupMenu1);
    EXPECT_FALSE(Form->Add1->Enabled());

    Form->ListBox1->SetItemIndex(0);
    choose(Form->Delete1);
    EXPECT_EQ(Entries(), (std::vector<std::wstring>{L"C:\\Zwei\\b.exe", Tool}));
    EXPECT_TRUE(Recorded().ShellExecutes.empty());
}

TEST_F(RunDialog, NoHistoryFileAtTheStartLeavesAnEmptyFileAtTheEnd)
{
    Open();
    EXPECT_TRUE(Entries().empty());
    PressKey(Form->Edit1->Handle(), VK_ESCAPE);
    Free();
    // OPEN_EXISTING fails when there is no file, which tells a missing history from an empty one.
    HANDLE h = CreateFileW(HistoryPath().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size{};
    GetFileSizeEx(h, &size);
    CloseHandle(h);
    EXPECT_EQ(size.QuadPart, 0);
}

TEST_F(RunDialog, HistoryFileKeepsItsEncodingAndMark)
{
    // The umlauts make the encodings differ: "ä" is E4 00 or 00 E4 in UTF-16 and C3 A4 in UTF-8.
    // For the last case they must also exist in the system's ANSI code page.
    const std::wstring old = L"C:\\Bäume\\grün.exe";
    struct Case {
        const char* Name;
        // Kept apart from the encoder because the mark stands once at the start of the file,
        // however many lines follow.
        std::string Mark;
        std::function<std::string(const std::wstring&)> Encode;
    } cases[] = {
        {"UTF-16 LE", "\xFF\xFE", [](const std::wstring& t) { return Utf16(t, false); }},
        {"UTF-16 BE", "\xFE\xFF", [](const std::wstring& t) { return Utf16(t, true); }},
        {"UTF-8", "\xEF\xBB\xBF", Utf8},
        {"ANSI", "", Ansi},
    };
    for (const Case& c : cases) {
        WriteFileBytes(HistoryPath(), c.Mark + c.Encode(old + L"\r\n"));
        Open();
        EXPECT_EQ(Entries(), std::vector<std::wstring>{old}) << c.Name;
        // Set in each round, so the path remembered from the round before has no influence.
        Form->Edit1->SetText(Tool);
        Form->Button1->Click();
        Free();
        EXPECT_EQ(ReadFileBytes(HistoryPath()), c.Mark + c.Encode(old + L"\r\n" + Tool + L"\r\n")) << c.Name;
    }
}

TEST_F(RunDialog, AnAnsiHistoryBecomesUtf8WhenAPathOutsideTheCodePageJoinsIt)
{
    const std::wstring old = L"C:\\B\u00E4ume\\gr\u00FCn.exe";
    // Japanese characters and a check mark, which a Western code page such as 1252 cannot
    // represent.
    const std::wstring program = Folder.File(L"\u65E5\u672C\u8A9E \u2713.exe");
    // The program has to exist under this name, or "Ok" would neither start it nor add it to the
    // history.
    ASSERT_TRUE(CopyFileW(Tool.c_str(), program.c_str(), FALSE));
    WriteFileBytes(HistoryPath(), Ansi(old + L"\r\n"));
    Open();
    Form->Edit1->SetText(program);
    Form->Button1->Click();
    Free();
    // The whole file changes its encoding, not just the new line: the old entry's "ä" becomes C3
    // A4, and the mark is added in front.
    EXPECT_EQ(ReadFileBytes(HistoryPath()), "\xEF\xBB\xBF" + Utf8(old + L"\r\n" + program + L"\r\n"));
    // The next run reads both back as they were.
    Open();
    EXPECT_EQ(Entries(), (std::vector<std::wstring>{old, program}));
}

TEST_F(RunDialog, HistoryFileThatCouldNotBeReadAtTheStartGetsTheRunsPathAtTheEnd)
{
    const std::string content = AnsiLines({"C:\\Eins\\a.exe", "C:\\Zwei\\b.exe"});
    WriteFileBytes(HistoryPath(), content);
    {
        // Another program holds the file open for itself while the dialog starts.
        UniqueFile locked(CreateFileW(HistoryPath().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        // Share mode 0 makes other attempts to open the file fail until this handle closes at the
        // end of the block, so it has to outlive Open().
        ASSERT_TRUE(locked);
        Open();
    }
    // An empty list here means "not read", not "no entries". Writing it back as it stands would
    // lose the two lines in the file.
    EXPECT_TRUE(Entries().empty());
    Form->Edit1->SetText(Tool);
    Form->Button1->Click();
    EXPECT_EQ(Recorded().ShellExecutes.size(), 1u);
    Free();
    // Read when the dialog ends, the file keeps what it held.
    EXPECT_EQ(ReadFileBytes(HistoryPath()), content + AnsiLines({Ansi(Tool)}));
}

TEST_F(RunDialog, HistoryFileCutShortIsSetAsideAndTheNewHistoryIsWritten)
{
    // The length is given because the text begins with a NUL, at which a plain C string would end.
    // It counts 1 for the NUL, 13 for the path and 2 for CR LF, which makes 16.
    const std::string cut = AnsiLines({"C:\\Eins\\a.exe"}) + std::string("\0C:\\Zwei\\b.exe\r\n", 16);
    WriteFileBytes(HistoryPath(), cut);
    Open();
    EXPECT_EQ(Entries(), std::vector<std::wstring>{L"C:\\Eins\\a.exe"});
    Form->Edit1->SetText(Tool);
    Form->Button1->Click();
    Free();
    EXPECT_EQ(ReadFileBytes(HistoryPath()), AnsiLines({"C:\\Eins\\a.exe", Ansi(Tool)}));
    // The damaged file beside it, as it was.
    WIN32_FIND_DATAW found;
    // The end of the name varies, hence the pattern. The second search below makes sure that the
    // file was set aside just once.
    UniqueFind find(FindFirstFileW((HistoryPath() + L".damaged-*").c_str(), &found));
    ASSERT_TRUE(find);
    EXPECT_EQ(ReadFileBytes(Folder.File(found.cFileName)), cut);
    EXPECT_FALSE(FindNextFileW(find.get(), &found));
}

// Two dialogs open at once, each ending in its own way; each writes the history when it goes.
// What the one that goes first wrote stays when the other goes: its started program, its
// deleted entry.
TEST_F(RunDialog, TwoDialogsAtOnceKeepEachOthersChangesWhicheverClosesFirst)
{
    // A second real program, so that both dialogs have something "Ok" will start.
    const std::wstring other = Folder.File(L"Anderes.exe");
    ASSERT_TRUE(CopyFileW(Tool.c_str(), other.c_str(), FALSE));
    std::wstring upper = Tool;
    CharUpperBuffW(&upper[0], static_cast<DWORD>(upper.size()));
    ASSERT_NE(upper, Tool);
    const std::wstring old = L"C:\\Eins\\a.exe";
    using Action = std::function<void(TMainForm*)>;
    auto starts = [](const std::wstring& path) -> Action {
        // The path is captured by value because the action runs long after this call has returned.
        return [path](TMainForm* form) {
            form->Edit1->SetText(path);
            form->Button1->Click();
        };
    };
    const Action deletesTheOldEntry = [](TMainForm* form) {
        // Row 0 is the old entry, the single line both dialogs loaded. "Abbruch" then closes the
        // dialog without starting anything.
        form->ListBox1->SetItemIndex(0);
        form->Delete1Click(form->Delete1);
        form->Button2Click(form->Button2);
    };
    // The programs are started in the order the dialogs close: appended in that order.
    struct Case {
        const char* Name;
        Action First, Second;
        // The file expected for each closing order. Where one dialog deletes the old entry, the
        // other still lists it but must not write it back, so both orders leave just the started
        // program.
        std::vector<std::wstring> FirstClosesFirst, SecondClosesFirst;
    } cases[] = {
        {"each starts a program", starts(Tool), starts(other), {old, Tool, other}, {old, other, Tool}},
        {"the same program in another letter case: once, as the last one wrote it", starts(Tool), starts(upper),
         {old, upper}, {old, Tool}},
        {"one deletes an entry, the other starts a program", deletesTheOldEntry, starts(Tool), {Tool}, {Tool}},
        {"the other way round", starts(Tool), deletesTheOldEntry, {Tool}, {Tool}},
    };
    for (const Case& c : cases) {
        for (bool firstClosesFirst : {true, false}) {
            SCOPED_TRACE(std::string(c.Name) + (firstClosesFirst ? ", first closes first" : ", second closes first"));
            // Each round starts again from one entry, and both dialogs read it before either of
            // them acts.
            WriteFileBytes(HistoryPath(), AnsiLines({Ansi(old)}));
            Recorded().Reset();
            Open();
            // The fixture looks after one dialog, so this one is created here and has to be freed
            // separately.
            TMainForm* second = new TMainForm(nullptr, HistoryPath());
            second->Show();
            Application->ProcessMessages();
            // Shows that the second dialog loaded the old entry before the first one changed
            // anything; otherwise the two would not overlap.
            ASSERT_EQ(second->ListBox1->Count(), 1);
            TMainForm* first = Form;
            // Acting and freeing go together because the file is written on freeing: the dialog
            // closed second then meets what the first one wrote.
            auto close = [&](TMainForm* form, const Action& action) {
                action(form);
                if (form == Form) Free();
                else TComponent::Free(form);
            };
            if (firstClosesFirst) {
                close(first, c.First);
                close(second, c.Second);
            } else {
                close(second, c.Second);
                close(first, c.First);
            }
            std::vector<std::string> lines;
            for (const std::wstring& entry : firstClosesFirst ? c.FirstClosesFirst : c.SecondClosesFirst)
                lines.push_back(Ansi(entry));
            EXPECT_EQ(ReadFileBytes(HistoryPath()), AnsiLines(lines));
        }
    }
    EXPECT_TRUE(Recorded().MessageBoxes.empty());
}

// A hook that stands for a failing write: by returning false it stops the old file from being
// replaced.
bool RefuseReplace(const std::wstring&) { return false; }

TEST_F(RunDialog, FailedWriteKeepsTheOldFileWholeAndTheDialogStillGoes)
{
    const std::string content = AnsiLines({"C:\\Eins\\a.exe"});
    WriteFileBytes(HistoryPath(), content);
    Open();
    Form->Edit1->SetText(Tool);
    Form->Button1->Click();
    // Set just before the dialog is freed, when the write happens, and cleared right after it,
    // since the hook is global and would also make later writes fail.
    LineListBeforeReplace = RefuseReplace;
    Free();
    LineListBeforeReplace = nullptr;
    EXPECT_EQ(ReadFileBytes(HistoryPath()), content);
    // Nothing is left beside it, and nothing was shown.
    WIN32_FIND_DATAW found;
    UniqueFind find(FindFirstFileW(Folder.File(L"*.tmp").c_str(), &found));
    // No handle means that no file matched, so the unfinished temporary file was removed too.
    EXPECT_FALSE(find);
    EXPECT_TRUE(Recorded().MessageBoxes.empty());
}

TEST_F(RunDialog, DamagedSettingsDoNotKeepTheDialogFromOpeningOrClosing)
{
    // "RunFile" as a number and a placement value as text: both count as absent.
    DWORD number = 7;
    // Written below the fixture's own registry key, and before Open(), because the dialog reads
    // its settings when it starts.
    RegSetKeyValueW(HKEY_CURRENT_USER, (Key.Path() + L"\\Options").c_str(), L"RunFile", REG_DWORD, &number,
                    sizeof(number));
    const wchar_t text[] = L"links";
    // The size is in bytes and includes the terminator: 6 characters of 2 bytes each, 12 in all.
    // This works because the text is an array and not a pointer.
    RegSetKeyValueW(HKEY_CURRENT_USER, (Key.Path() + L"\\RunForm").c_str(), L"WinNormPosLeft", REG_SZ, text,
                    sizeof(text));
    Open();
    EXPECT_TRUE(IsWindowVisible(Form->Handle()));
    EXPECT_EQ(Form->Edit1->Text(), L"");
    Form->Edit1->SetText(Tool);
    Form->Button1->Click();
    EXPECT_TRUE(Closed());
    EXPECT_EQ(Recorded().ShellExecutes.size(), 1u);
    std::wstring stored;
    // Starting a program replaces the number with a text value, so the damaged option is repaired
    // by normal use.
    EXPECT_TRUE(StoredRunFile(stored));
    EXPECT_EQ(stored, Tool);
    EXPECT_TRUE(Recorded().MessageBoxes.empty());
}

}  // namespace
