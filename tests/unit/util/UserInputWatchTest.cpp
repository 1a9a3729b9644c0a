#include "util/UserInputWatch.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
using TLook = TUserInputWatch::TLook;
using TVerdict = TUserInputWatch::TVerdict;

constexpr int Esc = 0x1B, KeyA = 0x41, LeftButton = 0x01;

TLook Look(std::uint32_t lastInput, std::uint32_t now, std::vector<int> down = {}, int x = 10, int y = 20)
{
    TLook look;
    look.LastInput = lastInput;
    look.Now = now;
    look.PointerX = x;
    look.PointerY = y;
    for (int vk : down) look.Down.set(static_cast<size_t>(vk));
    return look;
}
}  // namespace

TEST(UserInputWatch, TellsTheReleaseOfWhatWasHeldFromTheUsersOwnInput)
{
    struct Case {
        const char* Name;
        std::vector<int> HeldAtStart;
        std::vector<TLook> Looks;
        std::vector<TVerdict> Verdicts;
    };
    const std::vector<Case> cases = {
        {"no input", {Esc}, {Look(100, 150, {Esc}), Look(100, 200)}, {TVerdict::Nothing, TVerdict::Nothing}},
        {"the closing key released late", {Esc}, {Look(100, 150, {Esc}), Look(400, 450)},
         {TVerdict::Nothing, TVerdict::Nothing}},
        {"its release first unseen, then seen", {Esc}, {Look(300, 350, {Esc}), Look(300, 400)},
         {TVerdict::Unsure, TVerdict::Nothing}},
        {"input after the release is the user's", {Esc}, {Look(300, 350), Look(500, 550)},
         {TVerdict::Nothing, TVerdict::Unsure}},
        {"another key pressed", {Esc}, {Look(300, 350, {Esc, KeyA})}, {TVerdict::UserActed}},
        {"a key pressed after the release", {Esc}, {Look(300, 350), Look(500, 550, {KeyA})},
         {TVerdict::Nothing, TVerdict::UserActed}},
        {"the pointer moved", {}, {Look(300, 350, {}, 11, 20)}, {TVerdict::UserActed}},
        {"a button down", {}, {Look(300, 350, {LeftButton})}, {TVerdict::UserActed}},
        {"unexplained input for long enough", {}, {Look(300, 350), Look(300, 499), Look(300, 500)},
         {TVerdict::Unsure, TVerdict::Unsure, TVerdict::UserActed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TUserInputWatch watch;
        watch.Start(Look(100, 100, c.HeldAtStart));
        ASSERT_EQ(c.Looks.size(), c.Verdicts.size());
        for (size_t i = 0; i < c.Looks.size(); ++i) EXPECT_EQ(watch.Check(c.Looks[i]), c.Verdicts[i]) << "look " << i;
    }
}
