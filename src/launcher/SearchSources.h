#pragma once
// The search's sources beside the Start menu: the programs on the search path, those registered
// by name, the Control Panel's items, and what the Start menu's shortcuts start. They are kept
// in a cache file between runs ("suchquellen.dat", beside the icon cache; a damaged or foreign
// one is ignored and written anew) and checked against the stamps of their folders and keys; a
// source whose stamp changed is read again, except the Control Panel, whose reading takes long
// and waits for an idle moment (or for Enter, which must act on everything). Asking a stamp costs
// a request to the system each (under Wine several of them take milliseconds), so the folders
// and keys are watched from the moment their stamps were checked: a new search asks only the
// watches, in one look, and checks the stamps again only after one of them saw a change. While
// the launcher is idle, everything is brought up to date.
//
// They also answer what reading a typed command needs to know of the machine.
#include "launcher/ControlPanelItems.h"
#include "launcher/PathPrograms.h"
#include "launcher/RegisteredPrograms.h"
#include "launcher/ShortcutTargets.h"
#include "util/TypedCommand.h"

#include "win/FolderWatch.h"
#include "win/KeyWatch.h"

#include <memory>
#include <string>
#include <vector>

// The cache file: suchquellen.dat in the folder of the icon cache; empty while there is none.
std::wstring SearchSourcesFilePath();

class TSearchSources : public TCommandContext {
public:
    // file: the cache file; empty keeps nothing between runs.
    explicit TSearchSources(std::wstring file);

    // At a new search: the cache taken in once, and, unless the watches saw nothing change, the
    // sources whose stamps changed read again, the Control Panel's items apart (see
    // PanelPending). True when the entries changed.
    bool Refresh();
    // While idle: the same, and the Control Panel's items listed where they are not known or not
    // current. True when the entries changed.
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
    // Whether a full path lies on a network drive or share (the system asked once a drive for
    // each new search).
    bool OnNetwork(const std::wstring& path) const;
    std::wstring FindProgram(const std::wstring& name) const override;
    bool IsAddressScheme(const std::wstring& scheme) const override;
    const std::vector<std::wstring>& ProgramExtensions() const override { return FPath.Extensions(); }

private:
    void LoadCache();
    void MakeEntries();
    // Whether the watches begun at the last check saw nothing change since.
    bool Unchanged();
    // Begins watching what the sources were read from, before their stamps are checked.
    void Watch();

    std::wstring FFile;
    bool FCacheRead = false;
    bool FChanged = false;
    bool FPanelPending = false;
    TPathPrograms FPath;
    TRegisteredPrograms FRegistered;
    TControlPanelItems FPanel;
    TShortcutTargets FTargets;
    std::vector<TProgramEntry> FEntries;
    std::unique_ptr<TFolderWatch> FFolderWatch;
    std::unique_ptr<TKeyWatch> FKeyWatch;
    std::vector<HANDLE> FWatchHandles;
    LANGID FWatchedLanguage = 0;
    mutable UINT FDriveTypes[26] = {};  // 0 not asked yet
};
