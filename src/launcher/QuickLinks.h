#pragma once
// The quick links: the system image list that draws their icons and the in-memory link list.
#include <string>

// Binds SystemImageList to the system's small-icon list (shared, never destroyed).
void CreateSystemImageList();
void FreeSystemImageList();

// Creates LinkList. Reading links.dat from the data folder comes with the quick-link menu; until
// then the list starts empty.
void LoadLinkList();
// Writes LinkList back to links.dat. Until the list is read from the file this writes nothing,
// so that a user's existing file is never replaced by an empty list.
void SaveLinkList();
void FreeLinkList();

// Called with the full path of a program just started from the tree: appends "name TAB path"
// to LinkList when AddMenuSelection is on and no link has that path (ASCII letter case
// ignored, a trailing backslash ignored). The name is the file name without its extension.
void RecordLaunchedProgram(const std::wstring& path);
