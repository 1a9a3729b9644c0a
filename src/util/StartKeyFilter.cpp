#include "util/StartKeyFilter.h"

#include <algorithm>
#include <utility>

namespace {
// Virtual-key codes as a low-level hook reports them (left and right keys apart).
constexpr std::uint32_t VkShift = 0x10, VkControl = 0x11, VkMenu = 0x12, VkEscape = 0x1B;
constexpr std::uint32_t VkLWin = 0x5B, VkRWin = 0x5C;
constexpr std::uint32_t VkLShift = 0xA0, VkRShift = 0xA1, VkLControl = 0xA2, VkRControl = 0xA3, VkLMenu = 0xA4,
                        VkRMenu = 0xA5;

TKeyDecision Pass() { return {}; }
}  // namespace

bool TStartKeyFilter::IsWindowsKey(std::uint32_t vk) const { return vk == VkLWin || vk == VkRWin; }

void TStartKeyFilter::TrackModifier(const TKeyStroke& key)
{
    THeld* held = nullptr;
    switch (key.Vk) {
    case VkControl:  // a sender that names no side
    case VkLControl:
        held = &FCtrl[0];
        break;
    case VkRControl:
        held = &FCtrl[1];
        break;
    case VkShift:
    case VkLShift:
        held = &FShift[0];
        break;
    case VkRShift:
        held = &FShift[1];
        break;
    case VkMenu:
    case VkLMenu:
        held = &FAlt[0];
        break;
    case VkRMenu:
        held = &FAlt[1];
        break;
    default:
        return;
    }
    held->Down = !key.Up;
    held->Since = key.Time;
}

bool TStartKeyFilter::AnyModifier() const
{
    for (int side = 0; side < 2; ++side)
        if (FCtrl[side].Down || FShift[side].Down || FAlt[side].Down) return true;
    return false;
}

bool TStartKeyFilter::ReleasedUnseen(std::uint32_t vk, std::uint32_t since, std::uint32_t now) const
{
    // The keyboard's state as a process reads it may be a copy a moment old (Wine keeps one for
    // up to 50 ms): asked about a key pressed just now, it could still say "up".
    if (!FKeyboard || static_cast<std::int32_t>(now - since) < static_cast<std::int32_t>(KeyboardLagMs)) return false;
    return !KeyboardDown(vk);
}

void TStartKeyFilter::Reconcile(const TKeyStroke& key)
{
    // A Windows key believed down that the keyboard has up was released where the hook did not
    // see it (the lock screen after Win+L). The system never lags here: the press always goes
    // through, and the one release the hook swallows ends the belief itself.
    if (FWindowsDown && ReleasedUnseen(FWindowsDown, FWindowsSince, key.Time)) {
        FWindowsDown = 0;
        FOtherKey = false;
    }
    // Modifiers held back or handed on are not on the system's keyboard until they come back.
    if (SystemLags()) return;
    struct Side {
        THeld* Held;
        std::uint32_t Vk;
    } const sides[] = {{&FCtrl[0], VkLControl}, {&FCtrl[1], VkRControl}, {&FShift[0], VkLShift},
                       {&FShift[1], VkRShift},  {&FAlt[0], VkLMenu},     {&FAlt[1], VkRMenu}};
    for (const Side& side : sides)
        if (side.Held->Down && ReleasedUnseen(side.Vk, side.Held->Since, key.Time)) side.Held->Down = false;
}

std::uint16_t TStartKeyFilter::NumberEvents(std::size_t count)
{
    const std::uint16_t first = FNextNumber;
    FNextNumber = static_cast<std::uint16_t>(FNextNumber + count);
    return first;
}

void TStartKeyFilter::Sent(std::uint16_t first, std::size_t count, std::uint32_t now)
{
    for (std::size_t i = 0; i < count; ++i) FOnTheirWay.push_back({static_cast<std::uint16_t>(first + i), now});
}

void TStartKeyFilter::NotSent(std::uint16_t first, std::size_t count)
{
    auto refused = [first, count](const TOnItsWay& e) {
        return static_cast<std::uint16_t>(e.Number - first) < count;
    };
    FOnTheirWay.erase(std::remove_if(FOnTheirWay.begin(), FOnTheirWay.end(), refused), FOnTheirWay.end());
}

void TStartKeyFilter::CameBack(std::uint16_t number)
{
    for (auto it = FOnTheirWay.begin(); it != FOnTheirWay.end(); ++it) {
        if (it->Number != number) continue;
        FOnTheirWay.erase(FOnTheirWay.begin(), it + 1);
        return;
    }
}

void TStartKeyFilter::GiveUpLost(std::uint32_t now)
{
    // The oldest not back in time: the system takes none of what the hook sends (input for a
    // window it protects), and what was sent after it is as lost. A key typed just before the
    // events were sent has an earlier time: not a late one.
    if (FOnTheirWay.empty()) return;
    if (static_cast<std::int32_t>(now - FOnTheirWay.front().SentAt) < static_cast<std::int32_t>(SentLimitMs)) return;
    FOnTheirWay.clear();
    FUntracked.insert(FUntracked.end(), FOutbox.begin(), FOutbox.end());
    FOutbox.clear();
}

TDueKeys TStartKeyFilter::TakeDue(std::uint32_t now)
{
    GiveUpLost(now);
    TDueKeys due;
    due.Untracked = std::exchange(FUntracked, {});
    if (!Waiting()) due.Tracked = std::exchange(FOutbox, {});
    return due;
}

std::vector<TKeyStroke> TStartKeyFilter::TakeAll()
{
    std::vector<TKeyStroke> all = std::exchange(FUntracked, {});
    all.insert(all.end(), FOutbox.begin(), FOutbox.end());
    FOutbox.clear();
    FOnTheirWay.clear();
    return all;
}

TKeyDecision TStartKeyFilter::Queue(TKeyDecision decision, std::vector<TKeyStroke> keys)
{
    FOutbox.insert(FOutbox.end(), keys.begin(), keys.end());
    return decision;
}

void TStartKeyFilter::Reset()
{
    FOnTheirWay.clear();
    FUntracked.insert(FUntracked.end(), FOutbox.begin(), FOutbox.end());
    FOutbox.clear();
    FWindowsDown = 0;
    FOtherKey = false;
    FEscapeTaken = false;
    for (int side = 0; side < 2; ++side) FCtrl[side] = FShift[side] = FAlt[side] = THeld{};
}

TKeyDecision TStartKeyFilter::OnKey(const TKeyStroke& key, bool launcherHasForeground)
{
    if (key.Ours) {
        CameBack(key.Number);
        return Pass();
    }
    GiveUpLost(key.Time);
    Reconcile(key);
    TrackModifier(key);
    if (IsWindowsKey(key.Vk)) return WindowsKey(key);
    if (FWindowsDown) {
        // A combination: it reaches the system exactly as typed, even while keys are held.
        if (!key.Up) FOtherKey = true;
        return Pass();
    }
    // The repeats and the release of an Esc taken as Ctrl+Esc go with it, held keys or not.
    if (key.Vk == VkEscape && FEscapeTaken) return Escape(key);
    if (FHolding) {
        if (FHeld.size() >= MaxHeldKeys) return Pass();
        FHeld.push_back(key);
        TKeyDecision held;
        held.Swallow = true;
        return held;
    }
    if (key.Vk == VkEscape) {
        TKeyDecision escape = Escape(key);
        if (escape.Swallow) return escape;
    }
    if (!launcherHasForeground && !Busy()) return Pass();
    TKeyDecision handOn;
    handOn.Swallow = true;
    handOn.HandOn = true;
    return Queue(handOn, {key});
}

TKeyDecision TStartKeyFilter::WindowsKey(const TKeyStroke& key)
{
    if (!key.Up) {
        // The press (and its repeats) always reaches the system: Win+E needs it there.
        if (!FWindowsDown) {
            FWindowsDown = key.Vk;
            // A modifier held already makes this a combination too (Ctrl+Win, Shift+Win).
            FOtherKey = AnyModifier();
        } else if (key.Vk != FWindowsDown) {
            FOtherKey = true;
        }
        if (key.Vk == FWindowsDown) FWindowsSince = key.Time;
        return Pass();
    }
    // A release whose press the filter never saw (the hook came later), or of the second
    // Windows key of a combination, goes its way.
    if (key.Vk != FWindowsDown) return Pass();
    FWindowsDown = 0;
    if (FOtherKey) return Pass();
    TKeyDecision lone;
    lone.Swallow = true;
    lone.Toggle = true;
    lone.SendMask = true;
    TKeyStroke maskDown;
    maskDown.Vk = MaskKey;
    TKeyStroke maskUp = maskDown;
    maskUp.Up = true;
    return Queue(lone, {maskDown, maskUp, key});
}

TKeyDecision TStartKeyFilter::Escape(const TKeyStroke& key)
{
    TKeyDecision taken;
    taken.Swallow = true;
    if (key.Up) {
        if (!FEscapeTaken) return Pass();
        FEscapeTaken = false;
        return taken;
    }
    if (FEscapeTaken) return taken;  // a repeat of the press taken
    const bool ctrl = FCtrl[0].Down || FCtrl[1].Down;
    const bool others = FShift[0].Down || FShift[1].Down || FAlt[0].Down || FAlt[1].Down;
    // Ctrl+Shift+Esc is the task manager's and Ctrl+Alt+Esc no menu's: both go their way.
    if (!ctrl || others) return Pass();
    FEscapeTaken = true;
    taken.Toggle = true;
    return taken;
}

void TStartKeyFilter::ReleaseHeldKeys()
{
    FHolding = false;
    FOutbox.insert(FOutbox.end(), FHeld.begin(), FHeld.end());
    FHeld.clear();
}
