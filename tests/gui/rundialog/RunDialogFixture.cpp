/*
 * Prepares and clears the surroundings of one dialog test and gives the tests the means to open,
 * free and read the form. SetUp points the program's registry key at the scratch key and makes the
 * scratch folder current before a test calls Open. TearDown frees the form while that key and
 * folder are still in place, then undoes the rest. Open wraps the form's close handler to count
 * its calls, and Free clears Form, so a test may free and open again.
 */
#include "RunDialogFixture.h"

#include "util/ShellUtils.h"
#include "win/ListBox.h"

using namespace orbtest;

namespace rundialogtest {

void RunDialog::SetUp()
{
    Recorded().Reset();
    SetProgramRegistryKey(Key.Path());
    CreateSystemImageList();
    // A program file of the prefix, copied so that its name is the test's own.
    Tool = Folder.File(L"Werkzeug.exe");
    ASSERT_TRUE(CopyFileW((WindowsFolder() + L"\\notepad.exe").c_str(), Tool.c_str(), FALSE));
    // Relative names must not find anything by accident in the current folder.
    GetCurrentDirectoryW(MAX_PATH, PreviousDirectory);
    SetCurrentDirectoryW(Folder.Path().c_str());
}

void RunDialog::TearDown()
{
    Free();
    SetCurrentDirectoryW(PreviousDirectory);
    FreeSystemImageList();
    SetProgramRegistryKey(L"");
    Recorded().Reset();
}

void RunDialog::Open()
{
    Form = new TMainForm(nullptr, HistoryPath());
    // The form's own handler is kept and called after the count, so that closing still does its
    // work.
    auto close = Form->OnClose;
    Form->OnClose = [this, close](TObject* sender, TCloseAction& action) {
        ++CloseCount;
        close(sender, action);
    };
    Form->Show();
    Application->ProcessMessages();
}

void RunDialog::Free()
{
    if (!Form) return;
    TComponent::Free(Form);
    Form = nullptr;
}

std::vector<std::wstring> RunDialog::Entries() const
{
    std::vector<std::wstring> out;
    for (int i = 0; i < Form->ListBox1->Count(); ++i) out.push_back(Form->ListBox1->Items()[i]);
    return out;
}

bool RunDialog::StoredRunFile(std::wstring& value) const
{
    wchar_t buffer[1024] = {};
    DWORD size = sizeof(buffer);
    DWORD type = 0;
    std::wstring key = Key.Path() + L"\\Options";
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"RunFile", RRF_RT_ANY | RRF_NOEXPAND, &type, buffer, &size) !=
        ERROR_SUCCESS)
        return false;
    // A value of another type counts as absent, so a number in "RunFile" gives false.
    if (type != REG_SZ) return false;
    value = buffer;
    return true;
}

void RunDialog::DoubleClickRow(int row)
{
    HWND list = Form->ListBox1->Handle();
    RECT r = Form->ListBox1->ItemRect(row);
    int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    // Windows sends a double click as down, up, double click, up; the list gets the same four
    // messages.
    PostMouse(list, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    PostMouse(list, WM_LBUTTONUP, x, y);
    PostMouse(list, WM_LBUTTONDBLCLK, x, y, MK_LBUTTON);
    PostMouse(list, WM_LBUTTONUP, x, y);
    Application->ProcessMessages();
}

std::string AnsiLines(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    return out;
}

}  // namespace rundialogtest
