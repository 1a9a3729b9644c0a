/*
 * Ties a form's controls to string resources and user levels by name, and keeps the program's
 * options, window placements and language in the registry. Each manager holds a table whose design
 * lines Loaded turns into TFormItem entries; SetStringResources and SetCtrlLevels then apply them
 * to the owner's components. The managers form one process-wide chain, along which a change of
 * language, user or registry key is broadcast, and FormChange applies the first two again.
 * Placements and the language need the program's registry key to be set first: without it they are
 * neither read nor written.
 */
#include "framework/FormManager.h"

#include "framework/FormFramework.h"
#include "framework/LanguageManager.h"
#include "framework/StringResources.h"
#include "util/TextUtils.h"
#include "win/Control.h"
#include "win/Exceptions.h"
#include "win/Form.h"
#include "win/Registry.h"

#include <array>
#include <memory>

namespace {

// Function-local so that a manager created during static initialisation finds it ready.
std::wstring& KeyText()
{
    static std::wstring key;
    return key;
}

// Managers are linked through FNext in the order of their creation. The chain does not own them:
// each enters in its constructor and leaves in its destructor.
TFormManager* ChainHead = nullptr;

std::wstring OptionsPath()
{
    // With an empty program key this is "\Options", which the registry class takes from the
    // root: options then live directly below the root key.
    return ProgramRegistryKey() + L"\\Options";
}

template <class T, class Read>
T ReadOptionValue(HKEY root, const std::wstring& name, T defaultValue, Read read)
{
    TRegistry reg(KEY_READ);
    reg.SetRootKey(root);
    // A missing key and a missing value both give the default. A value that exists but cannot be
    // read is not covered: what the read raises goes on to the caller.
    if (!reg.OpenKey(OptionsPath(), false)) return defaultValue;
    T result = reg.ValueExists(name) ? read(reg, name) : defaultValue;
    reg.CloseKey();
    return result;
}

template <class Write>
void WriteOptionValue(HKEY root, const std::wstring& name, Write write)
{
    TRegistry reg(KEY_WRITE);
    reg.SetRootKey(root);
    // The key is created when absent. If it cannot be opened, the option is dropped without a word
    // to the caller.
    if (!reg.OpenKey(OptionsPath(), true)) return;
    write(reg, name);
    reg.CloseKey();
}

// The stored form of a WINDOWPLACEMENT: its fields in this order, one REG_DWORD each.
struct PlacementValue {
    const wchar_t* Name;
    std::int32_t Default;
};
constexpr std::size_t PlacementCount = 10;
// The order is shared with FieldsOf and PlacementOf, which work by position, so a change here
// needs the same change there. The default rectangle from 5, 5 to 645, 485 is 640 by 480.
constexpr PlacementValue PlacementValues[PlacementCount] = {
    {L"WinFlags", WPF_RESTORETOMAXIMIZED},
    {L"WinShowCmd", SW_SHOW},
    {L"WinMinPosX", -1},
    {L"WinMinPosY", -1},
    {L"WinMaxPosX", -1},
    {L"WinMaxPosY", -1},
    {L"WinNormPosLeft", 5},
    {L"WinNormPosTop", 5},
    {L"WinNormPosRight", 645},
    {L"WinNormPosBottom", 485},
};
using PlacementFields = std::array<std::int32_t, PlacementCount>;

// The stored length is the 32-bit record's; both builds must agree on it.
static_assert(sizeof(WINDOWPLACEMENT) == 44, "WINDOWPLACEMENT has the size of the 32-bit platform");

// The counterpart of PlacementOf: index 0 is the flags, 6 to 9 the normal rectangle.
PlacementFields FieldsOf(const WINDOWPLACEMENT& wp)
{
    return {static_cast<std::int32_t>(wp.flags), static_cast<std::int32_t>(wp.showCmd),
            wp.ptMinPosition.x,              wp.ptMinPosition.y,
            wp.ptMaxPosition.x,              wp.ptMaxPosition.y,
            wp.rcNormalPosition.left,        wp.rcNormalPosition.top,
            wp.rcNormalPosition.right,       wp.rcNormalPosition.bottom};
}

WINDOWPLACEMENT PlacementOf(const PlacementFields& f)
{
    WINDOWPLACEMENT wp{};
    // SetWindowPlacement refuses a record whose length is not set.
    wp.length = sizeof(WINDOWPLACEMENT);
    wp.flags = static_cast<UINT>(f[0]);
    wp.showCmd = static_cast<UINT>(f[1]);
    wp.ptMinPosition = POINT{f[2], f[3]};
    wp.ptMaxPosition = POINT{f[4], f[5]};
    wp.rcNormalPosition = RECT{f[6], f[7], f[8], f[9]};
    return wp;
}

// Whether the window stands already where the placement puts it, in its normal state and on a
// monitor's work area. Placing it again would move it nowhere, yet a form that writes its
// placement at every move would write it all the same (a form shown again and again, hidden
// in between); showing it is all that placing would do.
bool AlreadyPlaced(HWND wnd, const WINDOWPLACEMENT& wanted)
{
    WINDOWPLACEMENT now{};
    now.length = sizeof(now);
    // Only the plain normal state qualifies. The default SW_SHOW is another number than
    // SW_SHOWNORMAL, so a placement with that default is always set in full.
    if (!GetWindowPlacement(wnd, &now) || now.showCmd != wanted.showCmd || wanted.showCmd != SW_SHOWNORMAL ||
        !EqualRect(&now.rcNormalPosition, &wanted.rcNormalPosition))
        return false;
    // Where the monitors changed meanwhile, placing brings the window back onto one.
    RECT window{}, inside{};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    // The intersection equals the window only if the window lies wholly within the work area. A
    // window from 100 to 740 on an area ending at 700 is cut to 700, differs, and is therefore
    // placed anew.
    return GetWindowRect(wnd, &window) &&
           GetMonitorInfoW(MonitorFromRect(&window, MONITOR_DEFAULTTONEAREST), &monitor) &&
           IntersectRect(&inside, &window, &monitor.rcWork) && EqualRect(&inside, &window);
}

// A tolerant read takes a value that cannot be read (another registry type or size) as missing.
void ReadPlacementAt(const std::wstring& path, TForm* form, bool tolerant = false)
{
    // The program key is tested, not the path: ReadPlacementEx puts a backslash and a subkey
    // behind it, so its path is never empty.
    if (ProgramRegistryKey().empty()) return;
    TRegistry reg(KEY_READ);
    if (!reg.KeyExists(path) || !reg.OpenKey(path, false)) return;
    PlacementFields fields;
    for (std::size_t i = 0; i < PlacementCount; ++i) {
        const PlacementValue& v = PlacementValues[i];
        // The default goes in first, so a missing value, or an unreadable one in a tolerant read,
        // leaves the field valid.
        fields[i] = v.Default;
        if (!reg.ValueExists(v.Name)) continue;
        try {
            fields[i] = reg.ReadInteger(v.Name);
        } catch (const ERegistryException&) {
            if (!tolerant) throw;
        }
    }
    WINDOWPLACEMENT wp = PlacementOf(fields);
    // Only the horizontal extent is checked, so a stored zero-height rectangle still applies.
    if (wp.rcNormalPosition.left < wp.rcNormalPosition.right) {
        // ShowWindow makes the window visible without moving it; the other branch sets position
        // and state together.
        if (AlreadyPlaced(form->Handle(), wp)) ShowWindow(form->Handle(), SW_SHOWNORMAL);
        else SetWindowPlacement(form->Handle(), &wp);
    }
    reg.CloseKey();
}

void WritePlacementAt(const std::wstring& path, TForm* form)
{
    if (ProgramRegistryKey().empty()) return;
    TRegistry reg(KEY_READ | KEY_WRITE);
    if (!reg.OpenKey(path, true)) return;
    WINDOWPLACEMENT wp{};
    wp.length = sizeof(WINDOWPLACEMENT);
    // Without a placement to store, the values already in the key stay as they are.
    if (!GetWindowPlacement(form->Handle(), &wp)) return;
    PlacementFields fields = FieldsOf(wp);
    for (std::size_t i = 0; i < PlacementCount; ++i) reg.WriteInteger(PlacementValues[i].Name, fields[i]);
    reg.CloseKey();
}

// Stands directly in the program's key, not below its Options key.
const wchar_t* const LanguageValue = L"Language";

// The stored language code below one root; false when the key or the value is missing.
bool ReadLanguageCode(HKEY root, std::int32_t& code)
{
    TRegistry reg(KEY_READ);
    reg.SetRootKey(root);
    const std::wstring& key = ProgramRegistryKey();
    // On failure code is left untouched, so the caller can go on to another root with the same
    // variable.
    if (!reg.KeyExists(key) || !reg.OpenKey(key, false)) return false;
    bool found = reg.ValueExists(LanguageValue);
    if (found) code = reg.ReadInteger(LanguageValue);
    reg.CloseKey();
    return found;
}

}  // namespace

const std::wstring& ProgramRegistryKey() { return KeyText(); }

// Sets the key silently; SetRegistryKey is the way that also tells the managers.
void SetProgramRegistryKey(const std::wstring& key) { KeyText() = key; }

// Only forgets the chain and frees no manager. One destroyed later does not find itself in the
// chain and changes nothing there.
void ReleaseFormManagers()
{
    ChainHead = nullptr;
    KeyText().clear();
}

TFormManager::TFormManager(TComponent* AOwner) : TComponent(AOwner)
{
    // The table frees a TFormItem together with its line, so Delete and Clear need no further
    // clean-up.
    FStrings.OwnsObjects = true;
    // FormChange is only the preset handler: whoever assigns another OnChange takes over the work
    // of applying texts and levels.
    OnChange = [this](TObject* Sender, int ChangeID) { FormChange(Sender, ChangeID); };
    // Walking the links rather than the managers lets the empty chain be handled like any other:
    // link ends at the null pointer to be filled, be it ChainHead or the last FNext.
    TFormManager** link = &ChainHead;
    while (*link) link = &(*link)->FNext;
    *link = this;
}

TFormManager::~TFormManager()
{
    // The same walk over links removes the first manager without a special case.
    for (TFormManager** link = &ChainHead; *link; link = &(*link)->FNext) {
        if (*link == this) {
            *link = FNext;
            break;
        }
    }
}

void TFormManager::SetRegistryKey(const std::wstring& key)
{
    // Setting the same key again causes no broadcast.
    if (key == ProgramRegistryKey()) return;
    SetProgramRegistryKey(key);
    BroadcastChange(fcRegistryKey);
}

TFormManager* TFormManager::FirstManager() { return ChainHead; }

void TFormManager::BroadcastChange(int ChangeID)
{
    for (TFormManager* m = ChainHead; m;) {
        // A handler may free its own manager; the link is taken before it runs.
        TFormManager* next = m->FNext;
        // The handler is asked for anew at each manager, and one without a handler is passed over.
        if (m->OnChange) m->OnChange(m, ChangeID);
        m = next;
    }
}

void TFormManager::FormChange(TObject*, int ChangeID)
{
    // Texts and levels are applied before the event, so a handler finds the controls already
    // updated. The events come even when the automatic part is switched off. Other changes, such
    // as the registry key, are ignored here.
    switch (ChangeID) {
    case fcLanguage:
        if (FAutoRes) SetStringResources();
        if (OnLanguageChange) OnLanguageChange(this);
        break;
    case fcUser:
        if (FAutoLevel) SetCtrlLevels();
        if (OnUserChange) OnUserChange(this);
        break;
    default:
        break;
    }
}

TLanguage TFormManager::Language() const { return CurrentLanguage(); }

void TFormManager::SetLanguage(TLanguage Value)
{
    // Before the framework is set up or after its release there is no language manager, and the
    // process's language is set directly. The broadcast follows in both cases, even if the
    // language is the same as before.
    if (TLanguageManager* languages = LanguageManager())
        languages->SetLanguage(Value);
    else
        SetCurrentLanguage(Value);
    BroadcastChange(fcLanguage);
}

void TFormManager::SetUser(const TUser& Value)
{
    // SetCtrlLevels reads CurrentUser() and not a manager, so a temporary manager is enough where
    // the framework has none.
    if (TUserManager* users = UserManager())
        users->SetUser(Value);
    else
        TUserManager().SetUser(Value);
    BroadcastChange(fcUser);
}

// ---- Control table

void TFormManager::SetDesignData(const std::vector<std::wstring>& lines) { ReplaceLines(lines); }

void TFormManager::SetStrings(const TStrings&)
{
    // There is no design mode: the program never changes the table through this property.
}

// Null for a line that has not been converted and so carries no object.
TFormItem* TFormManager::Item(int index) const { return dynamic_cast<TFormItem*>(FStrings.Objects(index)); }

// The new lines carry no TFormItem, so name lookups pass over them until ConvertDesignLines has
// run.
void TFormManager::ReplaceLines(const std::vector<std::wstring>& lines)
{
    FStrings.Clear();
    for (const std::wstring& line : lines) FStrings.Add(line);
}

void TFormManager::Loaded()
{
    TComponent::Loaded();
    // The conversion and the first application happen once, however often Loaded is called.
    if (FLoaded) return;
    FLoaded = true;
    // Must come first: the two steps after it find controls only through converted entries.
    ConvertDesignLines();
    if (FAutoRes) SetStringResources();
    if (FAutoLevel) SetCtrlLevels();
}

void TFormManager::ConvertDesignLines()
{
    enum : int { fName, fResID, fLevel, FieldCount };
    TStringList fields;
    // The index moves on only past lines that stay; after a deletion the next line has moved up to
    // the same index.
    int i = 0;
    while (i < FStrings.Count()) {
        // An entry that AddCtrl made before the form was loaded is no design line.
        if (FStrings.Objects(i)) {
            ++i;
            continue;
        }
        const std::wstring line = FStrings[i];
        if (line.find(L'\t') == std::wstring::npos) {
            FStrings.Delete(i);
            continue;
        }
        SplitText(line, L"\t", fields);
        // Exactly three fields are accepted. A line with OkButton, 120 and a level name becomes
        // the text OkButton with an item whose ResID is 120.
        if (fields.Count() != FieldCount) {
            FStrings.Delete(i);
            continue;
        }
        // Held by a unique_ptr until the table takes it, so a number that fails to convert leaks
        // nothing.
        auto entry = std::make_unique<TFormItem>();
        // Raises EConvertError for a number beyond 32 bits; the lines after stay unconverted.
        entry->ResID = StrToInt(CleanIntText(fields[fResID]));
        entry->LevelID = UserLevelFromName(fields[fLevel]);
        // The line is cut down to the bare name, which is what IndexOfEntry compares.
        FStrings.SetStrings(i, fields[fName]);
        FStrings.SetObjects(i, entry.release());
        ++i;
    }
}

int TFormManager::IndexOfEntry(const std::wstring& name) const
{
    // Unnamed components have no entry, as the platform's name lookup finds none of them.
    if (name.empty()) return -1;
    // Upper and lower case count as equal. Of two entries with the same name the first wins; the
    // second takes effect only once the first is deleted.
    for (int i = 0; i < FStrings.Count(); ++i)
        if (FStrings.Objects(i) && SameText(FStrings[i], name)) return i;
    return -1;
}

const TFormItem* TFormManager::FindEntry(const std::wstring& name) const
{
    const int index = IndexOfEntry(name);
    return index < 0 ? nullptr : Item(index);
}

void TFormManager::AddCtrl(const std::wstring& AName, std::int32_t AResID, TUserLevel AUserLevel)
{
    auto entry = std::make_unique<TFormItem>();
    entry->ResID = AResID;
    entry->LevelID = AUserLevel;
    // Released only after the table has accepted the pointer: if AddObject raises, the unique_ptr
    // still frees the entry.
    FStrings.AddObject(AName, entry.get());
    entry.release();
    // Both calls go over the owner's whole table, not just the new entry, so each addition costs a
    // full pass.
    if (FAutoRes) SetStringResources();
    if (FAutoLevel) SetCtrlLevels();
}

void TFormManager::DelCtrl(const std::wstring& AName)
{
    // Only the entry goes: a text or an enabled state already applied to the control stays.
    const int index = IndexOfEntry(AName);
    if (index >= 0) FStrings.Delete(index);
}

std::int32_t TFormManager::GetCtrlResID(const std::wstring& AName) const
{
    const TFormItem* entry = FindEntry(AName);
    // The -1 for an unknown control is no usable identifier: SetStringResources skips everything
    // up to 0.
    return entry ? entry->ResID : -1;
}

TUserLevel TFormManager::GetCtrlUserLevel(const std::wstring& AName) const
{
    const TFormItem* entry = FindEntry(AName);
    // A control without an entry is reported with the administrator's level.
    return entry ? UserLevelFromOrdinal(entry->LevelID) : ulAdmin;
}

bool TFormManager::IsCtrlEnabled(const std::wstring& AName) const
{
    const TFormItem* entry = FindEntry(AName);
    // False for a control without an entry, although SetCtrlLevels leaves such a control as it is.
    return entry && LevelAllows(entry->LevelID, CurrentUser().Level);
}

void TFormManager::SetStringResources()
{
    TComponent* owner = Owner();
    if (!owner) return;
    // The form is not among its own components, so its caption is handled apart from the loop
    // below.
    if (auto* form = dynamic_cast<TForm*>(owner)) {
        const TFormItem* entry = FindEntry(form->Name());
        if (entry && entry->ResID > 0) {
            const std::wstring caption = ResourceText(entry->ResID);
            // An empty text means that nothing was found for the identifier; the designed caption
            // is then better than none. The loop below keeps to the same rule.
            if (!caption.empty()) form->SetCaption(caption);
        }
    }
    for (int i = 0; i < owner->ComponentCount(); ++i) {
        TComponent* component = owner->Components(i);
        const TFormItem* entry = FindEntry(component->Name());
        if (!entry || entry->ResID <= 0) continue;
        const std::wstring text = ResourceText(entry->ResID);
        if (!text.empty()) ApplyTableText(component, TResourceText{entry->ResID, text});
    }
}

void TFormManager::SetCtrlLevels()
{
    TComponent* owner = Owner();
    if (!owner) return;
    const TUserLevel current = CurrentUser().Level;
    for (int i = 0; i < owner->ComponentCount(); ++i) {
        // Components that are not controls have no enabled state here and are left out.
        auto* control = dynamic_cast<TControl*>(owner->Components(i));
        if (!control) continue;
        const TFormItem* entry = FindEntry(control->Name());
        if (!entry) continue;
        const bool enabled = LevelAllows(entry->LevelID, current);
        // A handler replaces the default: with OnLevelChange set, enabling the control is left to
        // it entirely.
        if (OnLevelChange)
            OnLevelChange(this, control, enabled);
        else
            control->SetEnabled(enabled);
    }
}

void TFormManager::Assign(TObject* Source)
{
    const TStrings* lines = dynamic_cast<TStrings*>(Source);
    // From another manager its table is taken. Only texts are carried over, so a converted table
    // passes on names without identifiers or levels.
    if (auto* other = dynamic_cast<TFormManager*>(Source)) lines = &other->FStrings;
    if (!lines) RaiseCannotAssign(Source, this);
    // Gathered in a vector first because ReplaceLines empties the table, which is the source
    // itself when a manager is assigned to itself.
    std::vector<std::wstring> texts;
    for (int i = 0; i < lines->Count(); ++i) texts.push_back((*lines)[i]);
    ReplaceLines(texts);
}

void TFormManager::AssignTo(TObject* Dest) const
{
    auto* list = dynamic_cast<TStrings*>(Dest);
    if (!list) RaiseCannotAssign(this, Dest);
    list->Clear();
    // As in Assign, only the texts go out; the items stay with this manager, which owns them.
    for (int i = 0; i < FStrings.Count(); ++i) list->Add(FStrings[i]);
}

// ---- Options

bool TFormManager::ReadOption(const std::wstring& Valuename, bool Default)
{
    // The short forms work on the current user's root; the Ex forms take the root from the caller.
    return ReadOptionEx(HKEY_CURRENT_USER, Valuename, Default);
}

std::int32_t TFormManager::ReadOption(const std::wstring& Valuename, std::int32_t Default)
{
    return ReadOptionEx(HKEY_CURRENT_USER, Valuename, Default);
}

double TFormManager::ReadOption(const std::wstring& Valuename, double Default)
{
    return ReadOptionEx(HKEY_CURRENT_USER, Valuename, Default);
}

std::wstring TFormManager::ReadOption(const std::wstring& Valuename, const std::wstring& Default)
{
    return ReadOptionEx(HKEY_CURRENT_USER, Valuename, Default);
}

// Without this overload a string literal would choose the bool version, since a pointer converts
// to bool more readily than to std::wstring. Default must not be null, as a string is built from
// it.
std::wstring TFormManager::ReadOption(const std::wstring& Valuename, const wchar_t* Default)
{
    return ReadOptionEx(HKEY_CURRENT_USER, Valuename, std::wstring(Default));
}

bool TFormManager::ReadOptionEx(HKEY Key, const std::wstring& Valuename, bool Default)
{
    return ReadOptionValue(Key, Valuename, Default,
                           [](TRegistry& reg, const std::wstring& name) { return reg.ReadBool(name); });
}

std::int32_t TFormManager::ReadOptionEx(HKEY Key, const std::wstring& Valuename, std::int32_t Default)
{
    return ReadOptionValue(Key, Valuename, Default, [](TRegistry& reg, const std::wstring& name) {
        return static_cast<std::int32_t>(reg.ReadInteger(name));
    });
}

double TFormManager::ReadOptionEx(HKEY Key, const std::wstring& Valuename, double Default)
{
    return ReadOptionValue(Key, Valuename, Default,
                           [](TRegistry& reg, const std::wstring& name) { return reg.ReadFloat(name); });
}

std::wstring TFormManager::ReadOptionEx(HKEY Key, const std::wstring& Valuename, const std::wstring& Default)
{
    return ReadOptionValue(Key, Valuename, Default,
                           [](TRegistry& reg, const std::wstring& name) { return reg.ReadString(name); });
}

std::wstring TFormManager::ReadOptionEx(HKEY Key, const std::wstring& Valuename, const wchar_t* Default)
{
    return ReadOptionEx(Key, Valuename, std::wstring(Default));
}

void TFormManager::WriteOption(const std::wstring& Valuename, bool Value)
{
    WriteOptionEx(HKEY_CURRENT_USER, Valuename, Value);
}

void TFormManager::WriteOption(const std::wstring& Valuename, std::int32_t Value)
{
    WriteOptionEx(HKEY_CURRENT_USER, Valuename, Value);
}

void TFormManager::WriteOption(const std::wstring& Valuename, double Value)
{
    WriteOptionEx(HKEY_CURRENT_USER, Valuename, Value);
}

void TFormManager::WriteOption(const std::wstring& Valuename, const std::wstring& Value)
{
    WriteOptionEx(HKEY_CURRENT_USER, Valuename, Value);
}

// Exists for the same reason as its reading counterpart: a literal would otherwise be stored as a
// bool.
void TFormManager::WriteOption(const std::wstring& Valuename, const wchar_t* Value)
{
    WriteOptionEx(HKEY_CURRENT_USER, Valuename, std::wstring(Value));
}

void TFormManager::WriteOptionEx(HKEY Key, const std::wstring& Valuename, bool Value)
{
    WriteOptionValue(Key, Valuename, [Value](TRegistry& reg, const std::wstring& name) { reg.WriteBool(name, Value); });
}

void TFormManager::WriteOptionEx(HKEY Key, const std::wstring& Valuename, std::int32_t Value)
{
    WriteOptionValue(Key, Valuename,
                     [Value](TRegistry& reg, const std::wstring& name) { reg.WriteInteger(name, Value); });
}

void TFormManager::WriteOptionEx(HKEY Key, const std::wstring& Valuename, double Value)
{
    WriteOptionValue(Key, Valuename,
                     [Value](TRegistry& reg, const std::wstring& name) { reg.WriteFloat(name, Value); });
}

void TFormManager::WriteOptionEx(HKEY Key, const std::wstring& Valuename, const std::wstring& Value)
{
    // A reference suffices, since the lambda runs before WriteOptionValue returns.
    WriteOptionValue(Key, Valuename,
                     [&Value](TRegistry& reg, const std::wstring& name) { reg.WriteString(name, Value); });
}

void TFormManager::WriteOptionEx(HKEY Key, const std::wstring& Valuename, const wchar_t* Value)
{
    WriteOptionEx(Key, Valuename, std::wstring(Value));
}

// ---- Placement and language

void TFormManager::ReadPlacement(TForm* Form) { ReadPlacementAt(ProgramRegistryKey(), Form); }

// The tolerant form: a value that cannot be read counts as missing, where ReadPlacement lets the
// exception through.
void TFormManager::ReadPlacementOrDefaults(TForm* Form) { ReadPlacementAt(ProgramRegistryKey(), Form, true); }

void TFormManager::WritePlacement(TForm* Form) { WritePlacementAt(ProgramRegistryKey(), Form); }

void TFormManager::ReadPlacementEx(const std::wstring& Key, TForm* Form)
{
    // Key names a subkey, so several forms can each keep a placement of their own under one
    // program key.
    ReadPlacementAt(ProgramRegistryKey() + L"\\" + Key, Form);
}

void TFormManager::WritePlacementEx(const std::wstring& Key, TForm* Form)
{
    WritePlacementAt(ProgramRegistryKey() + L"\\" + Key, Form);
}

TLanguage TFormManager::ReadLanguage()
{
    if (ProgramRegistryKey().empty()) return txEnglish;
    std::int32_t code = 0;
    // The user's own choice comes first; the machine-wide one is looked at only if the user has
    // none. With neither, the language is English.
    if (ReadLanguageCode(HKEY_CURRENT_USER, code) || ReadLanguageCode(HKEY_LOCAL_MACHINE, code))
        return LanguageFromCode(code);
    return txEnglish;
}

void TFormManager::WriteLanguage(TLanguage ALanguage)
{
    if (ProgramRegistryKey().empty()) return;
    TRegistry reg(KEY_READ | KEY_WRITE);
    if (!reg.OpenKey(ProgramRegistryKey(), true)) return;
    // Stored as the code that ReadLanguage turns back with LanguageFromCode. This only records the
    // choice; SetLanguage is what applies one.
    reg.WriteInteger(LanguageValue, LanguageCode(ALanguage));
    reg.CloseKey();
}
