/*
 * Holds one user record for the process and turns its level into enabled or disabled controls. All
 * access goes through one function-local object, so several managers share the same user, while a
 * change is reported only through the manager that made it. Setters compare first, then store,
 * then notify, so a handler already reads the new values.
 */
#include "framework/UserManager.h"

#include "win/Control.h"
#include "win/Form.h"

#include <algorithm>

namespace {

TUser& TheUser()
{
    static TUser user;
    return user;
}

const std::wstring LevelNames[] = {L"Admin", L"LocalAdmin", L"AdminUser", L"StandardUser", L"SimpleUser"};
constexpr int LevelCount = static_cast<int>(sizeof(LevelNames) / sizeof(LevelNames[0]));

}  // namespace

bool SameUser(const TUser& a, const TUser& b)
{
    return a.Name == b.Name && a.Level == b.Level && a.Password == b.Password;
}

// Passing the level through the range check keeps the index inside the table, even for a value
// cast from a bad number.
const std::wstring& UserLevelName(TUserLevel level) { return LevelNames[UserLevelFromOrdinal(level)]; }

TUserLevel UserLevelFromName(const std::wstring& name)
{
    for (int i = 0; i < LevelCount; ++i)
        if (LevelNames[i] == name) return static_cast<TUserLevel>(i);
    return ulAdmin;
}

TUserLevel UserLevelFromOrdinal(std::int32_t ordinal)
{
    return ordinal >= 1 && ordinal < LevelCount ? static_cast<TUserLevel>(ordinal) : ulAdmin;
}

const TUser& CurrentUser() { return TheUser(); }

// Bypasses the managers, so no OnChange is called.
void ResetCurrentUser() { TheUser() = TUser{}; }

void TUserManager::Changed()
{
    if (OnChange) OnChange(this);
}

void TUserManager::SetUser(const TUser& Value)
{
    if (SameUser(Value, TheUser())) return;
    // All three fields are replaced before the single notification, so a handler never sees a mix
    // of two users.
    TheUser() = Value;
    Changed();
}

void TUserManager::SetUserName(const std::wstring& Value)
{
    if (Value == TheUser().Name) return;
    TheUser().Name = Value;
    Changed();
}

void TUserManager::SetUserLevel(TUserLevel Value)
{
    if (Value == TheUser().Level) return;
    TheUser().Level = Value;
    Changed();
}

void TUserManager::SetUserPassword(const std::wstring& Value)
{
    if (Value == TheUser().Password) return;
    TheUser().Password = Value;
    Changed();
}

void TUserManager::SetCtrlLevels(TForm* Form) const
{
    if (!Form) return;
    const TUserLevel current = TheUser().Level;
    for (int i = 0; i < Form->ComponentCount(); ++i) {
        auto* control = dynamic_cast<TControl*>(Form->Components(i));
        // Components that are not controls have no enabled state to set here.
        if (!control) continue;
        // For a user at level 2, tags 2 to 4 enable a control and 0 or 1 disable it; a tag of 9
        // becomes 4, which suits every level.
        const long mark = std::clamp(control->Tag(), 0L, static_cast<long>(ulSimpleUser));
        control->SetEnabled(LevelAllows(static_cast<std::int32_t>(mark), current));
    }
}
