// The Windows key, Ctrl+Esc and typing around them, event by event, as a low-level keyboard
// hook reports them to the resident launcher's filter.
#include "util/StartKeyFilter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr std::uint32_t LWin = 0x5B, RWin = 0x5C, LCtrl = 0xA2, RCtrl = 0xA3, LShift = 0xA0, LAlt = 0xA4,
                        Esc = 0x1B, KeyE = 'E', KeyN = 'N', KeyO = 'O';

TKeyStroke Down(std::uint32_t vk) { return TKeyStroke{vk, 0, false, false, false}; }
TKeyStroke Up(std::uint32_t vk) { return TKeyStroke{vk, 0, true, false, false}; }
TKeyStroke OursOf(TKeyStroke key)
{
    key.Ours = true;
    return key;
}

// What the hook does with one event, as letters: S swallowed, T toggles the launcher, M sends
// the mask, H hands the key on; "-" lets it through untouched.
std::string Letters(const TKeyDecision& d)
{
    std::string s;
    if (d.Swallow) s += 'S';
    if (d.Toggle) s += 'T';
    if (d.SendMask) s += 'M';
    if (d.HandOn) s += 'H';
    return s.empty() ? "-" : s;
}

struct Step {
    TKeyStroke Key;
    const char* Expected;
    bool LauncherHasForeground = false;
};

// Feeds the steps to the filter and gives back what it did with each.
std::vector<std::string> Feed(TStartKeyFilter& filter, const std::vector<Step>& steps)
{
    std::vector<std::string> seen;
    for (const Step& step : steps) seen.push_back(Letters(filter.OnKey(step.Key, step.LauncherHasForeground)));
    return seen;
}
std::vector<std::string> Expected(const std::vector<Step>& steps)
{
    std::vector<std::string> expected;
    for (const Step& step : steps) expected.push_back(step.Expected);
    return expected;
}

TEST(StartKeyFilter, GesturesAndCombinations)
{
    struct Case {
        const char* Name;
        std::vector<Step> Steps;
    } cases[] = {
        {"left Windows key alone", {{Down(LWin), "-"}, {Up(LWin), "STM"}}},
        {"right Windows key alone", {{Down(RWin), "-"}, {Up(RWin), "STM"}}},
        {"held until it repeats, still alone", {{Down(LWin), "-"}, {Down(LWin), "-"}, {Down(LWin), "-"}, {Up(LWin), "STM"}}},
        {"Win+E reaches the system whole",
         {{Down(LWin), "-"}, {Down(KeyE), "-", true}, {Up(KeyE), "-", true}, {Up(LWin), "-"}}},
        {"a key pressed before the release makes a combination",
         {{Down(LWin), "-"}, {Down(KeyN), "-"}, {Up(LWin), "-"}, {Up(KeyN), "-"}}},
        {"both Windows keys", {{Down(LWin), "-"}, {Down(RWin), "-"}, {Up(RWin), "-"}, {Up(LWin), "-"}}},
        {"Ctrl held before the Windows key",
         {{Down(LCtrl), "-"}, {Down(LWin), "-"}, {Up(LWin), "-"}, {Up(LCtrl), "-"}}},
        {"a release whose press came before the hook", {{Up(LWin), "-"}}},
        {"the next lone press after a combination",
         {{Down(LWin), "-"}, {Down(KeyE), "-"}, {Up(KeyE), "-"}, {Up(LWin), "-"}, {Down(LWin), "-"}, {Up(LWin), "STM"}}},
        {"Ctrl+Esc, its repeat and its release",
         {{Down(LCtrl), "-"}, {Down(Esc), "ST"}, {Down(Esc), "S"}, {Up(Esc), "S"}, {Up(LCtrl), "-"}}},
        {"right Ctrl+Esc", {{Down(RCtrl), "-"}, {Down(Esc), "ST"}, {Up(Esc), "S"}, {Up(RCtrl), "-"}}},
        {"Ctrl+Shift+Esc is the task manager's",
         {{Down(LCtrl), "-"}, {Down(LShift), "-"}, {Down(Esc), "-"}, {Up(Esc), "-"}}},
        {"Ctrl+Alt+Esc", {{Down(LCtrl), "-"}, {Down(LAlt), "-"}, {Down(Esc), "-"}, {Up(Esc), "-"}}},
        {"Esc after Ctrl was released", {{Down(LCtrl), "-"}, {Up(LCtrl), "-"}, {Down(Esc), "-"}, {Up(Esc), "-"}}},
        {"the gesture's own events pass unjudged",
         {{OursOf(Down(LWin)), "-"}, {OursOf(Up(LWin)), "-"}, {OursOf(Down(LCtrl)), "-"}, {Down(Esc), "-"}}},
        {"typing while the launcher has the foreground is handed on to it",
         {{Down(KeyN), "SH", true}, {Up(KeyN), "SH", true}, {Down(Esc), "SH", true}, {Down(KeyO), "-", false}}},
        {"a Windows-key combination while the launcher has the foreground goes to the system",
         {{Down(LWin), "-", true}, {Down(KeyE), "-", true}, {Up(KeyE), "-", true}, {Up(LWin), "-", true}}},
        {"the Windows key closes the launcher that has the foreground", {{Down(LWin), "-", true}, {Up(LWin), "STM", true}}},
        {"Ctrl+Esc closes it too", {{Down(LCtrl), "SH", true}, {Down(Esc), "ST", true}, {Up(Esc), "S", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TStartKeyFilter filter;
        EXPECT_EQ(Feed(filter, c.Steps), Expected(c.Steps));
    }
}

TEST(StartKeyFilter, KeysTypedWhileTheLauncherComesAreHeldInOrderAndGivenBack)
{
    TStartKeyFilter filter;
    EXPECT_EQ(Feed(filter, {{Down(LWin), "-"}, {Up(LWin), "STM"}}), (std::vector<std::string>{"-", "STM"}));
    filter.HoldKeys();
    const std::vector<Step> typed = {
        {Down(KeyN), "S"}, {Up(KeyN), "S"}, {Down(KeyO), "S"}, {OursOf(Up(LWin)), "-"}, {Up(KeyO), "S"},
        // Esc while holding is typing for the launcher, not a gesture.
        {Down(LCtrl), "S"}, {Down(Esc), "S"}, {Up(Esc), "S"}, {Up(LCtrl), "S"},
    };
    EXPECT_EQ(Feed(filter, typed), Expected(typed));
    EXPECT_TRUE(filter.Holding());
    const std::vector<TKeyStroke> held = filter.ReleaseHeldKeys();
    EXPECT_FALSE(filter.Holding());
    std::vector<std::pair<std::uint32_t, bool>> order;
    for (const TKeyStroke& k : held) order.emplace_back(k.Vk, k.Up);
    EXPECT_EQ(order, (std::vector<std::pair<std::uint32_t, bool>>{{KeyN, false},
                                                                  {KeyN, true},
                                                                  {KeyO, false},
                                                                  {KeyO, true},
                                                                  {LCtrl, false},
                                                                  {Esc, false},
                                                                  {Esc, true},
                                                                  {LCtrl, true}}));
    // Given back once: the next key takes its own way again.
    EXPECT_TRUE(filter.ReleaseHeldKeys().empty());
    EXPECT_EQ(Letters(filter.OnKey(Down(KeyE), false)), "-");
}

TEST(StartKeyFilter, NoKeyOvertakesTheKeysTheHookSentUntilTheyHaveComeBack)
{
    // The held keys are given back while the launcher does not have the foreground yet (their
    // time was up): keys typed after them must not pass them on their own way.
    TStartKeyFilter filter;
    filter.HoldKeys();
    EXPECT_EQ(Feed(filter, {{Down(KeyN), "S"}, {Up(KeyN), "S"}}), (std::vector<std::string>{"S", "S"}));
    filter.Sent(filter.ReleaseHeldKeys().size());
    const std::vector<Step> steps = {
        {Down(KeyO), "SH"}, {OursOf(Down(KeyN)), "-"}, {Up(KeyO), "SH"}, {OursOf(Up(KeyN)), "-"},
    };
    EXPECT_EQ(Feed(filter, steps), Expected(steps));
    // The handed-on O (down and up) is on its way too.
    filter.Sent(2);
    EXPECT_EQ(Letters(filter.OnKey(Down(KeyE), false)), "SH");
    filter.Sent(1);
    const std::vector<Step> back = {{OursOf(Down(KeyO)), "-"}, {OursOf(Up(KeyO)), "-"}, {OursOf(Down(KeyE)), "-"}};
    EXPECT_EQ(Feed(filter, back), Expected(back));
    // Everything is back: the next key takes its own way again.
    EXPECT_EQ(Letters(filter.OnKey(Up(KeyE), false)), "-");
}

TEST(StartKeyFilter, WhileHoldingTheWindowsKeyIsStillAGestureAndCombinationsStillReachTheSystem)
{
    TStartKeyFilter filter;
    filter.HoldKeys();
    const std::vector<Step> steps = {
        {Down(LWin), "-"}, {Up(LWin), "STM"},                                          // pressed again at once
        {Down(LWin), "-"}, {Down(KeyE), "-"}, {Up(KeyE), "-"}, {Up(LWin), "-"},        // Win+E
        {Down(KeyN), "S"},                                                             // typing is held
    };
    EXPECT_EQ(Feed(filter, steps), Expected(steps));
    ASSERT_EQ(filter.ReleaseHeldKeys().size(), 1u);
}

TEST(StartKeyFilter, TheReleaseOfCtrlEscGoesWithItWhileKeysAreHeld)
{
    // Ctrl+Esc opens the launcher and keys are held from then on; the release of the Esc taken
    // is not typing, and the next Esc is a key of its own again.
    TStartKeyFilter filter;
    EXPECT_EQ(Letters(filter.OnKey(Down(LCtrl), false)), "-");
    EXPECT_EQ(Letters(filter.OnKey(Down(Esc), false)), "ST");
    filter.HoldKeys();
    const std::vector<Step> steps = {{Down(Esc), "S"}, {Up(Esc), "S"}, {Up(LCtrl), "S"}, {Down(Esc), "S"}};
    EXPECT_EQ(Feed(filter, steps), Expected(steps));
    const std::vector<TKeyStroke> held = filter.ReleaseHeldKeys();
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0].Vk, LCtrl);
    EXPECT_EQ(held[1].Vk, Esc);
    EXPECT_FALSE(held[1].Up);
    EXPECT_EQ(Letters(filter.OnKey(Up(Esc), true)), "SH") << "the held Esc's release follows it to the launcher";
}

TEST(StartKeyFilter, HoldingStopsAtItsLimitAndTheRestGoesItsWay)
{
    TStartKeyFilter filter;
    filter.HoldKeys();
    for (std::size_t i = 0; i < TStartKeyFilter::MaxHeldKeys; ++i)
        ASSERT_TRUE(filter.OnKey(Down(KeyN), false).Swallow) << i;
    EXPECT_EQ(Letters(filter.OnKey(Down(KeyO), false)), "-");
    EXPECT_EQ(filter.ReleaseHeldKeys().size(), TStartKeyFilter::MaxHeldKeys);
}

}  // namespace
