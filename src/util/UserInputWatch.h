#pragma once
// Whether the user did something since a moment (a dialog closing), judged from what the system
// shows at each look: its last input time, the pointer and the keys and buttons down. The release
// of a key held at that moment (the Enter or Esc that closed the dialog) is input too, and on a
// busy machine it may come a good while later: it is not the user's. Input that nothing shows
// (a tap between two looks, or a release that the keyboard's copy does not show yet) leaves the
// watch unsure, and counts as the user's once it has stayed unexplained for UnsureMs.
#include <bitset>
#include <cstdint>

class TUserInputWatch {
public:
    struct TLook {
        std::uint32_t LastInput = 0;  // the system's last input time
        int PointerX = 0, PointerY = 0;
        std::bitset<256> Down;        // virtual keys (and mouse buttons) down
        std::uint32_t Now = 0;        // a millisecond clock
    };
    enum class TVerdict { Nothing, Unsure, UserActed };
    static constexpr std::uint32_t UnsureMs = 150;

    // The moment: what is down now is held, and its release is no one's doing.
    void Start(const TLook& look);
    TVerdict Check(const TLook& look);

private:
    TLook FAt;                   // the last input explained, the pointer and what is still held
    std::uint32_t FUnsureSince = 0;
    bool FUnsure = false;
};
