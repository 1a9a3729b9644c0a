#include "util/SearchPath.h"

#include "win/Component.h"

namespace {

std::vector<std::wstring> Parts(const std::wstring& text)
{
    std::vector<std::wstring> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(L';', start);
        if (end == std::wstring::npos) end = text.size();
        std::wstring part = text.substr(start, end - start);
        size_t first = part.find_first_not_of(L" \t"), last = part.find_last_not_of(L" \t");
        part = first == std::wstring::npos ? std::wstring() : part.substr(first, last - first + 1);
        if (part.size() >= 2 && part.front() == L'"' && part.back() == L'"') part = part.substr(1, part.size() - 2);
        if (!part.empty()) parts.push_back(part);
        start = end + 1;
    }
    return parts;
}

bool IsFullPath(const std::wstring& path)
{
    const bool drive = path.size() >= 3 && path[1] == L':' && path[2] == L'\\';
    const bool unc = path.size() >= 3 && path[0] == L'\\' && path[1] == L'\\';
    return drive || unc;
}

}  // namespace

std::vector<std::wstring> SearchPathFolders(const std::wstring& pathText)
{
    std::vector<std::wstring> folders;
    for (std::wstring folder : Parts(pathText)) {
        // "C:\" keeps its backslash: it is the drive's root.
        while (folder.size() > 3 && folder.back() == L'\\') folder.pop_back();
        if (!IsFullPath(folder)) continue;
        bool seen = false;
        for (const std::wstring& f : folders) seen = seen || SameText(f, folder);
        if (!seen) folders.push_back(folder);
    }
    return folders;
}

std::vector<std::wstring> ProgramExtensionsOf(const std::wstring& pathExtText)
{
    std::vector<std::wstring> extensions;
    for (const std::wstring& part : Parts(pathExtText))
        if (part.size() >= 2 && part[0] == L'.' && part.find_first_of(L"\\/:*?\"<>| ") == std::wstring::npos)
            extensions.push_back(part);
    if (extensions.empty()) extensions = {L".COM", L".EXE", L".BAT", L".CMD"};
    return extensions;
}
