#pragma once
// What a launcher that stands in for the system's Start menu does with each key event that a
// low-level keyboard hook sees: the Windows key pressed and released alone, and Ctrl+Esc, open
// or close the launcher instead of the system's menu; every other key, Windows-key
// combinations included, goes on as typed.
//
// The Windows key's press goes through to the system as it comes (a combination needs it);
// only a lone release is taken. The system would open its own menu at that release, so the
// hook sends a key that means nothing (vk 0xE8, unassigned) before the release in its place:
// the system then sees a combination and opens nothing.
//
// Between such a gesture and the launcher having the foreground, keys typed at once would reach
// the window that had it: they are held, in order, and handed to the launcher once it has the
// foreground. While the launcher has the foreground, keys are handed on to it through the
// input queue (which follows the foreground) instead of letting them take their own way: the
// keyboard's own target can lag behind the foreground for a moment. Key events that the hook
// sent itself carry its mark and pass unchanged.
//
// What the hook sends goes out in batches, one at a time: the system may mix the events of two
// batches sent one after the other, so the next is sent only once the last has come back. Keys
// to be sent meanwhile wait in order (TakeDue gives what is to be sent now).
//
// No windows here: the hook feeds events in and carries out the actions (TWindowsKey).
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

struct TKeyStroke {
    std::uint32_t Vk = 0;
    std::uint32_t Scan = 0;
    bool Up = false;
    bool Extended = false;
    // Sent by the hook itself (its mark in the event's extra information), with the number the
    // filter gave it.
    bool Ours = false;
    std::uint16_t Number = 0;
    // When the event happened, in the system's milliseconds (the hook's event time).
    std::uint32_t Time = 0;
};

// Whether a key (a virtual-key code, left and right apart) is down on the keyboard as the system
// sees it before the event at hand: GetAsyncKeyState in a low-level hook.
using TKeyboardState = std::function<bool(std::uint32_t vk)>;

// The key sent between a lone Windows key's press and release: unassigned, so nothing takes it.
constexpr std::uint32_t MaskKey = 0xE8;

// What the hook does with one event.
struct TKeyDecision {
    // The event does not reach the system.
    bool Swallow = false;
    // The launcher opens, or closes when it shows.
    bool Toggle = false;
    // MaskKey down and up, then the swallowed release of the Windows key, are to be sent.
    bool SendMask = false;
    // The event is to be sent again, marked, so that it goes where the foreground is.
    bool HandOn = false;
};

// Events to be sent now, in this order: Untracked first (keys that waited behind events given
// up as lost: sent without waiting for them in turn), then Tracked (to be numbered and told to
// Sent).
struct TDueKeys {
    std::vector<TKeyStroke> Untracked;
    std::vector<TKeyStroke> Tracked;
};

class TStartKeyFilter {
public:
    TStartKeyFilter() = default;
    // Without a keyboard state the filter knows only the events it sees.
    explicit TStartKeyFilter(TKeyboardState keyboard) : FKeyboard(std::move(keyboard)) {}

    // One event, in the order the hook sees them. launcherHasForeground: the launcher (or a
    // window of its program) is the foreground window now.
    TKeyDecision OnKey(const TKeyStroke& key, bool launcherHasForeground);

    // From now on, until ReleaseHeldKeys, every key typed is held back: the launcher is on its
    // way to the foreground.
    void HoldKeys() { FHolding = true; }
    bool Holding() const { return FHolding; }
    // Ends the holding: the keys held are to be sent on, in order (TakeDue).
    void ReleaseHeldKeys();

    // Events of the hook's own (held keys given back, keys handed on, the mask) join the end of
    // the system's input, behind keys typed meanwhile: until they have all come back through the
    // hook, a key that would go its way is handed on behind them instead, so that no key
    // overtakes one typed before it. Each carries a number: NumberEvents gives the first of count
    // consecutive ones for events about to be sent, and Sent says how many of them the system
    // took at the time now. They come back in the order sent, so one that comes back tells that
    // those before it are lost (the system drops input meant for a window it protects); when the
    // oldest has not come back within SentLimitMs, none of them is waited for any more, and what
    // waited behind them goes out untracked.
    TDueKeys TakeDue(std::uint32_t now);
    // Everything still to be sent, whatever is on its way (the hook ends).
    std::vector<TKeyStroke> TakeAll();
    std::uint16_t NumberEvents(std::size_t count);
    void Sent(std::uint16_t first, std::size_t count, std::uint32_t now);
    // Of events told to Sent, count from first on did not go after all. The system may hand
    // events back to the hook before the call that sends them has returned, so they are told to
    // Sent before, and those it refused are taken back after.
    void NotSent(std::uint16_t first, std::size_t count);
    bool Waiting() const { return !FOnTheirWay.empty(); }
    // Keys wait to be sent.
    bool Queued() const { return !FOutbox.empty() || !FUntracked.empty(); }

    // Forgets what it believed of the keyboard (a session locked, unlocked or switched: the
    // releases of that moment went elsewhere). Keys held stay held.
    void Reset();

    // Keys are held at most this many; a launcher that never comes must not swallow typing.
    static constexpr std::size_t MaxHeldKeys = 256;
    static constexpr std::uint32_t SentLimitMs = 500;
    // A key held at least this long is asked of the keyboard's state.
    static constexpr std::uint32_t KeyboardLagMs = 100;

private:
    bool IsWindowsKey(std::uint32_t vk) const;
    TKeyDecision WindowsKey(const TKeyStroke& key);
    TKeyDecision Escape(const TKeyStroke& key);
    void TrackModifier(const TKeyStroke& key);
    // Takes from the keyboard the releases that the events missed, before the event is judged.
    void Reconcile(const TKeyStroke& key);
    bool ReleasedUnseen(std::uint32_t vk, std::uint32_t since, std::uint32_t now) const;
    bool KeyboardDown(std::uint32_t vk) const { return FKeyboard && FKeyboard(vk); }
    // Whether the system's view of the keyboard can be behind the events seen: keys held back,
    // or events of the hook's own still on their way.
    bool SystemLags() const { return FHolding || Busy(); }
    // Events of the hook's own are on their way or wait to be sent: a key goes behind them.
    bool Busy() const { return Waiting() || !FOutbox.empty(); }
    TKeyDecision Queue(TKeyDecision decision, std::vector<TKeyStroke> keys);
    void CameBack(std::uint16_t number);
    void GiveUpLost(std::uint32_t now);
    bool AnyModifier() const;

    TKeyboardState FKeyboard;
    bool FHolding = false;
    std::vector<TKeyStroke> FHeld;
    // Events sent by the hook that it has not seen come back yet, in the order sent: their
    // numbers and when they were sent.
    struct TOnItsWay {
        std::uint16_t Number;
        std::uint32_t SentAt;
    };
    std::deque<TOnItsWay> FOnTheirWay;
    std::uint16_t FNextNumber = 0;
    std::vector<TKeyStroke> FOutbox;     // to be sent once nothing is on its way
    std::vector<TKeyStroke> FUntracked;  // waited behind events given up as lost
    std::uint32_t FWindowsDown = 0;  // the Windows key held down, 0 when none
    std::uint32_t FWindowsSince = 0; // the time of its last press or repeat
    bool FOtherKey = false;          // another key went down while it was held
    bool FEscapeTaken = false;       // an Esc press was taken as Ctrl+Esc: its release goes too
    // Modifiers held (left, right), as the events have told them, and the time of the last
    // event of each.
    struct THeld {
        bool Down = false;
        std::uint32_t Since = 0;
    };
    THeld FCtrl[2], FShift[2], FAlt[2];
};
