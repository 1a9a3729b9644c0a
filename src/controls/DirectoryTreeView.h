#pragma once
// Directory tree: the computer with its drives and their folders, drawn with the shell's icons.
// A folder's subfolders are read when its node is first opened. The tree keeps the path of the
// selected folder in Directory, opens a path by walking down from the drive, and creates and
// renames folders.
#include "win/ImageList.h"
#include "win/TreeView.h"

#include <cstdint>
#include <functional>
#include <string>

enum TIconStyle { isSmall, isLarge };

using TSortEvent = std::function<void(TObject* Sender, TTreeNode* Node1, TTreeNode* Node2, std::int32_t& Compare)>;
using TTVEditingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowEdit)>;
using TTVEditedEvent = std::function<void(TObject* Sender, TTreeNode* Node, std::wstring& S)>;

enum TDirectoryNodeKind { dnComputer, dnDrive, dnFolder };

// A node of the directory tree: what it stands for, and a drive's letter.
class TDirectoryNode : public TTreeNode {
public:
    using TTreeNode::TTreeNode;
    TDirectoryNodeKind Kind() const { return FKind; }
    // The drive letter of a drive node (upper or lower case as the system reports it); 0 for
    // other nodes.
    wchar_t DriveLetter() const { return FDriveLetter; }

private:
    friend class TCustomDirectoryTreeView;
    TDirectoryNodeKind FKind = dnFolder;
    wchar_t FDriveLetter = 0;
};

class TCustomDirectoryTreeView : public TTreeView {
public:
    explicit TCustomDirectoryTreeView(TComponent* AOwner);
    ~TCustomDirectoryTreeView() override;

    // The node's path: "" for the computer, "C:\" for a drive, "C:\a\b" for a folder.
    std::wstring GetPath(TTreeNode* node) const;
    // Opens the nodes along the path (letter case ignored) and selects the last one; true when
    // every part was found. Otherwise the selection stays; the nodes opened on the way stay open.
    bool OpenPath(const std::wstring& path);
    // Reads the node's subfolders again and opens it. Returns 0.
    std::int32_t UpdatePath(TTreeNode* node);
    // Reads the drives again and opens the selected folder's path anew.
    void RefreshPath();
    // Creates the folder name in the folder of a drive or folder node (a failure is ignored),
    // reads the node's subfolders again and selects the new folder when it exists.
    void NewDirectory(TTreeNode* node, const std::wstring& directoryName);

    // The path of the selected node. Setting a folder that exists and differs from the current
    // value (a trailing backslash and ASCII letter case aside) opens and shows it; anything else
    // changes nothing.
    const std::wstring& Directory() const { return FDirectory; }
    void SetDirectory(const std::wstring& value);
    TIconStyle IconStyle() const { return FIconStyle; }
    // Small or large shell icons; a change makes the window anew, which reads the drives again.
    void SetIconStyle(TIconStyle value);
    // A left press on a node's label or icon opens the node (it never closes it).
    bool ClickExpand() const { return FClickExpand; }
    void SetClickExpand(bool value) { FClickExpand = value; }
    // Read-only: folder names cannot be edited in place.
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);

    // Starts editing a folder node's name in place (F2 does the same for the selected node);
    // false when the tree is read-only, the node is a drive or the computer, or there is no window.
    bool EditNode(TTreeNode* node);
    bool IsEditing() const;

    // The computer node; null when the shell could not give it (the drives are then top-level).
    TDirectoryNode* ComputerNode() const;

    // Order of siblings: OnSort when assigned, else drive letters for drives and the natural
    // order of the captions for anything else.
    std::int32_t CompareNodes(TTreeNode* node1, TTreeNode* node2);
    // Builds the computer node and the drive nodes anew; the number of drives. Nothing without
    // a window or while the form is being built.
    int LoadDrives();
    // Adds the subfolders of path below node; the number of folders found.
    int LoadSubfolders(TTreeNode* node, const std::wstring& path);
    // The handler OnEdited starts with: the edited name loses the characters that file names
    // cannot hold, and the folder is renamed. When the rename fails the node keeps its name.
    void NodeEdited(TObject* Sender, TTreeNode* Node, std::wstring& S);

    TSortEvent OnSort;
    TTVEditingEvent OnEditing;
    TTVEditedEvent OnEdited;

    void Loaded() override;
    bool WantsKey(WORD key) const override;

protected:
    std::unique_ptr<TTreeNode> CreateNode() override;
    bool CanExpand(TTreeNode* node) override;
    void Change(TTreeNode* node) override;
    // Loads a node's children on its first opening.
    void NodeExpanding(TTreeNode* node);
    virtual bool CanEdit(TTreeNode* node);

    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void WndProc(TMessage& message) override;
    bool NotifyReflect(TMessage& message) override;
    void KeyDown(WORD& key, TShiftState shift) override;

private:
    void BindImageList();
    UINT IconFlags() const;
    TDirectoryNode* AddComputerNode();
    void AddDriveNodes(TTreeNode* parent);
    void SortChildren(TTreeNode* parent);
    void RecreateWnd();

    bool FClickExpand = false;
    std::wstring FDirectory;
    TIconStyle FIconStyle = isSmall;
    TImageList FImageList;
    bool FReadOnly = false;
};

// The directory tree as forms place it.
class TDirectoryTreeView : public TCustomDirectoryTreeView {
public:
    using TCustomDirectoryTreeView::TCustomDirectoryTreeView;
};
