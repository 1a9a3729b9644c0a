#pragma once
// User levels: one current user per process (name, password, level) and the rule by which a
// control marked with a level is enabled for that user. The framework does not establish who
// the user is; whoever sets the user is responsible for that. The password is kept only to
// notice a change of user.
#include "win/Component.h"

#include <cstdint>
#include <string>

class TForm;

// Ordered by privilege: ulAdmin is the most privileged, ulSimpleUser the least.
enum TUserLevel { ulAdmin, ulLocalAdmin, ulAdminUser, ulStandardUser, ulSimpleUser };

struct TUser {
    std::wstring Name;
    TUserLevel Level = ulAdmin;
    std::wstring Password;
};

// Texts compared exactly, letter case included.
bool SameUser(const TUser& a, const TUser& b);

// The name of a level in design lines: "Admin", "LocalAdmin", "AdminUser", "StandardUser",
// "SimpleUser".
const std::wstring& UserLevelName(TUserLevel level);
// The level of a name, compared exactly (letter case included); any other text gives ulAdmin,
// the most restrictive mark for a control.
TUserLevel UserLevelFromName(const std::wstring& name);
// The level of a stored ordinal; values outside 1 to 4 give ulAdmin.
TUserLevel UserLevelFromOrdinal(std::int32_t ordinal);
// Whether a control marked with the level ordinal is enabled for the user level: the mark must
// be the user's level or a less privileged one.
inline bool LevelAllows(std::int32_t controlLevel, TUserLevel userLevel)
{
    return controlLevel >= static_cast<std::int32_t>(userLevel);
}

// The process-wide current user: no name, no password and ulAdmin until someone sets it.
const TUser& CurrentUser();
// Puts the current user back to the initial one (the framework's set-up and release).
void ResetCurrentUser();

// Reads and writes the process-wide current user (it keeps no copy of its own). Each write
// that changes something calls OnChange once; a write of the values already there does
// nothing at all.
class TUserManager : public TObject {
public:
    TUser User() const { return CurrentUser(); }
    void SetUser(const TUser& Value);
    const std::wstring& UserName() const { return CurrentUser().Name; }
    void SetUserName(const std::wstring& Value);
    TUserLevel UserLevel() const { return CurrentUser().Level; }
    void SetUserLevel(TUserLevel Value);
    const std::wstring& UserPassword() const { return CurrentUser().Password; }
    void SetUserPassword(const std::wstring& Value);

    // Enables or disables every control of the form by its Tag, taken as a level ordinal
    // (negative tags count as 0, tags above 4 as 4). A Tag of 0 therefore enables a control
    // for administrators only.
    void SetCtrlLevels(TForm* Form) const;

    TNotifyEvent OnChange;

private:
    void Changed();
};
