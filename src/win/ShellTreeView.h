#pragma once
// Shell tree view: one shell folder as the single top-level node, with its folders and other
// items below, named and drawn as the shell shows them (display names, small icons of the
// system image list). A node's children are read when it is first opened.
//
// The platform class is TCustomShellTreeView; a program derives its own class from it (the
// start menu's is called TShellTreeView).
#include "win/ImageList.h"
#include "win/TreeView.h"

#include <shlobj.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// The shell item of a node. The object owns its item identifier.
class TShellFolder {
public:
    // Takes ownership of the absolute item identifier.
    TShellFolder(PIDLIST_ABSOLUTE id, std::wstring displayName, std::wstring pathName, ULONG attributes);
    // The same; the file-system path is asked of the shell when it is first read.
    TShellFolder(PIDLIST_ABSOLUTE id, std::wstring displayName, ULONG attributes);
    ~TShellFolder();
    TShellFolder(const TShellFolder&) = delete;
    TShellFolder& operator=(const TShellFolder&) = delete;

    PCIDLIST_ABSOLUTE AbsoluteID() const { return FID; }
    const std::wstring& DisplayName() const { return FDisplayName; }
    // The file-system path of the item; empty for an item that has none.
    const std::wstring& PathName() const;
    // A folder that the tree opens: a shell folder that is neither a file (such as an archive
    // the shell browses) nor a shortcut.
    bool IsFolder() const;
    // The SFGAO_* attributes as the shell reported them with the item (the folder, stream,
    // link and file-system bits at least).
    ULONG Attributes() const { return FAttributes; }
    // The path that the listing which found the item made of its folder's path and the item's
    // file name; empty where it made none. Good for looking into the file system; PathName is
    // the shell's own answer.
    const std::wstring& ListedPath() const { return FListedPath; }
    void SetListedPath(std::wstring path) { FListedPath = std::move(path); }

private:
    PIDLIST_ABSOLUTE FID;
    std::wstring FDisplayName;
    mutable std::wstring FPathName;
    mutable bool FPathKnown;
    ULONG FAttributes;
    std::wstring FListedPath;
};

// A node of a shell tree: its shell item, and whether its children have been read. Its icon and
// whether it shows as expandable are asked of the shell when the tree first needs them.
class TShellTreeNode : public TTreeNode {
public:
    using TTreeNode::TTreeNode;
    TShellFolder* Folder() const { return FFolder.get(); }
    bool ChildrenLoaded() const { return FLoaded; }

private:
    friend class TCustomShellTreeView;
    std::unique_ptr<TShellFolder> FFolder;
    bool FLoaded = false;
};

class TCustomShellTreeView : public TTreeView {
public:
    explicit TCustomShellTreeView(TComponent* AOwner);
    ~TCustomShellTreeView() override;

    // The root: "rfPrograms" (the current user's Start menu programs), "rfCommonPrograms" (all
    // users'), or the path of a folder. Setting a value equal to the current one (letter case
    // ignored) changes nothing; any other reloads the tree with that folder as its only
    // top-level node, opened by one level and selected. An empty value empties the tree.
    const std::wstring& Root() const { return FRoot; }
    void SetRoot(const std::wstring& root);
    // The folder that a root value names; empty when it names none.
    static std::wstring RootFolderPath(const std::wstring& root);

    // The file-system path of the selected node's item; empty when no node is selected.
    std::wstring Path() const;
    // The shell item of the node at an absolute index (raises the list index error when there
    // is no such node).
    TShellFolder* Folders(int absoluteIndex) const;
    // Reads the node's item and its children again: nodes that were open stay open, and the
    // selection stays on the same item while it exists. A node whose item is gone is removed.
    void Refresh(TTreeNode* node);

protected:
    std::unique_ptr<TTreeNode> CreateNode() override;
    void InitNode(TTreeNode* node) override;
    bool CanExpand(TTreeNode* node) override;
    // The shell's small icon of the node's item.
    void GetImageIndex(TTreeNode* node) override;
    // A folder shows as expandable when opening it would show something.
    void GetHasChildren(TTreeNode* node) override;
    // The items that the shell lists in a folder, at most limit of them, each with its
    // display name and attributes. Every listing of a folder's content goes through here.
    virtual std::vector<std::unique_ptr<TShellFolder>> ListFolder(PCIDLIST_ABSOLUTE folder, size_t limit);

private:
    void Reload(const std::wstring& folder);
    TShellTreeNode* AddItem(TShellTreeNode* parent, std::unique_ptr<TShellFolder> item);
    // Shows a node's item again after it has been read anew.
    void ShowItem(TShellTreeNode* node);
    void LoadChildren(TShellTreeNode* node);
    // The shell's small icon of the item.
    int IconOf(const TShellFolder& item);

    TImageList FSystemImages;
    std::unique_ptr<TShellFolder> FAddedItem;  // the item of the node that AddItem is adding
    std::wstring FRoot;
    int FPlainFolderIcon = -1;  // the icon of a folder without a desktop.ini, once asked; -1 before
    bool FComInitialized = false;
};
