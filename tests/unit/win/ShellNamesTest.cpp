// The rule for showing a file's extension, learnt from the shell's first answer for each kind of
// item and extension and applied to the other files without asking the shell again.
#include "win/ShellNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ShellNames, ExtensionRulesAreLearntPerKindAndExtensionFromTheShellsFirstAnswer)
{
    const ULONG File = SFGAO_FILESYSTEM | SFGAO_STREAM;
    const ULONG Link = SFGAO_FILESYSTEM | SFGAO_STREAM | SFGAO_LINK;
    struct Step {
        ULONG Attributes;
        std::wstring FileName, ShellAnswer;  // the answer only where the shell must be asked
        std::wstring Expected;
    };
    const Step steps[] = {
        {File, L"Brief.txt", L"Brief", L"Brief"},  // learnt: the extension is hidden
        {File, L"Notiz.txt", L"", L"Notiz"},
        {File, L"Bild.png", L"Bild.png", L"Bild.png"},  // learnt: the extension is shown
        {File, L"Foto.png", L"", L"Foto.png"},
        {File, L"Liste.txt", L"", L"Liste"},  // the rule of the extension before still holds
        {Link, L"Seite.txt", L"Seite.txt", L"Seite.txt"},  // another kind of item: a rule of its own
        {Link, L"Karte.txt", L"", L"Karte.txt"},
        {File, L"Mehr.txt", L"", L"Mehr"},
        {File, L"GROSS.TXT", L"GROSS.TXT", L"GROSS.TXT"},  // the extension as written
        {File, L"a.ini", L"Einstellungen", L"Einstellungen"},  // neither form: asked every time
        {File, L"b.ini", L"Andere", L"Andere"},
        {File, L"Zahl.1.txt", L"", L"Zahl.1"},
    };
    TExtensionRules rules;
    for (const Step& step : steps) {
        bool asked = false;
        const size_t stem = step.FileName.rfind(L'.');
        const std::wstring name = rules.NameOf(step.Attributes, step.FileName, stem, [&] {
            asked = true;
            return step.ShellAnswer;
        });
        EXPECT_EQ(name, step.Expected) << testing::PrintToString(step.FileName);
        EXPECT_EQ(asked, !step.ShellAnswer.empty()) << testing::PrintToString(step.FileName);
    }
}

}  // namespace
