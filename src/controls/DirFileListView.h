#pragma once
// Directory file list: the folders and files of one folder, or the drives of the computer, with
// the shell's icons, sizes in short units, type names and modification times. A double click or
// Enter on a folder moves into it; a double click on a file opens it through the shell.
//
// Names, sizes and times come from one listing of the folder. The shell is asked for an item's
// icon and type name only when the item is first drawn or read (see TListItem::Defer), so a
// folder of many thousand files opens at the cost of listing it. Where the shell is slow, a
// paint asks it only for a short while; the other rows show the icon of their kind and every
// text but the type at once, and get the rest right after.
#include "win/ImageList.h"
#include "win/ListView.h"

#include <windows.h>

#include <cstdint>
#include <string>

// The pseudo path of the list of drives (letter case ignored).
extern const wchar_t DrivesPath[];
// The type text of a folder.
extern const wchar_t FolderTypeName[];

// A byte count in short units, cut (not rounded) to at most three digits before or four
// characters with the point: "0 Byte", "999 Byte", "0.97 KB", "1 KB", "1.5 KB", "120 KB",
// "0.99 MB". The decimal separator is always ".", whatever the locale.
std::wstring FormatFileSize(std::uint64_t bytes);
// Whether the mask admits a file: "*.*" admits every file; any other mask admits a file whose
// extension (from the last ".", the dot included) is not empty and occurs after a "*" somewhere
// in the mask, letter case ignored ("*.txt;*.lnk" admits a.TXT; "*.html" admits b.htm too).
bool MaskAdmits(const std::wstring& mask, const std::wstring& fileName);
// A file time (UTC) as local time "dd.mm.yy hh:nn", with the given time separator.
std::wstring FormatFileTime(const FILETIME& time, const std::wstring& timeSeparator);
// The user's time separator (":" when the system gives none).
std::wstring SystemTimeSeparator();

enum TDirEntryKind { dekDrive, dekFolder, dekFile };

// An item of the list: the directory entry it shows.
class TDirFileListItem : public TListItem {
public:
    using TListItem::TListItem;
    TDirEntryKind Kind() const { return FKind; }
    // The size in bytes of a file; 0 otherwise.
    std::uint64_t Size() const { return FSize; }
    // The last-write time (UTC) of a folder or file.
    const FILETIME& LastWriteTime() const { return FLastWrite; }
    // The drive root of a drive item; empty otherwise.
    const std::wstring& Root() const { return FRoot; }

private:
    friend class TCustomDirFileListView;
    TDirEntryKind FKind = dekFile;
    std::uint64_t FSize = 0;
    FILETIME FLastWrite{};
    std::wstring FRoot;
};

class TCustomDirFileListView : public TListView {
public:
    explicit TCustomDirFileListView(TComponent* AOwner);
    ~TCustomDirFileListView() override;

    // Reads the current folder again.
    void UpdatePath();

    // The folder shown, or DrivesPath. Setting another text (letter case counts) reads the
    // list anew and fires OnPathChange.
    const std::wstring& Path() const { return FPath; }
    void SetPath(const std::wstring& value);
    // Which files are listed (see MaskAdmits); an empty mask means "*.*".
    const std::wstring& Mask() const { return FMask; }
    void SetMask(const std::wstring& value);
    bool ShowFolders() const { return FShowFolders; }
    void SetShowFolders(bool value);
    bool ShowFiles() const { return FShowFiles; }
    void SetShowFiles(bool value);
    // Whether the list shows the drives.
    bool ShowsDrives() const;
    // The full path of what an item shows: a drive root, or the folder's path and the caption.
    std::wstring ItemPath(const TListItem* item) const;

    TNotifyEvent OnPathChange;

    // The handlers OnEditing and OnEdited start with. Captions can be edited except in the
    // list of drives; an edited caption renames the folder or file, and when the new name only
    // changes letter case, holds a character that file names cannot hold, or the rename fails,
    // the item keeps its name.
    void ItemEditing(TObject* Sender, TListItem* Item, bool& AllowEdit);
    void ItemEdited(TObject* Sender, TListItem* Item, std::wstring& S);

    void Loaded() override;
    void DblClick() override;
    bool WantsKey(WORD key) const override;

protected:
    std::unique_ptr<TListItem> CreateItem() override;
    void CompleteItem(TListItem* item) override;
    void PreviewItem(TListItem* item) override;
    void CreateWnd() override;
    void KeyPress(wchar_t& key) override;
    // Builds the items anew from the disk (nothing without a window or while the form is being
    // built).
    void FillList();

private:
    void AddDrives();
    void AddFolderEntries();
    void FillTexts(TDirFileListItem* item, const std::wstring& fileType);
    // The folder or drive the caption of an item leads to.
    std::wstring TargetOf(TListItem* item, bool trimCaption) const;

    std::wstring FPath;
    std::wstring FMask = L"*.*";
    bool FShowFolders = true;
    bool FShowFiles = true;
    std::wstring FTimeSeparator = L":";
    TImageList FLargeImages;
    TImageList FSmallImages;
};

// The directory file list as forms place it.
class TDirFileListView : public TCustomDirFileListView {
public:
    using TCustomDirFileListView::TCustomDirFileListView;
};
