#include "rundialog/Program.h"

#include "framework/FormManager.h"
#include "rundialog/MainForm.h"
#include "util/ShellUtils.h"
#include "win/Application.h"
#include "win/Handles.h"
#include "win/ImageList.h"

#include <shellapi.h>

const std::wstring MakerName = L"Corvalin";
const std::wstring AppName = L"Tessaly";
const std::wstring AppVersion = L"1.0";

TImageList* SystemImageList = nullptr;

void CreateSystemImageList() { SystemImageList = NewSystemSmallImageList(); }

void FreeSystemImageList()
{
    TComponent::Free(SystemImageList);
    SystemImageList = nullptr;
}

std::wstring ExtractFilePath(const std::wstring& path)
{
    size_t separator = path.find_last_of(L"\\:");
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
}

std::wstring RunFilesPath() { return AddBackslash(ExtractFilePath(ProgramFileName())) + L"runfiles.dat"; }

bool FileExists(const std::wstring& path)
{
    if (path.empty()) return false;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    // The attributes are the link's own; opening it follows it to what it leads to.
    UniqueFile target(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!target) return false;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(target.get(), &info)) return false;
    return !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

int RunDialogProgram()
{
    CreateSystemImageList();
    // Whatever ends the run, the dialog goes first, then the image list.
    struct Ending {
        ~Ending() { FreeSystemImageList(); }
    } ending;
    SetProgramRegistryKey(L"Software\\" + MakerName + L"\\" + AppName + L"\\" + AppVersion);
    Application->SetTitle(AppName + L" " + AppVersion);

    struct FormHolder {
        TMainForm* Form = nullptr;
        ~FormHolder()
        {
            if (!Form) return;
            if (Application && Application->MainForm() == Form) Application->SetMainForm(nullptr);
            TComponent::Free(Form);
        }
    } holder;
    holder.Form = new TMainForm(nullptr);
    Application->SetMainForm(holder.Form);
    holder.Form->Show();
    Application->Run();
    return 0;
}
