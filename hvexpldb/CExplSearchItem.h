// The factories of a folder listing: every directory entry is offered to each in turn, and each
// makes an item of its kind when the entry's attributes and extension fit (the extension compared
// upper-cased). The list and the object selection dialog own one of each, in this order: folders,
// objects, textures, materials, databases.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "win/WinFile.h"

class CExplItem;

class CExplSearchItem {
public:
    virtual ~CExplSearchItem() = default;
    // A new item for the entry of `folder` (a Windows path), or null.
    virtual CExplItem* MakeItem(const std::string& folder, const WIN32_FIND_DATAA& entry) = 0;

    // The folder, a backslash unless it ends with one, and the entry's name.
    static std::string FullPath(const std::string& folder, const char* name);
};

class CExplSearchDir : public CExplSearchItem {
public:
    CExplItem* MakeItem(const std::string& folder, const WIN32_FIND_DATAA& entry) override;
};

// Objects, groups, animations, 3D viewer and 3D Studio files.
class CExplSearchObj : public CExplSearchItem {
public:
    // Exclusion bits: no .3ds items, no group items (.hvg, .lmg), no .lmo/.lmg items.
    static constexpr uint32_t kNo3DS = 0x01, kNoGroups = 0x02, kNoLmFiles = 0x04;
    explicit CExplSearchObj(uint32_t mask) : m_mask(mask) {}
    CExplItem* MakeItem(const std::string& folder, const WIN32_FIND_DATAA& entry) override;
    uint32_t Mask() const { return m_mask; }

private:
    uint32_t m_mask;
};

class CExplSearchTexture : public CExplSearchItem {
public:
    CExplItem* MakeItem(const std::string& folder, const WIN32_FIND_DATAA& entry) override;
};

class CExplSearchMat : public CExplSearchItem {
public:
    CExplItem* MakeItem(const std::string& folder, const WIN32_FIND_DATAA& entry) override;
};

// Database files: only those registered with the manager.
class CExplSearchMdb : public CExplSearchItem {
public:
    CExplItem* MakeItem(const std::string& folder, const WIN32_FIND_DATAA& entry) override;
};

using ExplFactories = std::vector<std::unique_ptr<CExplSearchItem>>;
// The five factories in their order; the object factory lists .3ds files with run-time flag 0x01.
ExplFactories MakeListFactories();
// Lists `folder` (a Windows path) through the factories; an unreadable folder gives nothing.
std::vector<CExplItem*> ListFolderItems(const std::string& folder, ExplFactories& factories);
