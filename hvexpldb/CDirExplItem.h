// A sub-folder of a listed folder, or a drive root. A folder may carry a description file (its
// path + ".dir"): a bitmap file whose picture becomes the folder's picture, followed by the
// folder's display name ended by "##". Folders sort before every other item.
#pragma once

#include "hvexpldb/CExplItem.h"

class CDirExplItem : public CExplItem {
public:
    // `drive`: a drive root ("C:\"), named by its path and never described.
    CDirExplItem(const std::string& path, int drive);
    ~CDirExplItem() override;

    int GetBitmaps(HBITMAP* large, HBITMAP* small, BOOL* masked) override;
    std::string GetDisplayName() override;
    int SortsFirst() override { return 1; }
    uint16_t GetKind() override { return kItemFolder; }
    // Opens the folder (or drive) in the tree of the object selection dialog when it is shown,
    // else in the explorer's tree.
    void Open() override;
    // Edits a folder's description text; drives have none.
    void OpenAlternate() override;

    bool IsDrive() const { return m_drive != 0; }
    // The folder's description file: its path without trailing backslashes, + ".dir".
    std::string DescriptionPath() const;

    // The text behind the picture of a description file: at most 256 bytes, cut at the first
    // '#'; the file's last byte is never part of it. 1 when the picture reads.
    static int ReadDirDescription(const std::string& descriptionFile, std::string& text);
    // Replaces the text behind the picture (none for an empty text) and keeps the picture; the
    // file is replaced whole, so a failure leaves the old description. 1 on success.
    static int WriteDirDescription(const std::string& descriptionFile, const std::string& text);

    static SharedItemPictures& Pictures();
    static SharedItemPictures& Overlays();

private:
    int m_drive;
};
