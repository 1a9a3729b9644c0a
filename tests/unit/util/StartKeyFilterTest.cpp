// The Windows key, Ctrl+Esc and typing around them, event by event, as a low-level keyboard
// hook reports them to the resident launcher's filter.
#include "util/StartKeyFilter.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include <string>
#include <vector>

namespace {

constexpr std::uint32_t LWin = 0x5B, RWin = 0x5C, LCtrl = 0xA2, RCtrl = 0xA3, LShift = 0xA0, RShift = 0xA1,
                        LAlt = 0xA4, RAlt = 0xA5, Esc = 0x1B, Del = 0x2E, KeyE = 'E', KeyL = 'L', KeyN = 'N',
                        KeyO = 'O';

TKeyStroke Down(std::uint32_t vk) { return TKeyStroke{vk, 0, false, false, false}; }
TKeyStroke Up(std::uint32_t vk) { return TKeyStroke{vk, 0, true, false, false}; }
TKeyStroke OursOf(TKeyStroke key, std::uint16_t number = 0)
{
    key.Ours = true;
    key.Number = number;
    return key;
}
// Events about to be sent by the hook, count of them, all taken by the system at the time now:
// the number of the first.
std::uint16_t SendThrough(TStartKeyFilter& filter, std::size_t count, std::uint32_t now = 0)
{
    const std::uint16_t first = filter.NumberEvents(count);
    filter.Sent(first, count, now);
    return first;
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
        // Right-hand modifiers count as the left ones do.
        {"Ctrl + right Shift + Esc is the task manager's",
         {{Down(LCtrl), "-"}, {Down(RShift), "-"}, {Down(Esc), "-"}, {Up(Esc), "-"}}},
        {"right Ctrl + right Alt + Esc", {{Down(RCtrl), "-"}, {Down(RAlt), "-"}, {Down(Esc), "-"}, {Up(Esc), "-"}}},
        {"right Shift held before the Windows key",
         {{Down(RShift), "-"}, {Down(LWin), "-"}, {Up(LWin), "-"}, {Up(RShift), "-"}}},
        {"right Alt held before the Windows key", {{Down(RAlt), "-"}, {Down(RWin), "-"}, {Up(RWin), "-"}, {Up(RAlt), "-"}}},
        {"right Ctrl held before the Windows key", {{Down(RCtrl), "-"}, {Down(LWin), "-"}, {Up(LWin), "-"}}},
        {"a right-hand modifier released, then the key alone",
         {{Down(RShift), "-"}, {Up(RShift), "-"}, {Down(LWin), "-"}, {Up(LWin), "STM"}}},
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
    const std::uint16_t n = SendThrough(filter, filter.ReleaseHeldKeys().size());
    const std::vector<Step> steps = {
        {Down(KeyO), "SH"}, {OursOf(Down(KeyN), n), "-"}, {Up(KeyO), "SH"}, {OursOf(Up(KeyN), n + 1), "-"},
    };
    EXPECT_EQ(Feed(filter, steps), Expected(steps));
    // The handed-on O (down and up) is on its way too.
    const std::uint16_t o = SendThrough(filter, 2);
    EXPECT_EQ(Letters(filter.OnKey(Down(KeyE), false)), "SH");
    const std::uint16_t e = SendThrough(filter, 1);
    const std::vector<Step> back = {
        {OursOf(Down(KeyO), o), "-"}, {OursOf(Up(KeyO), o + 1), "-"}, {OursOf(Down(KeyE), e), "-"}};
    EXPECT_EQ(Feed(filter, back), Expected(back));
    // Everything is back: the next key takes its own way again.
    EXPECT_EQ(Letters(filter.OnKey(Up(KeyE), false)), "-");
}

TEST(StartKeyFilter, AnEventThatComesBackTellsThatThoseSentBeforeItAreLost)
{
    TStartKeyFilter filter;
    const std::uint16_t first = SendThrough(filter, 3);
    EXPECT_EQ(Letters(filter.OnKey(OursOf(Down(KeyN), first + 1), false)), "-");
    EXPECT_TRUE(filter.Waiting()) << "the last one is still on its way";
    EXPECT_EQ(Letters(filter.OnKey(Down(KeyO), false)), "SH");
    EXPECT_EQ(Letters(filter.OnKey(OursOf(Down(KeyN), first + 2), false)), "-");
    EXPECT_FALSE(filter.Waiting()) << "the first one never came and holds nothing";
    EXPECT_EQ(Letters(filter.OnKey(Up(KeyO), false)), "-");
    // A number seen again or never given changes nothing.
    SendThrough(filter, 1);
    EXPECT_EQ(Letters(filter.OnKey(OursOf(Down(KeyN), first + 2), false)), "-");
    EXPECT_TRUE(filter.Waiting());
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

// The filter beside a keyboard as the system sees it: a hook's events pass or are swallowed,
// what the hook sends comes back through it, and some events never reach the hook at all.
struct Desk {
    std::set<std::uint32_t> Pressed;  // the keys down as the system sees them
    TStartKeyFilter Filter{[this](std::uint32_t vk) { return Pressed.count(vk) > 0; }};
    std::uint32_t Clock = 0;

    void Apply(const TKeyStroke& key)
    {
        if (key.Up) Pressed.erase(key.Vk);
        else Pressed.insert(key.Vk);
    }
    // An event the hook sees; what the hook would send is sent and comes back at once.
    std::string Type(TKeyStroke key)
    {
        key.Time = Clock += 10;
        const TKeyDecision d = Filter.OnKey(key, false);
        if (!d.Swallow) Apply(key);
        std::vector<TKeyStroke> sent;
        if (d.SendMask) sent = {Down(MaskKey), Up(MaskKey), key};
        if (d.HandOn) sent = {key};
        const std::uint16_t first = SendThrough(Filter, sent.size(), Clock);
        for (std::size_t i = 0; i < sent.size(); ++i) {
            EXPECT_EQ(Letters(Filter.OnKey(OursOf(sent[i], static_cast<std::uint16_t>(first + i)), false)), "-");
            Apply(sent[i]);
        }
        return Letters(d);
    }
    // An event that went where the hook does not see (a window of the secure desktop, the lock
    // screen, a window of another system when run under Wine).
    void Unseen(const TKeyStroke& key) { Apply(key); }
};

TEST(StartKeyFilter, NoReleaseMissedByTheHookLeavesTheWindowsKeyDeadOrStuck)
{
    struct Case {
        const char* Name;
        std::function<void(Desk&)> Before;
    } cases[] = {
        {"Alt+F4 closed the window that had the keyboard",
         [](Desk& d) {
             EXPECT_EQ(d.Type(Down(LAlt)), "-");
             d.Unseen(Up(LAlt));
         }},
        {"right Alt and Ctrl released unseen",
         [](Desk& d) {
             d.Type(Down(RAlt));
             d.Type(Down(RCtrl));
             d.Unseen(Up(RCtrl));
             d.Unseen(Up(RAlt));
         }},
        {"Ctrl+Alt+Del",
         [](Desk& d) {
             d.Type(Down(LCtrl));
             d.Type(Down(LAlt));
             d.Unseen(Down(Del));
             for (std::uint32_t vk : {Del, LAlt, LCtrl}) d.Unseen(Up(vk));
         }},
        {"Win+L and the lock screen",
         [](Desk& d) {
             EXPECT_EQ(d.Type(Down(LWin)), "-");
             EXPECT_EQ(d.Type(Down(KeyL)), "-");
             d.Unseen(Up(KeyL));
             d.Unseen(Up(LWin));
         }},
        {"the Windows key's release lost while Shift was held",
         [](Desk& d) {
             d.Type(Down(LShift));
             d.Type(Down(RWin));
             d.Unseen(Up(RWin));
             d.Unseen(Up(LShift));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Desk d;
        c.Before(d);
        EXPECT_EQ(d.Type(Down(LWin)), "-");
        EXPECT_EQ(d.Type(Up(LWin)), "STM") << "the Windows key alone";
        EXPECT_EQ(d.Type(Down(LCtrl)), "-");
        EXPECT_EQ(d.Type(Down(Esc)), "ST") << "Ctrl+Esc";
        EXPECT_EQ(d.Type(Up(Esc)), "S");
        EXPECT_EQ(d.Type(Up(LCtrl)), "-");
        // And combinations are still combinations.
        EXPECT_EQ(d.Type(Down(LWin)), "-");
        EXPECT_EQ(d.Type(Down(KeyE)), "-");
        EXPECT_EQ(d.Type(Up(KeyE)), "-");
        EXPECT_EQ(d.Type(Up(LWin)), "-") << "Win+E";
    }
}

TEST(StartKeyFilter, AModifierDownOnTheKeyboardMakesACombinationThoughTheHookNeverSawItsPress)
{
    for (std::uint32_t modifier : {LCtrl, RShift, LAlt, RWin}) {
        SCOPED_TRACE(modifier);
        Desk d;
        d.Unseen(Down(modifier));
        EXPECT_EQ(d.Type(Down(LWin)), "-");
        EXPECT_EQ(d.Type(Up(LWin)), "-");
    }
}

TEST(StartKeyFilter, WhileItsOwnEventsAreOnTheirWayTheEventsSeenCountNotTheLaggingKeyboard)
{
    // Ctrl handed on to the launcher is not on the system's keyboard until it comes back: the
    // Esc typed behind it is still Ctrl+Esc.
    Desk d;
    TStartKeyFilter& f = d.Filter;
    EXPECT_EQ(Letters(f.OnKey(Down(LCtrl), true)), "SH");
    SendThrough(f, 1);
    EXPECT_EQ(Letters(f.OnKey(Down(Esc), true)), "ST");
}

TEST(StartKeyFilter, ResetForgetsWhatTheEventsToldWithoutAKeyboardToAsk)
{
    // Locking the session: the releases of that moment went to the lock screen.
    TStartKeyFilter filter;
    EXPECT_EQ(Letters(filter.OnKey(Down(LAlt), false)), "-");
    EXPECT_EQ(Letters(filter.OnKey(Down(LWin), false)), "-");
    filter.Reset();
    EXPECT_EQ(Letters(filter.OnKey(Down(LWin), false)), "-");
    EXPECT_EQ(Letters(filter.OnKey(Up(LWin), false)), "STM");
    SendThrough(filter, 3);
    filter.Reset();
    EXPECT_EQ(Letters(filter.OnKey(Down(KeyE), false)), "-") << "nothing is waited for after a reset";
}

TEST(StartKeyFilter, TheLastEventsSentThatNeverComeBackHoldLaterKeysOnlyUntilTheirLimit)
{
    // Typing on meanwhile, each key handed on behind them and lost as well, does not keep them
    // waited for.
    TStartKeyFilter filter;
    SendThrough(filter, 1, 1000);
    TKeyStroke key = Down(KeyN);
    for (std::uint32_t t = 990; t < 1000 + TStartKeyFilter::SentLimitMs; t += 100) {
        key.Time = t;
        key.Up = !key.Up;
        EXPECT_EQ(Letters(filter.OnKey(key, false)), "SH") << "behind what was sent, at " << t;
        SendThrough(filter, 1, t);
    }
    key.Time = 1000 + TStartKeyFilter::SentLimitMs;
    key.Up = !key.Up;
    EXPECT_EQ(Letters(filter.OnKey(key, false)), "-") << "the lost event holds nothing any more";
    EXPECT_FALSE(filter.Waiting());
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
