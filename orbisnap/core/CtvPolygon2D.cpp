#include "CtvPolygon2D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "image/CtvImageT.h"
#include "CtvRect.h"

namespace {

// One non-horizontal side of the polygon in the scan-line fill. It takes part in the rows from its
// first row to its end row - 1 (in its first row only when both are equal).
struct Edge {
    int firstRow;  // truncated y of the lower end (smaller y)
    int endRow;  // truncated y of the upper end
    double x;  // at the lower end, then advanced by the slope once per row
    double slope;  // dx / dy
};
using EdgeList = std::vector<Edge>;

// Edges that start this far above the image jump to where they matter instead of stepping through
// every row; nearer the image they step row by row, exactly as in the rows they fill.
constexpr int kRowsSteppedOneByOne = 1 << 16;

// Truncation toward zero that saturates at the ends of int; NaN gives 0.
int TruncSaturated(double value)
{
    if (std::isnan(value))
        return 0;
    if (value <= std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    if (value >= std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

// Kept sorted by first row, then by x: an edge goes before the first one that starts later, or in
// the same row at an x not smaller than its own.
void InsertEdge(EdgeList& table, const Edge& edge)
{
    auto at = table.begin();
    while (at != table.end() && !(at->firstRow > edge.firstRow || (at->firstRow == edge.firstRow && at->x >= edge.x)))
        ++at;
    table.insert(at, edge);
}

// False, with no table, when a node is not a finite number: such a polygon has no outline to fill.
bool BuildEdgeTable(const CtvPolygon2D& polygon, EdgeList& table)
{
    const int count = polygon.GetNodeCount();
    for (int i = 0; i < count; ++i) {
        const CtvVect2<double>& p = polygon.GetNode(i).position;
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return false;
    }
    for (int i = 0; i < count; ++i) {
        const CtvVect2<double>& a = polygon.GetNode(i).position;
        const CtvVect2<double>& b = polygon.GetNode((i + 1) % count).position;
        if (a.y == b.y)
            continue;
        const CtvVect2<double>& lower = a.y < b.y ? a : b;
        const CtvVect2<double>& upper = a.y < b.y ? b : a;
        const double slope = (b.x - a.x) / (b.y - a.y);
        InsertEdge(table, Edge{TruncSaturated(lower.y), TruncSaturated(upper.y), lower.x, slope});
    }
    return true;
}

// Moves the table's edges that start at this row (they stand at its front) to the active list.
void ActivateEdges(const EdgeList& table, size_t& nextInTable, EdgeList& active, int row)
{
    while (nextInTable < table.size() && table[nextInTable].firstRow == row)
        active.push_back(table[nextInTable++]);
}

void DropEdges(EdgeList& active, int row)
{
    std::erase_if(active, [row](const Edge& edge) { return edge.endRow <= row; });
}

void AdvanceEdges(EdgeList& active)
{
    for (Edge& edge : active)
        edge.x += edge.slope;
}

bool EdgeXLess(const Edge& a, const Edge& b)
{
    return a.x < b.x;
}

// Writes the spans of one row between the pairs of active edges.
template <class Sample>
void FillRow(Sample* row, int width, const EdgeList& active, Sample value, bool wrap)
{
    // With wrap, columns up to twice the width land on the row again; none beyond.
    const int64_t limit = wrap ? 2 * static_cast<int64_t>(width) : width;
    for (size_t i = 0; i + 1 < active.size(); i += 2) {
        const int64_t from = std::max<int64_t>(TruncSaturated(active[i].x), 0);
        const int64_t to = std::min<int64_t>(TruncSaturated(active[i + 1].x), limit);
        for (int64_t c = from; c < to; ++c)
            row[c < width ? c : c - width] = value;
    }
}

template <class Sample>
void FillEdges(CtvImageT<CtvGrayT<Sample>>& image, const EdgeList& table, Sample value, bool wrap)
{
    if (table.empty())
        return;
    const int height = image.GetHeight();
    int row = table.front().firstRow;
    size_t nextInTable = 0;
    EdgeList active;
    ActivateEdges(table, nextInTable, active, row);
    while (!active.empty() && row < height) {
        if (row >= 0)
            FillRow(reinterpret_cast<Sample*>(image.Row(row)), image.GetWidth(), active, value, wrap);
        if (row < -kRowsSteppedOneByOne) {
            // Far above the image: one jump to the row where stepping resumes, or to the next
            // edge's first row when that comes sooner.
            int target = -kRowsSteppedOneByOne;
            if (nextInTable < table.size())
                target = std::min(target, table[nextInTable].firstRow);
            const double rows = static_cast<double>(target) - row;
            row = target;
            DropEdges(active, row);
            for (Edge& edge : active)
                edge.x += edge.slope * rows;
        } else {
            ++row;
            DropEdges(active, row);
            AdvanceEdges(active);
        }
        ActivateEdges(table, nextInTable, active, row);
        std::sort(active.begin(), active.end(), EdgeXLess);
    }
}

}  // namespace

void CtvPolygon2D::Rasterize(CtvImage* image, bool wrap, const CtvDisto1Camera*) const
{
    if (!image)
        return;
    const int pixelType = image->GetPixelType();
    if (pixelType != CtvImage::kGray8 && pixelType != CtvImage::kGray16)
        return;
    EdgeList table;
    if (!BuildEdgeTable(*this, table))
        return;
    if (pixelType == CtvImage::kGray8)
        FillEdges(static_cast<CtvImageT<CtvGrayT<unsigned char>>&>(*image), table,
                  static_cast<unsigned char>(fillValue), wrap);
    else
        FillEdges(static_cast<CtvImageT<CtvGrayT<unsigned short>>&>(*image), table,
                  static_cast<unsigned short>(fillValue), wrap);
}

bool CtvPolygon2D::IsInside(const CtvVect3<double>&) const
{
    return false;
}

std::unique_ptr<CtvRect> CtvPolygon2D::GetBoundingBox() const
{
    constexpr int kUnset = -1;
    int left = kUnset, top = kUnset, right = kUnset, bottom = kUnset;
    for (const Node& node : nodes) {
        if (!std::isfinite(node.position.x) || !std::isfinite(node.position.y))
            continue;
        const int x = TruncSaturated(node.position.x);
        const int y = TruncSaturated(node.position.y);
        if (x != kUnset) {
            if (left == kUnset || x < left)
                left = x;
            if (right == kUnset || x > right)
                right = x;
        }
        if (y != kUnset) {
            if (top == kUnset || y < top)
                top = y;
            if (bottom == kUnset || y > bottom)
                bottom = y;
        }
    }
    if (left == kUnset || top == kUnset || right == kUnset || bottom == kUnset)
        return nullptr;
    return std::make_unique<CtvRect>(left, top, right, bottom);
}

bool CtvPolygon2D::IsInside(double x, double y) const
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return false;
    const std::unique_ptr<CtvRect> box = GetBoundingBox();
    if (!box || !box->Contains(CtvPoint(TruncSaturated(x), TruncSaturated(y))))
        return false;
    // All nodes on one line after truncation leave no image to fill and sample; a box wider than
    // an image can be is no outline either.
    const int64_t boxWidth = int64_t{box->right} - box->left;
    const int64_t boxHeight = int64_t{box->bottom} - box->top;
    if (boxWidth <= 0 || boxHeight <= 0 || boxWidth > std::numeric_limits<int>::max() ||
        boxHeight > std::numeric_limits<int>::max())
        return false;
    const int width = static_cast<int>(boxWidth);
    const int height = static_cast<int>(boxHeight);

    // The polygon filled into an image of its box, then one sample read: the one a column left of
    // and a row above the point's pixel, so that points on the box's right and bottom edges count.
    CtvImageT<CtvGrayT<unsigned char>> image(width, height, true, nullptr);
    CtvPolygon2D moved;
    for (const Node& node : nodes)
        moved.AddNode(CtvVect2<double>(node.position.x - box->left, node.position.y - box->top));
    moved.Rasterize(&image, false, nullptr);
    const int column = static_cast<int>(std::clamp<int64_t>(int64_t{TruncSaturated(x - box->left)} - 1, 0, width - 1));
    const int row = static_cast<int>(std::clamp<int64_t>(int64_t{TruncSaturated(y - box->top)} - 1, 0, height - 1));
    return image.Row(row)[column].value != 0;
}
