// Shortening of history paths to the list's width, measured with a real font.
#include "rundialog/FitPath.h"

#include <gtest/gtest.h>

namespace {

struct FitCase {
    const wchar_t* Path;
    // The limit is the width of this text in the font, minus Less pixels; null: 1 pixel.
    const wchar_t* WidthOf;
    int Less;
    const wchar_t* Expected;
};

const wchar_t* const Long = L"C:\\Program Files\\Vendor\\App\\tool.exe";

const FitCase Cases[] = {
    // A path that fits is drawn as it is.
    {Long, Long, 0, Long},
    // One folder name after another gives way, from the left, until the text fits.
    {Long, L"C:\\..\\Vendor\\App\\tool.exe", 0, L"C:\\..\\Vendor\\App\\tool.exe"},
    {Long, L"C:\\..\\Vendor\\App\\tool.exe", 1, L"C:\\..\\..\\App\\tool.exe"},
    {Long, L"C:\\..\\..\\..\\tool.exe", 0, L"C:\\..\\..\\..\\tool.exe"},
    // Only the last name left: no further shortening, even if it still does not fit.
    {Long, nullptr, 0, L"C:\\..\\..\\..\\tool.exe"},
    // No backslash: never shortened.
    {L"tool.exe", nullptr, 0, L"tool.exe"},
    // A one-character folder name becomes one character longer.
    {L"C:\\a\\tool.exe", nullptr, 0, L"C:\\..\\tool.exe"},
    // A drive root keeps its backslash and has nothing to shorten.
    {L"C:\\", nullptr, 0, L"C:\\"},
    // One trailing backslash goes, whether or not the path fits.
    {L"C:\\Program Files\\Vendor\\", L"C:\\Program Files\\Vendor", 0, L"C:\\Program Files\\Vendor"},
    {L"C:\\Program Files\\Vendor\\", nullptr, 0, L"C:\\..\\Vendor"},
};

TEST(FitPathToWidth, ShortensFolderNamesFromTheLeftUntilTheTextFits)
{
    TBitmap bitmap(8, 8);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Font().SetName(L"Tahoma");
    canvas.Font().SetSize(8);
    for (const FitCase& c : Cases) {
        int width = c.WidthOf ? canvas.TextWidth(c.WidthOf) - c.Less : 1;
        EXPECT_EQ(FitPathToWidth(canvas, c.Path, width), c.Expected)
            << "path " << testing::PrintToString(std::wstring(c.Path)) << ", width " << width;
    }
}

TEST(FitPathToWidth, MeasuresWithTheCanvasFont)
{
    // The same limit shortens more with a bigger font.
    TBitmap bitmap(8, 8);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Font().SetName(L"Tahoma");
    canvas.Font().SetHeight(-11);
    const int width = canvas.TextWidth(L"C:\\..\\Vendor\\App\\tool.exe");
    EXPECT_EQ(FitPathToWidth(canvas, Long, width), L"C:\\..\\Vendor\\App\\tool.exe");
    canvas.Font().SetHeight(-22);
    EXPECT_EQ(FitPathToWidth(canvas, Long, width), L"C:\\..\\..\\..\\tool.exe");
}

}  // namespace
