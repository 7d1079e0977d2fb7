/*
 * Converts a tiled area into the flat element list that the host builds its 3D surfaces from, and
 * into text. PieceElements centres each triangulated piece on its bounding box, marks its outer
 * edges, adds texture coordinates and appends the inverse of the matrix that PieceFrame sets up
 * for walls, ceilings and floors. CountSurfaceFaces uses the same edge test, so its count agrees
 * with the marks. The functions keep no state; results depend on the arguments alone.
 */
#include "fliesen/SurfaceGeometry.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "fliesen/PlanImage.h"

namespace fliesen {

namespace {

constexpr double kSingularDeterminant = 1e-15;

// Neighbouring triangles may run along a shared edge in opposite directions, so both orders count
// as the same edge.
bool SameEdge(PointF a, PointF b, PointF c, PointF d) { return (a == c && b == d) || (a == d && b == c); }

// Whether the edge from vertex `v` of triangle `t` to the next vertex of that triangle belongs
// to no other triangle of the piece.
bool IsOutlineEdge(const std::vector<PointF>& piece, size_t t, size_t v)
{
    // The third vertex wraps round to the first: for v = 2 the edge runs from vertex 2 to vertex
    // 0.
    const PointF from = piece[t * 3 + v], to = piece[t * 3 + (v + 1) % 3];
    const size_t triangles = piece.size() / 3;
    for (size_t u = 0; u < triangles; ++u) {
        if (u == t)
            continue;
        for (size_t w = 0; w < 3; ++w)
            if (SameEdge(from, to, piece[u * 3 + w], piece[u * 3 + (w + 1) % 3]))
                return false;
    }
    return true;
}

// The piece's frame as a 4 x 4 matrix, rows one after another, translation in the last row;
// false for a wall without length.
bool PieceFrame(uint32_t elementKey, const SurfaceFrame& frame, float mirrorSum, double cx, double cy,
                double m[16])
{
    // Indices 0, 5, 10 and 15 are the diagonal, so this starts from the identity.
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1 : 0;
    switch (elementKey) {
    case kElementWall: {
        const double dx = static_cast<double>(frame.x1) - frame.x0, dy = static_cast<double>(frame.y1) - frame.y0;
        const double length = std::hypot(dx, dy);
        // The direction below is divided by the length.
        if (length == 0)
            return false;
        // Piece x runs along the wall, piece y goes up, and the third row is the horizontal
        // normal. A wall from (0,0) to (4,0) gives the rows (1,0,0), (0,0,1) and (0,-1,0), which
        // take the piece point (1,2) to (1,0,2).
        const double rows[3][3] = {{dx / length, dy / length, 0}, {0, 0, 1}, {dy / length, -dx / length, 0}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                m[r * 4 + c] = rows[r][c];
        // Moves the piece's centre to its place on the wall: from (1,2) to (5,2) with cx = 2, x
        // becomes 4 * 2 / 4 + 1 = 3 and y stays 2. cy is the height above z0.
        m[12] = dx * cx / length + frame.x0;
        m[13] = dy * cx / length + frame.y0;
        m[14] = cy + frame.z0;
        return true;
    }
    case kElementCeiling:
        // Negating x and z together is a half turn about the y axis, not a reflection, so the
        // determinant stays +1. The centre's x is mirrored within the element's box to match, and
        // the piece lies at the upper height z1.
        m[0] = -1;
        m[10] = -1;
        m[12] = static_cast<double>(mirrorSum) - cx;
        m[13] = cy;
        m[14] = frame.z1;
        return true;
    case kElementFloor:
        m[12] = cx;
        m[13] = cy;
        m[14] = frame.z0;
        return true;
    default: return true;  // other faces: identity, no translation
    }
}

// Collects the nine values left without the given row and column, row by row, and expands their
// determinant along the first row.
double Minor3(const double m[16], int skipRow, int skipColumn)
{
    double a[9];
    int n = 0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (r != skipRow && c != skipColumn)
                a[n++] = m[r * 4 + c];
    return a[0] * (a[4] * a[8] - a[5] * a[7]) - a[1] * (a[3] * a[8] - a[5] * a[6]) + a[2] * (a[3] * a[7] - a[4] * a[6]);
}

}  // namespace

// One element per outline point, with neither separator nor matrix, so the count equals the number
// of points.
std::vector<SurfaceElement> OutlineElements(const PlanArea& area)
{
    std::vector<SurfaceElement> elements(area.outline.size());
    for (size_t i = 0; i < area.outline.size(); ++i) {
        elements[i].a = area.outline[i].x;
        elements[i].b = area.outline[i].y;
    }
    return elements;
}

// Each piece yields its vertices, one separator and four matrix rows; two triangles make 6 + 1 + 4
// = 11 elements. The list is built aside, so `elements` stays unchanged when the function returns
// false.
bool PieceElements(const PlanArea& area, uint32_t elementKey, const SurfaceFrame& frame, float mirrorSum,
                   std::vector<SurfaceElement>& elements)
{
    std::vector<SurfaceElement> out;
    const double angle = static_cast<double>(area.angle) * kRadiansPerDegree;
    const double cosA = std::cos(angle), sinA = std::sin(angle);
    // A zero cell size would be a divisor below, so such an area gets no texture coordinates.
    const bool textured = area.cellWidth != 0 && area.cellHeight != 0;
    for (const std::vector<PointF>& piece : area.pieces) {
        double minX = 0, minY = 0, maxX = 0, maxY = 0;
        for (size_t i = 0; i < piece.size(); ++i) {
            const PointF p = piece[i];
            minX = i == 0 ? p.x : std::fmin(minX, p.x);
            maxX = i == 0 ? p.x : std::fmax(maxX, p.x);
            minY = i == 0 ? p.y : std::fmin(minY, p.y);
            maxY = i == 0 ? p.y : std::fmax(maxY, p.y);
        }
        const double cx = (minX + maxX) / 2, cy = (minY + maxY) / 2;
        const size_t triangles = piece.size() / 3;
        for (size_t i = 0; i < piece.size(); ++i) {
            const PointF p = piece[i];
            SurfaceElement e;
            // Vertices are stored relative to the centre; the frame's translation holds the centre
            // itself.
            e.a = static_cast<float>(p.x - cx);
            e.b = static_cast<float>(p.y - cy);
            // The mark belongs to the edge from this vertex to the next one of its triangle: i = 4
            // is vertex 1 of triangle 1. Vertices left over after the last full triangle get 0.
            e.c = i / 3 < triangles && IsOutlineEdge(piece, i / 3, i % 3) ? 1.0f : 0.0f;
            if (textured) {
                const double x = static_cast<double>(p.x) - area.originX, y = static_cast<double>(p.y) - area.originY;
                // Turned about the area's origin and counted in cells, with metres brought to
                // centimetres: at angle 0, x = 0.5 in a 20 cm cell gives 2.5.
                e.d = static_cast<float>((cosA * x - sinA * y) * 100 / area.cellWidth);
                e.e = static_cast<float>((sinA * x + cosA * y) * 100 / area.cellHeight);
            }
            out.push_back(e);
        }
        SurfaceElement separator;
        // Vertices carry only 0 or 1 here, so -1 marks the end of a piece unmistakably.
        separator.c = -1.0f;
        out.push_back(separator);
        double m[16], inverse[16];
        if (!PieceFrame(elementKey, frame, mirrorSum, cx, cy, m))
            return false;
        SurfaceElement rows[4];
        // The rows hold the inverse, which leads from the element's space back to the piece; its
        // translation is again in the last row.
        if (InvertByCofactors(m, inverse)) {
            for (int r = 0; r < 4; ++r) {
                rows[r].a = static_cast<float>(inverse[r * 4]);
                rows[r].b = static_cast<float>(inverse[r * 4 + 1]);
                rows[r].c = static_cast<float>(inverse[r * 4 + 2]);
                rows[r].d = static_cast<float>(inverse[r * 4 + 3]);
            }
        }
        out.insert(out.end(), rows, rows + 4);
    }
    elements = std::move(out);
    return true;
}

// Two faces per triangle and one per outline edge. A rectangle of two triangles has six edges, two
// of them the shared diagonal, so it gives 4 + 4 = 8.
int32_t CountSurfaceFaces(const PlanArea& area)
{
    int32_t faces = 0;
    for (const std::vector<PointF>& piece : area.pieces) {
        const size_t triangles = piece.size() / 3;
        faces += static_cast<int32_t>(2 * triangles);
        for (size_t t = 0; t < triangles; ++t)
            for (size_t v = 0; v < 3; ++v)
                faces += IsOutlineEdge(piece, t, v) ? 1 : 0;
    }
    return faces;
}

// The cofactors are complete before the first result is stored, so both arguments may be the same
// array. On false the inverse is not touched.
bool InvertByCofactors(const double matrix[16], double inverse[16])
{
    double cofactors[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            cofactors[r * 4 + c] = ((r + c) % 2 ? -1 : 1) * Minor3(matrix, r, c);
    double determinant = 0;
    // Expansion along the first row, reusing the cofactors already computed.
    for (int c = 0; c < 4; ++c)
        determinant += matrix[c] * cofactors[c];
    // Written as a negated comparison so that a NaN determinant is rejected too.
    if (!(std::fabs(determinant) >= kSingularDeterminant))
        return false;
    // The inverse is the transposed cofactor matrix over the determinant.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            inverse[r * 4 + c] = cofactors[c * 4 + r] / determinant;
    return true;
}

// Recognises a rectangle parallel to the axes by five points whose edges alternate between
// horizontal and vertical; any other outline is described by its number of corners.
BereichDescription DescribeBereich(const std::vector<PointF>& outline)
{
    BereichDescription d;
    if (outline.size() == 5) {
        auto horizontal = [&](size_t i) { return outline[i].y == outline[i + 1].y; };
        auto vertical = [&](size_t i) { return outline[i].x == outline[i + 1].x; };
        const bool startsHorizontal = horizontal(0) && vertical(1) && horizontal(2) && vertical(3);
        const bool startsVertical = vertical(0) && horizontal(1) && vertical(2) && horizontal(3);
        if (startsHorizontal || startsVertical) {
            // The first and fourth edges are neighbouring sides. For (0,0), (4,0), (4,2.5),
            // (0,2.5), (0,0) they measure 4 and 2.5, and the text names the fourth edge first.
            const double first = std::hypot(outline[1].x - outline[0].x, outline[1].y - outline[0].y);
            const double last = std::hypot(outline[4].x - outline[3].x, outline[4].y - outline[3].y);
            d.text = "Rechteck (" + FormatTwoDecimals(last) + "m x " + FormatTwoDecimals(first) + "m)";
            d.area = last * first;
            return d;
        }
    }
    // The last point is taken as the repeated first one, so six points make five corners.
    const int corners = outline.empty() ? 0 : static_cast<int>(outline.size()) - 1;
    d.text = std::to_string(corners) + "-eckiges Polygon";
    double twice = 0;
    // Shoelace sum, twice the signed area: (0,0), (4,0), (0,3), (0,0) adds up to 12 and so gives
    // 6. The absolute value below makes the direction of the outline irrelevant.
    for (size_t i = 0; i + 1 < outline.size(); ++i)
        twice += static_cast<double>(outline[i].x) * outline[i + 1].y - static_cast<double>(outline[i + 1].x) * outline[i].y;
    // An outline that does not repeat its first point still needs the term of its closing edge.
    if (!outline.empty() && !(outline.front() == outline.back()))
        twice += static_cast<double>(outline.back().x) * outline.front().y -
                 static_cast<double>(outline.front().x) * outline.back().y;
    d.area = std::fabs(twice) / 2;
    return d;
}

std::string FormatTwoDecimals(double value)
{
    char text[64];
    // to_chars ignores the locale, so the decimal sign is always a point. It writes no terminating
    // zero, hence the string is built from the range; a value too long for the buffer gives
    // "0.00".
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
    return error == std::errc() ? std::string(text, end) : std::string("0.00");
}

}  // namespace fliesen
