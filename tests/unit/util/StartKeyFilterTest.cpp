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

// What the hook sends now (the filter's due keys, numbered and sent), each event coming back
// through the hook at once; the keys sent, in order.
std::vector<TKeyStroke> SendAndComeBack(TStartKeyFilter& filter, std::uint32_t now = 0)
{
    std::vector<TKeyStroke> all;
    for (;;) {
        const TDueKeys due = filter.TakeDue(now);
        if (due.Untracked.empty() && due.Tracked.empty()) return all;
        for (const TKeyStroke& k : due.Untracked) {
            EXPECT_EQ(Letters(filter.OnKey(OursOf(k, 0xFFFF), false)), "-");
            all.push_back(k);
        }
        const std::uint16_t first = SendThrough(filter, due.Tracked.size(), now);
        for (std::size_t i = 0; i < due.Tracked.size(); ++i) {
            EXPECT_EQ(Letters(filter.OnKey(OursOf(due.Tracked[i], static_cast<std::uint16_t>(first + i)), false)), "-");
            all.push_back(due.Tracked[i]);
        }
    }
}

using KeyOrder = std::vector<std::pair<std::uint32_t, bool>>;
KeyOrder OrderOf(const std::vector<TKeyStroke>& keys)
{
    KeyOrder order;
    for (const TKeyStroke& k : keys) order.emplace_back(k.Vk, k.Up);
    return order;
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
        // What the hook sends comes back at once, as the system delivers it.
        TStartKeyFilter filter;
        std::vector<std::string> seen;
        for (const Step& step : c.Steps) {
            seen.push_back(Letters(filter.OnKey(step.Key, step.LauncherHasForeground)));
            SendAndComeBack(filter);
        }
        EXPECT_EQ(seen, Expected(c.Steps));
    }
}

TEST(StartKeyFilter, TheLoneWindowsKeysReleaseIsSentAgainBehindTheMask)
{
    TStartKeyFilter filter;
    EXPECT_EQ(Feed(filter, {{Down(RWin), "-"}, {Up(RWin), "STM"}}), (std::vector<std::string>{"-", "STM"}));
    EXPECT_EQ(OrderOf(SendAndComeBack(filter)), (KeyOrder{{MaskKey, false}, {MaskKey, true}, {RWin, true}}));
    EXPECT_EQ(Letters(filter.OnKey(Down(KeyE), false)), "-") << "everything came back";
}

TEST(StartKeyFilter, KeysTypedWhileTheLauncherComesAreHeldInOrderAndGivenBack)
{
    TStartKeyFilter filter;
    EXPECT_EQ(Feed(filter, {{Down(LWin), "-"}, {Up(LWin), "STM"}}), (std::vector<std::string>{"-", "STM"}));
    SendAndComeBack(filter);
    filter.HoldKeys();
    const std::vector<Step> typed = {
        {Down(KeyN), "S"}, {Up(KeyN), "S"}, {Down(KeyO), "S"}, {Up(KeyO), "S"},
        // Esc while holding is typing for the launcher, not a gesture.
        {Down(LCtrl), "S"}, {Down(Esc), "S"}, {Up(Esc), "S"}, {Up(LCtrl), "S"},
    };
    EXPECT_EQ(Feed(filter, typed), Expected(typed));
    EXPECT_TRUE(filter.Holding());
    EXPECT_TRUE(filter.TakeDue(0).Tracked.empty()) << "given back before the launcher came";
    filter.ReleaseHeldKeys();
    EXPECT_FALSE(filter.Holding());
    EXPECT_EQ(OrderOf(SendAndComeBack(filter)), (KeyOrder{{KeyN, false},
                                                           {KeyN, true},
                                                           {KeyO, false},
                                                           {KeyO, true},
                                                           {LCtrl, false},
                                                           {Esc, false},
                                                           {Esc, true},
                                                           {LCtrl, true}}));
    // Given back once: the next key takes its own way again.
    EXPECT_TRUE(SendAndComeBack(filter).empty());
    EXPECT_EQ(Letters(filter.OnKey(Down(KeyE), false)), "-");
}

TEST(StartKeyFilter, NoKeyOvertakesTheKeysTheHookSentUntilTheyHaveComeBack)
{
    // The held keys are given back while the launcher does not have the foreground yet (their
    // time was up): keys typed after them must not pass them on their own way, and what is
    // handed on goes out only once what went before is back (the system would mix two batches).
    TStartKeyFilter filter;
    filter.HoldKeys();
    EXPECT_EQ(Feed(filter, {{Down(KeyN), "S"}, {Up(KeyN), "S"}}), (std::vector<std::string>{"S", "S"}));
    filter.ReleaseHeldKeys();
    const TDueKeys held = filter.TakeDue(0);
    EXPECT_EQ(OrderOf(held.Tracked), (KeyOrder{{KeyN, false}, {KeyN, true}}));
    const std::uint16_t n = SendThrough(filter, 2);
    EXPECT_EQ(Letters(filter.OnKey(Down(KeyO), false)), "SH");
    EXPECT_TRUE(filter.TakeDue(0).Tracked.empty()) << "sent while the held keys are on their way";
    EXPECT_EQ(Letters(filter.OnKey(OursOf(Down(KeyN), n), false)), "-");
    EXPECT_EQ(Letters(filter.OnKey(Up(KeyO), false)), "SH");
    EXPECT_TRUE(filter.TakeDue(0).Tracked.empty());
    EXPECT_EQ(Letters(filter.OnKey(OursOf(Up(KeyN), n + 1), false)), "-");
    // Back: the keys handed on go, in order, and a key typed meanwhile waits behind them.
    const TDueKeys handed = filter.TakeDue(0);
    EXPECT_EQ(OrderOf(handed.Tracked), (KeyOrder{{KeyO, false}, {KeyO, true}}));
    const std::uint16_t o = SendThrough(filter, 2);
    EXPECT_EQ(Letters(filter.OnKey(Down(KeyE), false)), "SH");
    const std::vector<Step> back = {{OursOf(Down(KeyO), o), "-"}, {OursOf(Up(KeyO), o + 1), "-"}};
    EXPECT_EQ(Feed(filter, back), Expected(back));
    EXPECT_EQ(OrderOf(SendAndComeBack(filter)), (KeyOrder{{KeyE, false}}));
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
    EXPECT_EQ(OrderOf(SendAndComeBack(filter)), (KeyOrder{{KeyO, false}}));
    EXPECT_EQ(Letters(filter.OnKey(Up(KeyO), false)), "-");
    // A number seen again or never given changes nothing.
    SendThrough(filter, 1);
    EXPECT_EQ(Letters(filter.OnKey(OursOf(Down(KeyN), first + 2), false)), "-");
    EXPECT_TRUE(filter.Waiting());
}

TEST(StartKeyFilter, EventsTheSystemRefusedAreNotWaitedFor)
{
    TStartKeyFilter filter;
    const std::uint16_t first = SendThrough(filter, 3);
    filter.NotSent(static_cast<std::uint16_t>(first + 1), 2);
    EXPECT_TRUE(filter.Waiting());
    EXPECT_EQ(Letters(filter.OnKey(OursOf(Down(KeyN), first), false)), "-");
    EXPECT_FALSE(filter.Waiting()) << "waiting for what never went";
    // Numbers wrap round: a batch across the end is taken back whole, and only it.
    TStartKeyFilter wrapped;
    for (int i = 0; i < 0xFFFE; ++i) wrapped.NumberEvents(1);
    const std::uint16_t last = SendThrough(wrapped, 4);
    EXPECT_EQ(last, 0xFFFE);
    wrapped.NotSent(last, 3);
    EXPECT_TRUE(wrapped.Waiting());
    EXPECT_EQ(Letters(wrapped.OnKey(OursOf(Down(KeyN), 1), false)), "-");
    EXPECT_FALSE(wrapped.Waiting());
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
    filter.ReleaseHeldKeys();
    EXPECT_EQ(OrderOf(SendAndComeBack(filter)),
              (KeyOrder{{MaskKey, false}, {MaskKey, true}, {LWin, true}, {KeyN, false}}));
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
    filter.ReleaseHeldKeys();
    EXPECT_EQ(OrderOf(SendAndComeBack(filter)), (KeyOrder{{LCtrl, true}, {Esc, false}}));
    EXPECT_EQ(Letters(filter.OnKey(Up(Esc), true)), "SH") << "the held Esc's release follows it to the launcher";
}

// The filter beside a keyboard as the system sees it: a hook's events pass or are swallowed,
// what the hook sends comes back through it, and some events never reach the hook at all. The
// filter reads the keyboard as a process under Wine does: a copy of the state, taken at the
// first read and kept for 50 ms.
struct Desk {
    std::set<std::uint32_t> Pressed;  // the keys down as the system sees them
    std::set<std::uint32_t> Copy;     // what the process last read of it
    std::uint32_t CopiedAt = 0;
    bool Copied = false;
    std::uint32_t Clock = 1000;
    TStartKeyFilter Filter{[this](std::uint32_t vk) {
        if (!Copied || Clock - CopiedAt >= 50) {
            Copy = Pressed;
            CopiedAt = Clock;
            Copied = true;
        }
        return Copy.count(vk) > 0;
    }};

    void Apply(const TKeyStroke& key)
    {
        if (key.Up) Pressed.erase(key.Vk);
        else Pressed.insert(key.Vk);
    }
    // An event the hook sees, a moment after the last (typed fast: within the copy's life);
    // what the hook would send is sent and comes back at once.
    std::string Type(TKeyStroke key, std::uint32_t after = 10)
    {
        key.Time = Clock += after;
        const TKeyDecision d = Filter.OnKey(key, false);
        if (!d.Swallow) Apply(key);
        for (const TKeyStroke& k : SendAndComeBack(Filter, Clock)) Apply(k);
        return Letters(d);
    }
    // An event that went where the hook does not see (a window of the secure desktop, the lock
    // screen, a window of another system when run under Wine), a while later.
    void Unseen(const TKeyStroke& key)
    {
        Clock += 1000;
        Apply(key);
    }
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

TEST(StartKeyFilter, KeysTypedFasterThanTheKeyboardsCopyIsRenewedAreJudgedByTheirEvents)
{
    // Each key a millisecond after the last: the copy of the keyboard read at the first says
    // that none of them is down yet.
    Desk d;
    EXPECT_EQ(d.Type(Down(LWin), 1), "-");
    EXPECT_EQ(d.Type(Up(LWin), 1), "STM") << "the Windows key alone";
    EXPECT_EQ(d.Type(Down(RCtrl), 1), "-");
    EXPECT_EQ(d.Type(Down(Esc), 1), "ST") << "Ctrl+Esc";
    EXPECT_EQ(d.Type(Up(Esc), 1), "S");
    EXPECT_EQ(d.Type(Up(RCtrl), 1), "-");
    EXPECT_EQ(d.Type(Down(LShift), 1), "-");
    EXPECT_EQ(d.Type(Down(LWin), 1), "-");
    EXPECT_EQ(d.Type(Up(LWin), 1), "-") << "Shift+Win";
    EXPECT_EQ(d.Type(Up(LShift), 1), "-");
    // Held long, the Windows key is asked of the keyboard, which has it down: still alone.
    EXPECT_EQ(d.Type(Down(LWin), 200), "-");
    EXPECT_EQ(d.Type(Down(LWin), 200), "-") << "a repeat";
    EXPECT_EQ(d.Type(Up(LWin), 200), "STM");
}

TEST(StartKeyFilter, WhileItsOwnEventsAreOnTheirWayTheEventsSeenCountNotTheLaggingKeyboard)
{
    // Ctrl handed on to the launcher waits behind an event still on its way: it is not on the
    // system's keyboard yet, however long it is held. The Esc typed behind it is Ctrl+Esc.
    TStartKeyFilter filter([](std::uint32_t) { return false; });
    SendThrough(filter, 1, 1000);
    TKeyStroke ctrl = Down(LCtrl), esc = Down(Esc);
    ctrl.Time = 1010;
    esc.Time = ctrl.Time + 2 * TStartKeyFilter::KeyboardLagMs;
    EXPECT_EQ(Letters(filter.OnKey(ctrl, true)), "SH");
    EXPECT_EQ(Letters(filter.OnKey(esc, true)), "ST");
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
    // Keys typed meanwhile wait behind them; once given up, those go out without being waited
    // for in turn, and the next key takes its own way.
    TStartKeyFilter filter;
    SendThrough(filter, 1, 1000);
    TKeyStroke key = Down(KeyN);
    std::size_t typed = 0;
    for (std::uint32_t t = 990; t < 1000 + TStartKeyFilter::SentLimitMs; t += 100) {
        key.Time = t;
        key.Up = !key.Up;
        EXPECT_EQ(Letters(filter.OnKey(key, false)), "SH") << "behind what was sent, at " << t;
        ++typed;
        EXPECT_TRUE(filter.TakeDue(t).Tracked.empty());
    }
    key.Time = 1000 + TStartKeyFilter::SentLimitMs;
    key.Up = !key.Up;
    EXPECT_EQ(Letters(filter.OnKey(key, false)), "-") << "the lost event holds nothing any more";
    EXPECT_FALSE(filter.Waiting());
    const TDueKeys due = filter.TakeDue(key.Time);
    EXPECT_EQ(due.Untracked.size(), typed) << "the keys that waited behind it";
    EXPECT_TRUE(due.Tracked.empty());
}

TEST(StartKeyFilter, HoldingStopsAtItsLimitAndTheRestGoesItsWay)
{
    TStartKeyFilter filter;
    filter.HoldKeys();
    for (std::size_t i = 0; i < TStartKeyFilter::MaxHeldKeys; ++i)
        ASSERT_TRUE(filter.OnKey(Down(KeyN), false).Swallow) << i;
    EXPECT_EQ(Letters(filter.OnKey(Down(KeyO), false)), "-");
    filter.ReleaseHeldKeys();
    EXPECT_EQ(filter.TakeDue(0).Tracked.size(), TStartKeyFilter::MaxHeldKeys);
}

}  // namespace
