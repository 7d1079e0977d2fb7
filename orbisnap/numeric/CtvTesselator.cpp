#include "CtvTesselator.h"

#include <cmath>

#include "TruncToInt.h"

namespace {

// Ranking keys. A key below kCandidateLimit ranks a candidate ear: the smaller, the sharper its
// corner, so the better it is to clip.
constexpr uint32_t kReflex = 0x80000000;
constexpr uint32_t kDegenerate = 0x40000000;  // an edge at it is shorter than kTinyLength
constexpr uint32_t kRejected = 0x20000000;  // another vertex lies in its ear
constexpr uint32_t kStateBits = 0xF0000000;
constexpr uint32_t kLargeEar = 0x08000000;  // clipped after every ear not so marked
constexpr uint32_t kWorstCandidate = 0x0FFFFFFF;
// (1 − cos of the corner angle) scaled onto 0..16777215.
constexpr double kAngleKeyScale = 8388607.5;
// An ear larger than this share of the remaining area is clipped last.
constexpr double kLargeEarShare = 0.75;
constexpr double kTesselatorTinyLength = 1e-10;

double Cross(double ax, double ay, double bx, double by)
{
    return ax * by - ay * bx;
}

}  // namespace

void CtvTesselator::Clear()
{
    vertices.clear();
}

void CtvTesselator::Reserve(int n)
{
    if (n > 0)
        vertices.reserve(static_cast<size_t>(n));
}

bool CtvTesselator::EmitConvexPolygon(const int32_t*, int)
{
    return false;
}

// Classifies the m positions from start on (cyclic) and returns how many are reflex or degenerate.
int CtvTesselator::Classify(int start, int m, double area)
{
    const int count = static_cast<int>(indices.size());
    int blocked = 0;
    for (int i = 0; i < m; ++i) {
        const int position = (start + i) % count;
        Vertex& c = vertices[indices[position]];
        const Vertex& p = vertices[indices[(position + count - 1) % count]];
        const Vertex& n = vertices[indices[(position + 1) % count]];
        const double ax = p.planeU - c.planeU, ay = p.planeV - c.planeV;
        const double bx = n.planeU - c.planeU, by = n.planeV - c.planeV;
        const double aLength = std::sqrt(ax * ax + ay * ay), bLength = std::sqrt(bx * bx + by * by);
        if (bLength <= kTesselatorTinyLength || aLength <= kTesselatorTinyLength) {
            c.key = kDegenerate;
            c.cross = 0;
            ++blocked;
            continue;
        }
        c.cross = ay * bx - ax * by;  // positive at a convex vertex of the counter-clockwise loop
        if (c.cross < 0) {
            c.key = kReflex;
            ++blocked;
            continue;
        }
        const double cosine = (ax / aLength) * (bx / bLength) + (ay / aLength) * (by / bLength);
        // A vertex far beyond the range of doubles gives a NaN cosine, which ranks as reflex.
        c.key = static_cast<uint32_t>(TruncToInt((1 - cosine) * kAngleKeyScale));
        if (c.cross > kLargeEarShare * area)
            c.key |= kLargeEar;
    }
    return blocked;
}

bool CtvTesselator::Tesselate()
{
    const int n = static_cast<int>(vertices.size());
    if (n < 3)
        return false;
    if (n == 3) {
        EmitTriangle(0, 1, 2);
        return true;
    }

    // Newell's normal; its length is twice the polygon's area.
    double nx = 0, ny = 0, nz = 0;
    for (int k = 0, j = n - 1; k < n; j = k++) {
        const Vertex& a = vertices[j];
        const Vertex& b = vertices[k];
        nx += (a.y - b.y) * (a.z + b.z);
        ny += (a.z - b.z) * (a.x + b.x);
        nz += (a.x - b.x) * (a.y + b.y);
    }
    double area = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (!std::isfinite(area) || area < kTesselatorTinyLength)  // a flat loop, or non-finite vertices
        return false;
    nx /= area;
    ny /= area;
    nz /= area;

    // Plane axes (u, v) with (u, v, normal) right-handed: the loop runs counter-clockwise in (u, v)
    // whatever its orientation in space.
    const double s = std::sqrt(nx * nx + ny * ny);
    for (Vertex& vertex : vertices) {
        if (s > kTesselatorTinyLength) {
            vertex.planeU = (nz / s) * (nx * vertex.x + ny * vertex.y) - s * vertex.z;
            vertex.planeV = (nx * vertex.y - ny * vertex.x) / s;
        } else {
            vertex.planeU = vertex.x - s * vertex.z;
            vertex.planeV = nz > 0 ? vertex.y : -vertex.y;
        }
    }

    indices.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        indices[i] = i;
    int blocked = Classify(0, n, area);
    int count = n;

    for (;;) {
        if (blocked == 0 && EmitConvexPolygon(indices.data(), count))
            return true;

        int chosen = -1;
        bool degenerate = false;
        for (;;) {
            // The first degenerate vertex from the end is clipped at once; otherwise the smallest
            // key wins, ties going to the lowest position.
            chosen = -1;
            uint32_t best = kWorstCandidate;
            for (int position = count - 1; position >= 0; --position) {
                const uint32_t key = vertices[indices[position]].key;
                if (key == kDegenerate) {
                    chosen = position;
                    degenerate = true;
                    --blocked;
                    break;
                }
                if ((key & kStateBits) == 0 && key <= best) {
                    best = key;
                    chosen = position;
                }
            }
            if (chosen < 0)
                return false;
            if (degenerate || blocked == 0)
                break;

            // The ear must hold no other vertex, on its border included.
            const int prev = (chosen + count - 1) % count;
            const int next = (chosen + 1) % count;
            const Vertex& c = vertices[indices[chosen]];
            const Vertex& p = vertices[indices[prev]];
            const Vertex& nv = vertices[indices[next]];
            bool empty = true;
            for (int k = (next + 1) % count; k != prev; k = (k + 1) % count) {
                const Vertex& q = vertices[indices[k]];
                const double s1 = Cross(nv.planeU - c.planeU, nv.planeV - c.planeV, q.planeU - c.planeU, q.planeV - c.planeV);
                const double s2 = Cross(p.planeU - nv.planeU, p.planeV - nv.planeV, q.planeU - nv.planeU, q.planeV - nv.planeV);
                const double s3 = Cross(c.planeU - p.planeU, c.planeV - p.planeV, q.planeU - p.planeU, q.planeV - p.planeV);
                if ((s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0)) {
                    empty = false;
                    break;
                }
            }
            if (empty)
                break;
            vertices[indices[chosen]].key = kRejected;
        }

        const int prev = (chosen + count - 1) % count;
        const int next = (chosen + 1) % count;
        EmitTriangle(indices[prev], indices[chosen], indices[next]);
        if (vertices[indices[prev]].key == kReflex)
            --blocked;
        if (vertices[indices[next]].key == kReflex)
            --blocked;
        area -= vertices[indices[chosen]].cross;
        indices.erase(indices.begin() + chosen);
        --count;
        // Only the two former neighbours of the clipped vertex change.
        const int before = chosen == 0 ? count - 1 : chosen - 1;
        blocked += Classify(before, 2, area);
        if (count <= 3)
            break;
    }
    EmitTriangle(indices[0], indices[1], indices[2]);
    return true;
}
