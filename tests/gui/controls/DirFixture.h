#pragma once
// Fixtures of the directory control tests: a scratch folder tree on the test prefix's drive C,
// and a shown form to hold a control.
#include "support/TestSupport.h"
#include "win/Form.h"

#include <windows.h>

#include <memory>
#include <string>

namespace dirtest {

// A folder of its own below the temporary folder, deleted with its content at the end.
class FolderTree {
public:
    FolderTree() = default;
    FolderTree(const FolderTree&) = delete;
    FolderTree& operator=(const FolderTree&) = delete;

    // The root, without a trailing backslash.
    std::wstring Root() const;
    // Each creates the entry at a path relative to the root and returns its full path.
    std::wstring AddFolder(const std::wstring& relative, DWORD attributes = 0);
    std::wstring AddFile(const std::wstring& relative, size_t bytes = 1, DWORD attributes = FILE_ATTRIBUTE_NORMAL);

private:
    orbtest::ScratchFolder FScratch;
};

struct FormFree {
    void operator()(TForm* form) const { TComponent::Free(form); }
};
using FormPtr = std::unique_ptr<TForm, FormFree>;

// A shown form with a client area of the given size.
FormPtr ShownForm(int clientWidth, int clientHeight);

}  // namespace dirtest
