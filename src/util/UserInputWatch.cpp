#include "util/UserInputWatch.h"

void TUserInputWatch::Start(const TLook& look)
{
    FAt = look;
    FUnsure = false;
}

TUserInputWatch::TVerdict TUserInputWatch::Check(const TLook& look)
{
    if (look.LastInput == FAt.LastInput) {
        FUnsure = false;
        return TVerdict::Nothing;
    }
    if (look.PointerX != FAt.PointerX || look.PointerY != FAt.PointerY) return TVerdict::UserActed;
    // A key or button down that was not held: pressed since.
    if ((look.Down & ~FAt.Down).any()) return TVerdict::UserActed;
    const std::bitset<256> released = FAt.Down & ~look.Down;
    if (released.any()) {
        // The input was (also) the release of what was held: explained up to now.
        FAt.Down &= ~released;
        FAt.LastInput = look.LastInput;
        FUnsure = false;
        return TVerdict::Nothing;
    }
    if (!FUnsure) {
        FUnsure = true;
        FUnsureSince = look.Now;
    }
    return look.Now - FUnsureSince >= UnsureMs ? TVerdict::UserActed : TVerdict::Unsure;
}
