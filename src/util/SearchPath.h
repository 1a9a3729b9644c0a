#pragma once
// The search path of a process and its program extensions, as the system reads them: PATH a
// list of folders and PATHEXT a list of extensions, each separated by ";".
#include <string>
#include <vector>

// The folders of a PATH text, in their order: each without enclosing double quotes, blanks
// around it and a trailing backslash; empty ones, relative ones (which would name whatever
// folder is current) and repeated ones (letter case aside) left out.
std::vector<std::wstring> SearchPathFolders(const std::wstring& pathText);
// The extensions of a PATHEXT text, in their order, each beginning with its dot; the system's
// default list (.COM, .EXE, .BAT, .CMD) when the text names none.
std::vector<std::wstring> ProgramExtensionsOf(const std::wstring& pathExtText);
