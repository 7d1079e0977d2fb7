/*
 * Finds something to draw for a database item, in two steps. The item's sizes and blocks are read
 * first, then the first block is tried as object geometry, and a box of the item's extents takes
 * its place when that fails.
 */
#include "DatabaseObjectShape.h"

#include <string>
#include <string_view>

#include "HvRender/SampleObjects.h"
#include "dao/ICatObjectReader.h"
#include "hvexpldb_host/HvExplDBExports.h"

namespace hvexpldb_host {

namespace {

constexpr int32_t kObjectType = 0;  // DBItemId::objectType of the databases' objects
constexpr int32_t kGroupType = 1;

}  // namespace

bool DatabaseObjectShape(const HvExplDBExports& library, const DBItemId& item, hvrender::ObjectFileContent& shape)
{
    // Exports of a group that was not bound are null, so both pointers are tested before use.
    if ((item.objectType != kObjectType && item.objectType != kGroupType) || !library.ReadObjInfoFromDB ||
        !library.ReadObjGeoPixLinFromDB)
        return false;
    CatExtentInfo extent{};
    CatBlockInfo blocks{};
    CatItemInfo info{};
    if (!library.ReadObjInfoFromDB(&item, &extent, &blocks, &info, nullptr))
        return false;
    // A group's blocks are its own records; only an object's first block is its geometry.
    if (item.objectType == kObjectType && blocks.blockSize[0] > 0) {
        std::string geometry(static_cast<size_t>(blocks.blockSize[0]), '\0');
        // Goes in as the buffer's capacity and is read back as the length to parse, which must lie
        // within the block's size.
        int32_t size = blocks.blockSize[0];
        hvrender::ObjectFileContent read;
        if (library.ReadObjGeoPixLinFromDB(&item, geometry.data(), &size, nullptr, nullptr, nullptr, nullptr, nullptr,
                                           nullptr) &&
            size > 0 && size <= blocks.blockSize[0] &&
            hvrender::ReadObjectContent(std::string_view(geometry.data(), static_cast<size_t>(size)), read) &&
            !read.faces.empty()) {
            // Assigned after the parse has succeeded, so a failed read leaves shape untouched.
            shape = std::move(read);
            return true;
        }
    }
    if (!(extent.dx > 0 && extent.dy > 0 && extent.dz > 0))
        return false;
    shape = hvrender::SampleBox(extent.dx, extent.dy, extent.dz);
    return true;
}

}  // namespace hvexpldb_host
