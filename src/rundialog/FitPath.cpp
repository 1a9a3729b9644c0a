#include "rundialog/FitPath.h"

#include "util/ShellUtils.h"

std::wstring FitPathToWidth(TCanvas& canvas, const std::wstring& path, int maxWidth)
{
    std::wstring s = RemoveBackslash(path);
    size_t k = s.find(L'\\');
    if (k == std::wstring::npos) return s;
    // Each step turns the name after the kept "\" into "..", so there is one backslash fewer
    // to its right: the loop ends.
    while (canvas.TextWidth(s) > maxWidth) {
        size_t b = s.find(L'\\', k + 1);
        if (b == std::wstring::npos) break;
        s = s.substr(0, k + 1) + L"..\\" + s.substr(b + 1);
        k += 3;
    }
    return s;
}
