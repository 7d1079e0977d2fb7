#include "hvexpldb/CObjExplItem.h"

#include <fstream>
#include <iterator>

#include "HvRender/ObjectFile.h"
#include "win/ByteOrder.h"
#include "win/WinPath.h"

CObjExplItem::CObjExplItem(const std::string& path) : CExplItem(path, 0)
{
    FallbackItemPictures().Acquire();
}

CObjExplItem::~CObjExplItem() { FallbackItemPictures().Release(); }

int CObjExplItem::GetBitmaps(HBITMAP* large, HBITMAP* small, BOOL* masked)
{
    if (masked)
        *masked = FALSE;
    if (!m_thumbnailsMade)
        ReadFile();
    if (m_thumbnailsMade) {
        *large = m_large;
        *small = m_small;
        return 1;
    }
    // A picture that cannot be read gives the plain document pictures.
    return FallbackItemPictures().Hand(large, small) ? 1 : 0;
}

std::string CObjExplItem::GetDisplayName() { return m_storedName.empty() ? FileNameOf(m_path, true) : m_storedName; }
int CObjExplItem::BeginDrag(CListView*, int) { return HostFileDrag(m_path); }

uint16_t CObjExplItem::GetKind() { return kItemObject; }

void CObjExplItem::ReadFile()
{
    if (m_read)
        return;
    m_read = true;
    std::string posix;
    if (!win::ToPosixPath(m_path, posix))
        return;
    std::ifstream file(posix, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!file && !file.eof())
        return;
    hvrender::ObjectFileLayout layout;
    if (!hvrender::ReadObjectLayout(bytes, layout))
        return;
    m_storedName = layout.name;
    // The thumbnail is a bitmap file image at the offset the header gives (bytes 232 to 235).
    const uint32_t offset = win::ReadLittleEndian32(layout.header + 232);
    if (offset != 0)
        MakeThumbnails(m_path.c_str(), offset, nullptr, nullptr, nullptr);
}
