// What the search finds: the entries read from the Programs folders and the other sources, the
// quick links, the index of them, and the rows for a text (an entry and the program of the
// search path that it starts as one row; the command row); what is read while idle; the rows'
// content and icons.
#include "launcher/ProgramSearch.h"

#include "controls/SearchResultList.h"
#include "launcher/QuickLinks.h"
#include "launcher/SearchHost.h"
#include "launcher/SearchLearning.h"
#include "win/Component.h"
#include "win/StringList.h"

#include <unordered_map>
#include <unordered_set>

namespace {

constexpr int NotAsked = TResultRow::IconNotAsked;
const wchar_t* const QuickLinkLocation = L"Quick link";
const wchar_t* const CommandRowText = L"Ausführen: ";
// One turn of reading the shortcuts' targets while idle takes about this long at most.
constexpr double TargetTurnMs = 8;

bool IsSourceProgram(const TProgramEntry& entry)
{
    return entry.Kind == TEntryKind::PathProgram || entry.Kind == TEntryKind::RegisteredProgram;
}

std::wstring Upper(std::wstring text)
{
    if (!text.empty()) CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}


}  // namespace

void TProgramSearch::ReadAhead()
{
    if (FActive) return;
    const bool folders = ReadFolders();
    const bool sources = FMoreSources && FSources.ReadAhead();
    // The index is made now, so that the first key finds it made.
    AssembleEntries(folders || sources);
    StartIdleWork();
}

bool TProgramSearch::ReadFolders()
{
    // Both Programs folders, whichever of them the tree shows.
    const std::vector<std::wstring> folders = SearchedProgramsFolders(FHost.TreeRoot());
    if (FFoldersRead && folders == FReadFolders && StampsCurrent(FReadStamps, FReadAt)) return false;
    FReadAt = FileTimeNow();
    ++FFolderReadings;
    TProgramEntryLister lister;
    for (size_t i = 0; i < folders.size(); ++i) lister.AddProgramsFolder(folders[i], i == 0);
    FEntries = std::move(lister.Entries());
    FFolderEntries = FEntries.size();
    FReadStamps = lister.Stamps();
    FReadFolders = folders;
    FFoldersRead = true;
    FTargetsRead = 0;
    return true;
}

void TProgramSearch::ReadEntries()
{
    const bool folders = ReadFolders();
    const bool sources = FMoreSources && FSources.Refresh();
    AssembleEntries(folders || sources);
    FIcons.assign(FIndexedCount, NotAsked);
    FPlainFolderIcon = NotAsked;
    MatchLearnt();
    StartIdleWork();
}

void TProgramSearch::AssembleEntries(bool changed)
{
    std::vector<std::wstring> links;
    if (const TStrings* list = FHost.QuickLinks())
        for (int i = 0; i < list->Count(); ++i) links.push_back((*list)[i]);
    if (!changed && FIndexedCount >= FFolderEntries && links == FIndexedLinks) {
        FEntries.resize(FIndexedCount);  // the command row's entry goes
        return;
    }
    FEntries.resize(FFolderEntries);
    if (FMoreSources) FEntries.insert(FEntries.end(), FSources.Entries().begin(), FSources.Entries().end());
    // The quick links are the launcher's own, taken anew after the other entries; a link to an
    // entry of the Start menu is that entry's row.
    TProgramEntryLister lister;
    TStringList list;
    for (const std::wstring& link : links) list.Add(link);
    lister.AddQuickLinks(list);
    if (!lister.Entries().empty()) {
        std::unordered_set<std::wstring> paths;
        for (size_t i = 0; i < FFolderEntries; ++i) paths.insert(LinkKey(L"\t" + FEntries[i].Path));
        for (TProgramEntry& link : lister.Entries())
            if (!paths.count(LinkKey(L"\t" + link.Path))) FEntries.push_back(std::move(link));
    }
    FIndexedCount = FEntries.size();
    FIndexedLinks = std::move(links);
    FIndex.Assign(FEntries);
    MatchTwins();
}

void TProgramSearch::MatchTwins()
{
    FTwins.assign(FIndexedCount, -1);
    if (!FMoreSources) return;
    std::unordered_map<std::wstring, int> byTarget;
    for (size_t i = 0; i < FFolderEntries; ++i) {
        std::wstring target = FSources.Targets().TargetOf(FEntries[i]);
        if (!target.empty()) byTarget.emplace(std::move(target), static_cast<int>(i));
    }
    if (byTarget.empty()) return;
    for (size_t i = FFolderEntries; i < FIndexedCount; ++i) {
        if (!IsSourceProgram(FEntries[i])) continue;
        auto found = byTarget.find(Upper(FEntries[i].Path));
        if (found != byTarget.end()) FTwins[i] = found->second;
    }
}

void TProgramSearch::MatchLearnt()
{
    FLearnt.Assign(FHost.Learning().History(), FIndexedCount,
                   [this](size_t i) -> const std::wstring& { return FEntries[i].Path; });
}

std::vector<TLearntRank> TProgramSearch::Learnt(const std::wstring& text) { return FLearnt.For(FIndex.LearntKey(text)); }

void TProgramSearch::LearnChoice(const TProgramEntry& entry)
{
    FHost.Learning().RecordChoice(FIndex.LearntKey(FText), entry.Path);
}

void TProgramSearch::FindRows()
{
    // The command row of the text before goes with its entry.
    FEntries.resize(FIndexedCount);
    FIcons.resize(FIndexedCount, NotAsked);
    std::vector<size_t> rows = FIndex.Find(FText, Learnt(FText));
    FCommand = TTypedCommand();
    if (FMoreSources) {
        rows = MergeTwins(rows);
        FCommand = ParseTypedCommand(FText, FSources);
    }
    if (FCommand.IsCommand() && !StartsAsTyped(rows, FCommand)) {
        TProgramEntry row;
        row.Kind = TEntryKind::Command;
        row.Name = CommandRowText + FText;
        row.Path = FCommand.File;
        FEntries.push_back(std::move(row));
        // Its icon is asked for a path on the machine's own drives only: a server that does not
        // answer would hold up the list.
        const bool local = FCommand.Kind != TCommandKind::Address && !FSources.OnNetwork(FCommand.File);
        FIcons.push_back(local ? NotAsked : -1);
        rows.push_back(FEntries.size() - 1);
    } else {
        FCommand = TTypedCommand();
    }
    FResults = std::move(rows);
}

std::vector<size_t> TProgramSearch::MergeTwins(const std::vector<size_t>& found) const
{
    std::vector<char> isRow(FIndexedCount, 0);
    for (size_t r : found) isRow[r] = 1;
    // The entry that stands for a program, where both are rows.
    auto standIn = [&](size_t r) {
        const int twin = FTwins[r];
        return twin >= 0 && isRow[static_cast<size_t>(twin)] ? static_cast<size_t>(twin) : r;
    };
    bool any = false;
    for (size_t r : found) any = any || standIn(r) != r;
    if (!any) return found;
    // The entry takes the better of the two places.
    std::vector<size_t> rows;
    std::vector<char> taken(FIndexedCount, 0);
    for (size_t r : found) {
        const size_t row = standIn(r);
        if (taken[row]) continue;
        taken[row] = 1;
        rows.push_back(row);
    }
    return rows;
}

bool TProgramSearch::StartsAsTyped(const std::vector<size_t>& rows, const TTypedCommand& command) const
{
    // Only a program or file named without arguments can be what a row starts.
    if (!command.Parameters.empty() || (command.Kind != TCommandKind::Program && command.Kind != TCommandKind::Document))
        return false;
    for (size_t r : rows) {
        const TProgramEntry& entry = FEntries[r];
        if (IsSourceProgram(entry) && SameText(entry.Path, command.File)) return true;
        if (entry.Kind != TEntryKind::Program) continue;
        // A Start menu entry that stands for the program as its row.
        for (size_t i = FFolderEntries; i < FIndexedCount; ++i)
            if (FTwins[i] == static_cast<int>(r) && SameText(FEntries[i].Path, command.File)) return true;
    }
    return false;
}

int TProgramSearch::CompleteRows(int row)
{
    if (!FMoreSources || !FSources.PanelPending()) return row;
    // A highlight moved off the first row stays with its entry; on the first row (or none, when
    // nothing was found yet), Enter takes whatever comes first once everything is read.
    const bool first = row <= 0 || row >= ResultCount();
    const TProgramEntry chosen = first ? TProgramEntry() : Result(row);
    FSources.ReadPanel();
    RefreshRows(true);
    if (ResultCount() == 0) return -1;
    if (first) return 0;
    for (int r = 0; r < ResultCount(); ++r)
        if (Result(r).Kind == chosen.Kind && Result(r).Path == chosen.Path && Result(r).Name == chosen.Name) return r;
    return 0;
}

void TProgramSearch::RefreshRows(bool reassemble)
{
    const int selected = FList ? FList->Selected() : -1;
    const TProgramEntry before = selected >= 0 && selected < ResultCount() ? Result(selected) : TProgramEntry();
    if (reassemble) {
        AssembleEntries(true);
        FIcons.assign(FIndexedCount, NotAsked);
        FPlainFolderIcon = NotAsked;
        MatchLearnt();
    }
    if (!FActive) return;
    FindRows();
    FList->SetRowCount(ResultCount());
    // A highlight that the user moved stays with its entry.
    for (int r = 1; selected > 0 && r < ResultCount(); ++r)
        if (Result(r).Kind == before.Kind && Result(r).Path == before.Path && Result(r).Name == before.Name) {
            FList->SetSelected(r);
            break;
        }
}

bool TProgramSearch::IdleWorkPending() const
{
    return FMoreSources && FFoldersRead && (FSources.PanelPending() || FTargetsRead < FIndexedCount);
}

void TProgramSearch::StartIdleWork()
{
    if (IdleWorkPending() && !FIdleTimer.Enabled()) FIdleTimer.SetEnabled(true);
}

void TProgramSearch::DoIdleWork()
{
    if (!IdleWorkPending()) {
        FIdleTimer.SetEnabled(false);
        return;
    }
    // Only while nothing else waits: a key, a click or a paint goes first.
    if (HIWORD(GetQueueStatus(QS_INPUT | QS_PAINT)) != 0) return;
    if (FSources.PanelPending()) {
        if (FSources.ReadPanel()) RefreshRows(true);
        return;
    }
    const size_t indexed = FIndexedCount;
    if (!FSources.Targets().ReadSome(FEntries, FTargetsRead, TargetTurnMs)) return;
    FTargetsRead = indexed;
    FSources.Targets().KeepOnly(FEntries);
    MatchTwins();
    RefreshRows(false);
}
void TProgramSearch::GetRow(int row, TResultRow& content)
{
    if (row < 0 || row >= ResultCount()) return;
    const size_t index = FResults[static_cast<size_t>(row)];
    const TProgramEntry& entry = FEntries[index];
    content.Name = entry.Name;
    content.Location = entry.Kind == TEntryKind::QuickLink ? QuickLinkLocation
                       : entry.Location.empty()             ? entry.Folder
                                                            : entry.Location;
    // An icon that the cache holds is drawn with the row, without waiting for the shell.
    if (FIcons[index] == NotAsked) {
        const int cached = FHost.CachedIconOf(entry);
        if (cached >= 0) FIcons[index] = cached;
    }
    content.Icon = FIcons[index];
}

void TProgramSearch::IconsChanged()
{
    FIcons.assign(FIcons.size(), NotAsked);
    FPlainFolderIcon = NotAsked;
    if (FList) FList->Invalidate();
}

bool TProgramSearch::FetchIcon(int row)
{
    if (row < 0 || row >= ResultCount()) return false;
    const size_t index = FResults[static_cast<size_t>(row)];
    if (FIcons[index] != NotAsked) return false;
    IconOf(index);
    return true;
}

int TProgramSearch::IconOf(size_t index)
{
    if (FIcons[index] != NotAsked) return FIcons[index];
    const TProgramEntry& entry = FEntries[index];
    int icon;
    // Every folder without a desktop.ini has the shell's one folder icon: asked once.
    if (entry.PlainFolder && FPlainFolderIcon != NotAsked) icon = FPlainFolderIcon;
    else icon = FHost.IconOf(entry);
    if (entry.PlainFolder) FPlainFolderIcon = icon;
    FIcons[index] = icon;
    return icon;
}
