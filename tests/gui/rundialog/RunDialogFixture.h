#pragma once
// The run dialog in-process: its own registry key and a scratch folder for runfiles.dat and a
// program file, the system image list of the program, and functions that drive and read the form.
#include "framework/FormManager.h"
#include "rundialog/HistoryIcons.h"
#include "rundialog/MainForm.h"
#include "rundialog/Program.h"
#include "support/TestSupport.h"
#include "win/Application.h"
#include "win/StdControls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rundialogtest {

struct RunDialog : ::testing::Test {
    orbtest::ScratchFolder Folder;
    orbtest::ScratchKey Key;
    TMainForm* Form = nullptr;
    std::wstring Tool;  // an existing program file with an icon of its own
    wchar_t PreviousDirectory[MAX_PATH] = {};

    void SetUp() override;
    void TearDown() override;

    std::wstring HistoryPath() const { return Folder.File(L"runfiles.dat"); }
    // Builds the dialog and shows it, as the program does.
    void Open();
    // Frees the dialog (which writes the history file).
    void Free();
    // The dialog was closed: its close handler ran and it is no longer shown.
    bool Closed() const { return CloseCount > 0 && !IsWindowVisible(Form->Handle()); }
    int CloseCount = 0;

    std::vector<std::wstring> Entries() const;
    // The option "RunFile" as stored; false when it is absent.
    bool StoredRunFile(std::wstring& value) const;
    // A double click on a row of the history, as the mouse gives it.
    void DoubleClickRow(int row);
};

// The lines of a file in the 8-bit encodings, CR LF after each.
std::string AnsiLines(const std::vector<std::string>& lines);

}  // namespace rundialogtest
