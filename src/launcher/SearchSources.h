#pragma once
// The search's sources beside the Start menu: the programs on the search path, those registered
// by name, the Control Panel's items, and what the Start menu's shortcuts start. They are kept
// in a cache file between runs ("suchquellen.dat", beside the icon cache; a damaged or foreign
// one is ignored and written anew) and checked against the stamps of their folders and keys:
// at a new search only the stamps are asked, and a source whose stamp changed is read again,
// except the Control Panel, whose reading takes long and waits for an idle moment (or for Enter,
// which must act on everything). While the launcher is idle, everything is brought up to date.
//
// They also answer what reading a typed command needs to know of the machine.
#include "launcher/ControlPanelItems.h"
#include "launcher/PathPrograms.h"
#include "launcher/RegisteredPrograms.h"
#include "launcher/ShortcutTargets.h"
#include "util/TypedCommand.h"

#include <string>
#include <vector>

// The cache file: suchquellen.dat in the folder of the icon cache; empty while there is none.
std::wstring SearchSourcesFilePath();

class TSearchSources : public TCommandContext {
public:
    // file: the cache file; empty keeps nothing between runs.
    explicit TSearchSources(std::wstring file);

    // At a new search: the cache taken in once, and the sources whose stamps changed read
    // again, the Control Panel's items apart (see PanelPending). True when the entries changed.
    bool Refresh();
    // While idle: the same, thoroughly (every registration's own stamp), and the Control
    // Panel's items listed where they are not known or not current. True when the entries changed.
    bool ReadAhead();
    // Whether the Control Panel's items wait to be listed, and listing them now.
    bool PanelPending() const { return FPanelPending; }
    bool ReadPanel();
    // What the sources find: the programs on the search path, those registered by name (but
    // one whose name and program a program on the search path has), the Control Panel's items.
    const std::vector<TProgramEntry>& Entries() const { return FEntries; }
    TShortcutTargets& Targets() { return FTargets; }
    // Writes the cache file when anything in it changed since it was read or written.
    void Save();

    // TCommandContext
    std::wstring Expand(const std::wstring& text) const override;
    TPathKind KindOf(const std::wstring& path) const override;
    std::wstring FindProgram(const std::wstring& name) const override;
    bool IsAddressScheme(const std::wstring& scheme) const override;
    const std::vector<std::wstring>& ProgramExtensions() const override { return FPath.Extensions(); }

private:
    void LoadCache();
    void MakeEntries();

    std::wstring FFile;
    bool FCacheRead = false;
    bool FChanged = false;
    bool FPanelPending = false;
    TPathPrograms FPath;
    TRegisteredPrograms FRegistered;
    TControlPanelItems FPanel;
    TShortcutTargets FTargets;
    std::vector<TProgramEntry> FEntries;
};
