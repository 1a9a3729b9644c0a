#include "rundialog/Program.h"

#include "framework/FormManager.h"
#include "rundialog/MainForm.h"
#include "util/AtomicFile.h"
#include "util/FileStamp.h"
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

int RunDialogProgram()
{
    // What cut-off writes of the history left beside it.
    RemoveStaleTemporaryFiles(RunFilesPath(), FileTimeNow());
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
