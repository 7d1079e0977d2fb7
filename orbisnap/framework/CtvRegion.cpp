/*
 * Wraps system regions in counted records, so that copying a region only shares its record. Set
 * operations read their operands and put the outcome in a new record. Offset is the one operation
 * here that changes an area in place, and it detaches from sharers first. A record may hold no
 * system region, so code that uses the handle tests it for null.
 */
#include "CtvRegion.h"

#include <vector>

#include "CtvRegionData.h"
#include "win/WinDC.h"
#include "win/WinGdiObjects.h"
#include "win/WinRegion.h"

namespace {

// Counts the reference of the region under construction; CtvRegion::Release gives it back.
CtvRegionData* NewData(HRGN handle, bool unbounded)
{
    auto* data = new CtvRegionData;
    data->handle = handle;
    data->unbounded = unbounded;
    data->AddRef();
    return data;
}

}  // namespace

CtvRegion::CtvRegion(bool unbounded) : m_data(NewData(CreateRectRgn(0, 0, 0, 0), unbounded)) {}

CtvRegion::CtvRegion(const CtvRect& rect, int shape) : m_data(NewData(nullptr, false))
{
    if (shape == kRectangle)
        m_data->handle = CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom);
    else if (shape == kEllipse)
        m_data->handle = CreateEllipticRgn(rect.left, rect.top, rect.right, rect.bottom);
}

CtvRegion::CtvRegion(const CtvPoint* points, int count, bool winding) : m_data(NewData(nullptr, false))
{
    if (!points || count <= 0) {
        m_data->handle = CreateRectRgn(0, 0, 0, 0);
        return;
    }
    // The system call wants an array of POINT, so the vertices are copied over first.
    std::vector<POINT> vertices(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        vertices[static_cast<size_t>(i)] = POINT{points[i].x, points[i].y};
    m_data->handle = CreatePolygonRgn(vertices.data(), count, winding ? WINDING : ALTERNATE);
}

CtvRegion::CtvRegion(const CtvRegion& other) : m_data(other.m_data) { m_data->AddRef(); }

CtvRegion& CtvRegion::operator=(const CtvRegion& other)
{
    // The other record first: assigning a copy to itself or to a sharer keeps the record alive.
    CtvRegionData* shared = other.m_data;
    shared->AddRef();
    Release();
    m_data = shared;
    return *this;
}

CtvRegion::~CtvRegion() { Release(); }

// Leaves m_data null, so the caller must either store another record at once, as the assignment
// does, or be the destructor.
void CtvRegion::Release()
{
    if (m_data->Release() == 0)
        delete m_data;
    m_data = nullptr;
}

HRGN CtvRegion::GetHandle() const { return m_data->handle; }

bool CtvRegion::Equals(const CtvRegion& other) const
{
    if (m_data == other.m_data)
        return true;
    // Different records are equal when their areas are; the unbounded flag is not compared.
    return m_data->handle && other.m_data->handle && EqualRgn(m_data->handle, other.m_data->handle);
}

bool CtvRegion::IsUnbounded() const
{
    if (m_data->unbounded)
        return true;
    RECT box{};
    // A missing system region and an empty one both count as no clipping.
    return !m_data->handle || GetRgnBox(m_data->handle, &box) == NULLREGION;
}

bool CtvRegion::HasUnboundedFlag() const { return m_data->unbounded; }

CtvRegion CtvRegion::Combine(const CtvRegion& other, int mode) const
{
    // CombineRgn needs an existing region to write to, so the result starts as an empty one.
    CtvRegion result(false);
    HRGN empty = CreateRectRgn(0, 0, 0, 0);
    // A region without a system region takes part as an empty one.
    HRGN a = m_data->handle ? m_data->handle : empty;
    HRGN b = other.m_data->handle ? other.m_data->handle : empty;
    // The order of a and b matters for RGN_DIFF, which keeps the part of a outside b.
    CombineRgn(result.m_data->handle, a, b, mode);
    DeleteObject(empty);
    return result;
}

CtvRegion CtvRegion::Union(const CtvRegion& other) const { return Combine(other, RGN_OR); }
CtvRegion CtvRegion::Intersect(const CtvRegion& other) const { return Combine(other, RGN_AND); }
CtvRegion CtvRegion::Subtract(const CtvRegion& other) const { return Combine(other, RGN_DIFF); }
CtvRegion CtvRegion::Xor(const CtvRegion& other) const { return Combine(other, RGN_XOR); }

CtvRect CtvRegion::GetBoundingRect() const
{
    RECT box{};
    if (m_data->handle)
        GetRgnBox(m_data->handle, &box);
    // Without a system region the box is still all zeros.
    return CtvRect(box.left, box.top, box.right, box.bottom);
}

bool CtvRegion::Contains(const CtvPoint& point) const
{
    return m_data->handle && PtInRegion(m_data->handle, point.x, point.y);
}

void CtvRegion::Offset(int dx, int dy)
{
    // Must come before the handle is read, since detaching may replace the record and its handle.
    Detach();
    if (m_data->handle)
        OffsetRgn(m_data->handle, dx, dy);
}

// The union with a fresh empty region yields the same area in a record of its own.
CtvRegion CtvRegion::Clone() const { return CtvRegion(false).Union(*this); }

void CtvRegion::Detach()
{
    // The assignment gives up the shared record and takes the clone's; once the temporary is gone,
    // this region is its only holder.
    if (m_data->GetRefCount() >= 2)
        *this = Clone();
}
