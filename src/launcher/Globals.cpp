/*
 * Holds the single definition of each program-wide variable with its value before start-up, and a
 * reset that assigns those values again.
 */
#include "launcher/Globals.h"

const std::wstring MakerName = L"Corvalin";
const std::wstring AppName = L"Orbelle";
const std::wstring AppVersion = L"1.0";

std::wstring DataFolder;
std::wstring UserFolder;
bool StartupOk = true;
std::int32_t FolderIndex = 1;
std::int32_t FolderSize = 8;
bool AddMenuSelection = false;
bool LeftDown = false;
POINT DownPoint{0, 0};

TImageList* SystemImageList = nullptr;
TStringList* LinkList = nullptr;
TMainForm* MainForm = nullptr;
TForm* FolderForm = nullptr;
TForm* LinkForm = nullptr;

// Repeats the initial values above by hand: a variable added or changed there needs the same here,
// or the two states differ.
void ResetProgramState()
{
    DataFolder.clear();
    UserFolder.clear();
    StartupOk = true;
    FolderIndex = 1;
    FolderSize = 8;
    AddMenuSelection = false;
    LeftDown = false;
    DownPoint = POINT{0, 0};
    // Only the pointers are cleared; nothing is deleted here.
    SystemImageList = nullptr;
    LinkList = nullptr;
    MainForm = nullptr;
    FolderForm = nullptr;
    LinkForm = nullptr;
}
