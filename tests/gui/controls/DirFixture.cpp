/*
 * Creates folders and files on disk below a scratch folder, and a shown form for a control.
 * AddFolder and AddFile throw when the entry does not exist afterwards, so a test never runs on an
 * incomplete tree.
 */
#include "DirFixture.h"

#include "win/Application.h"

#include <stdexcept>

namespace dirtest {

std::wstring FolderTree::Root() const
{
    std::wstring path = FScratch.Path();
    path.pop_back();
    return path;
}

std::wstring FolderTree::AddFolder(const std::wstring& relative, DWORD attributes)
{
    std::wstring path = FScratch.File(relative);
    // CreateDirectoryW makes one level and fails on an existing name, so add a parent before its
    // children.
    if (!CreateDirectoryW(path.c_str(), nullptr)) throw std::runtime_error("folder not created");
    if (attributes) SetFileAttributesW(path.c_str(), attributes);
    return path;
}

std::wstring FolderTree::AddFile(const std::wstring& relative, size_t bytes, DWORD attributes)
{
    std::wstring path = FScratch.File(relative);
    orbtest::WriteFileBytes(path, std::string(bytes, 'x'));
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) throw std::runtime_error("file not created");
    SetFileAttributesW(path.c_str(), attributes);
    return path;
}

FormPtr ShownForm(int clientWidth, int clientHeight)
{
    FormPtr form(new TForm(nullptr));
    form->SetClientSize(clientWidth, clientHeight);
    form->FinishCreate();
    form->Show();
    Application->ProcessMessages();
    return form;
}

}  // namespace dirtest
