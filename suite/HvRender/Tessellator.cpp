// Polygon tessellation on GLU's tessellator: an outer contour minus its holes, as triangles whose
// vertices say which caller point, or which point of which caller edge, they stand for.
#include <GL/glu.h>

#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <new>
#include <vector>

#include "HvRender/HvRender.h"

namespace {

// Nodes are named by address here, so an edge is valid just as long as the Run that owns its two
// nodes. Both pointers null means that no edge was found.
struct Node;
struct TessellatorEdge {
    const Node* from = nullptr;
    const Node* to = nullptr;
};

// A vertex as GLU sees it. Its address is the vertex data given to GLU and comes back through the
// callbacks, so a Node must not move during a run.
struct Node {
    GLdouble coords[3] = {0, 0, 0};
    const void* source = nullptr;
    bool original = false;
    // An original node lies on the edges to its neighbours; a node where edges cross, on those.
    std::vector<TessellatorEdge> edges;
    int index = -1;
};

struct Tessellation {
    std::vector<std::vector<lmtessvertex>> contours;  // the outer one first
};

// Contours gathered by BeginPolygon and AddHolePolygon until EndPolygon takes them. Being per
// thread, it needs no lock, but the calls for one polygon must come from one thread.
thread_local Tessellation current;

struct Run {
    // A deque, because appending leaves the addresses of earlier elements valid. GLU, the edges
    // and `emitted` hold pointers into it while OnCombine still appends.
    std::deque<Node> nodes;
    std::vector<const Node*> emitted;
    std::vector<uint32_t> flags;
    // GLU reports this flag when it changes, so it is kept here and stamped on each vertex that
    // follows.
    GLboolean edgeFlag = GL_TRUE;
    bool failed = false;
};

// Distance to the endless line through the edge, not to the segment. For p (3, 4) and an edge from
// (0, 0) to (10, 0) it is |3 * 0 - 4 * 10| / 10 = 4.
double DistanceToLine(const Node& p, const TessellatorEdge& e)
{
    const double ax = e.from->coords[0], ay = e.from->coords[1];
    const double dx = e.to->coords[0] - ax, dy = e.to->coords[1] - ay;
    const double length = std::hypot(dx, dy);
    if (length == 0)
        return std::hypot(p.coords[0] - ax, p.coords[1] - ay);
    return std::fabs((p.coords[0] - ax) * dy - (p.coords[1] - ay) * dx) / length;
}

// The source edge that the piece of edge from a to b lies on.
TessellatorEdge SourceEdge(const Node* a, const Node* b)
{
    // GLU may ask about a piece of an edge that it has already split. The candidates are the edges
    // its ends are known to lie on, and the one whose line passes closest to both ends wins.
    std::vector<TessellatorEdge> candidates;
    // Two caller points give the edge between them at distance 0, and being first it wins any tie.
    if (a && b && a->original && b->original)
        candidates.push_back(TessellatorEdge{a, b});
    for (const Node* n : {a, b})
        if (n)
            candidates.insert(candidates.end(), n->edges.begin(), n->edges.end());
    TessellatorEdge best;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const TessellatorEdge& e : candidates) {
        double d = 0;
        // The farther end decides, so an edge that merely touches one end loses to one that runs
        // through both.
        for (const Node* n : {a, b})
            if (n)
                d = std::max(d, DistanceToLine(*n, e));
        if (d < bestDistance) {
            bestDistance = d;
            best = e;
        }
    }
    return best;
}

// Adds to `emitted` and `flags` together, so that entry i of one belongs to entry i of the other.
void GLAPIENTRY OnVertex(void* vertex, void* data)
{
    static_cast<Run*>(data)->emitted.push_back(static_cast<const Node*>(vertex));
    static_cast<Run*>(data)->flags.push_back(static_cast<Run*>(data)->edgeFlag ? 1u : 0u);
}

void GLAPIENTRY OnEdgeFlag(GLboolean flag, void* data) { static_cast<Run*>(data)->edgeFlag = flag; }

void GLAPIENTRY OnError(GLenum, void* data) { static_cast<Run*>(data)->failed = true; }

// GLU calls this when it needs a vertex where contours cross or points coincide. Slots 0 and 1 are
// the ends of one edge and slots 2 and 3 those of the other; unused slots are null.
void GLAPIENTRY OnCombine(GLdouble coords[3], void* vertexData[4], GLfloat weight[4], void** out, void* data)
{
    Run& run = *static_cast<Run*>(data);
    Node& node = run.nodes.emplace_back();
    for (int i = 0; i < 3; ++i)
        node.coords[i] = coords[i];
    const Node* d[4];
    for (int i = 0; i < 4; ++i)
        d[i] = static_cast<const Node*>(vertexData[i]);
    // A vertex merged with a caller point it coincides with is that point.
    for (int i = 0; i < 4; ++i)
        if (d[i] && d[i]->original && weight[i] > 1.0f - 1e-6f) {
            // The new node copies the point's identity but stays a separate node, so the output
            // can hold two points with the same source. The edges are copied too, for later
            // SourceEdge calls.
            node.source = d[i]->source;
            node.original = true;
            node.edges = d[i]->edges;
            *out = &node;
            return;
        }
    // EndPolygon reports the first edge stored here; the second one still serves as a candidate
    // when this node is the end of a later crossing.
    if (d[0] || d[1])
        node.edges.push_back(SourceEdge(d[0], d[1]));
    if (d[2] || d[3])
        node.edges.push_back(SourceEdge(d[2], d[3]));
    *out = &node;
}

// Shoelace sum, positive for counter-clockwise points with y up: (0, 0), (2, 0), (2, 1) gives 1.
double SignedArea(const std::vector<lmtessvertex>& contour)
{
    double area = 0;
    for (size_t i = 0; i < contour.size(); ++i) {
        const lmtessvertex& a = contour[i];
        const lmtessvertex& b = contour[(i + 1) % contour.size()];
        area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return area / 2;
}

// Copies the vertices, so the caller may release the buffer afterwards; the `source` pointers are
// passed through and not followed. `contour` changes only on success.
bool TakeContour(int32_t count, const lmtessvertex* buffer, std::vector<lmtessvertex>& contour)
{
    if (count < 3 || !buffer)
        return false;
    for (int32_t i = 0; i < count; ++i)
        if (!std::isfinite(buffer[i].x) || !std::isfinite(buffer[i].y))
            return false;
    contour.assign(buffer, buffer + count);
    return true;
}

}  // namespace

int AllocateTesselPol(int32_t count, lmtessvertex** buffer)
{
    if (count < 1 || count > 1 << 20 || !buffer)
        return 0;
    *buffer = new (std::nothrow) lmtessvertex[static_cast<size_t>(count)]();
    return *buffer ? 1 : 0;
}

void DeallocateTesselPol(lmtessvertex** buffer)
{
    if (!buffer)
        return;
    delete[] *buffer;
    *buffer = nullptr;
}

// Drops contours left from an unfinished polygon. If the outer contour is refused, none is stored,
// so AddHolePolygon and EndPolygon then answer 0 as well.
int BeginPolygon(int32_t count, int32_t, int32_t, const lmtessvertex* buffer)
{
    current.contours.clear();
    std::vector<lmtessvertex> outer;
    if (!TakeContour(count, buffer, outer))
        return 0;
    current.contours.push_back(std::move(outer));
    return 1;
}

int AddHolePolygon(int32_t count, const lmtessvertex* buffer)
{
    std::vector<lmtessvertex> hole;
    if (current.contours.empty() || !TakeContour(count, buffer, hole))
        return 0;
    current.contours.push_back(std::move(hole));
    return 1;
}

// Feeds the stored contours to GLU, whose callbacks fill `run`, then numbers the nodes and builds
// the two arrays. The outputs are written last; the caller frees the arrays with
// DeallocateTesselPntsAndTris.
int EndPolygon(int32_t* pointCount, lmtesspoint** points, int32_t* triangleCount, lmtesstriangle** triangles)
{
    // Taken before the checks, so that a failing call ends the polygon too.
    Tessellation tessellation = std::move(current);
    current = Tessellation{};
    if (!pointCount || !points || !triangleCount || !triangles || tessellation.contours.empty())
        return 0;
    GLUtesselator* tess = gluNewTess();
    if (!tess)
        return 0;
    Run run;
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<void(GLAPIENTRY*)()>(&OnVertex));
    // With an edge flag callback GLU emits separate triangles rather than fans and strips, which
    // is why `emitted` can be read in threes.
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<void(GLAPIENTRY*)()>(&OnEdgeFlag));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<void(GLAPIENTRY*)()>(&OnCombine));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<void(GLAPIENTRY*)()>(&OnError));
    // The outer contour counts +1 and every hole -1 whatever the order of their points, so that
    // where holes overlap the area stays out.
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_POSITIVE);
    // Fixes the plane and its upward side, so that counter-clockwise in x and y counts as positive
    // winding.
    gluTessNormal(tess, 0, 0, 1);
    gluTessBeginPolygon(tess, &run);
    for (size_t c = 0; c < tessellation.contours.size(); ++c) {
        const std::vector<lmtessvertex>& contour = tessellation.contours[c];
        // Turns the outer contour counter-clockwise and holes clockwise. An outer area of -4 is
        // reversed, as is a hole area of 4. Inside the outer contour and one hole the winding is 1
        // - 1 = 0, which is outside.
        const bool reverse = (SignedArea(contour) < 0) == (c == 0);
        const size_t first = run.nodes.size(), n = contour.size();
        for (size_t i = 0; i < n; ++i) {
            const lmtessvertex& v = contour[reverse ? n - 1 - i : i];
            Node& node = run.nodes.emplace_back();
            node.coords[0] = v.x;
            node.coords[1] = v.y;
            node.source = v.source;
            node.original = true;
        }
        // A second pass, because a node's edges need the addresses of both neighbours. In a
        // reversed contour they run against the caller's order.
        for (size_t i = 0; i < n; ++i) {
            Node& node = run.nodes[first + i];
            const Node* previous = &run.nodes[first + (i + n - 1) % n];
            const Node* next = &run.nodes[first + (i + 1) % n];
            node.edges = {TessellatorEdge{previous, &node}, TessellatorEdge{&node, next}};
        }
        gluTessBeginContour(tess);
        for (size_t i = 0; i < n; ++i)
            gluTessVertex(tess, run.nodes[first + i].coords, &run.nodes[first + i]);
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
    if (run.failed || run.emitted.size() % 3 != 0)
        return 0;

    // Number the vertices the triangles use, in the order they first appear.
    std::map<const Node*, int> numbers;
    std::vector<const Node*> used;
    // emplace succeeds only for a node not seen before: A B C C B D is numbered 0 1 2 2 1 3.
    for (const Node* node : run.emitted)
        if (numbers.emplace(node, static_cast<int>(used.size())).second)
            used.push_back(node);
    // Triangle corners are 16-bit indices.
    if (used.size() > std::numeric_limits<uint16_t>::max())
        return 0;
    auto* outPoints = new (std::nothrow) lmtesspoint[used.size() ? used.size() : 1]();
    auto* outTriangles = new (std::nothrow) lmtesstriangle[run.emitted.size() ? run.emitted.size() / 3 : 1]();
    if (!outPoints || !outTriangles) {
        delete[] outPoints;
        delete[] outTriangles;
        return 0;
    }
    for (size_t i = 0; i < used.size(); ++i) {
        const Node& node = *used[i];
        lmtesspoint& p = outPoints[i];
        // Without a known source edge there is nothing to interpolate along, so such a node is
        // output like a caller point, with whatever source it has.
        if (node.original || node.edges.empty() || !node.edges[0].from) {
            p.source = node.source;
            continue;
        }
        const TessellatorEdge& e = node.edges[0];
        p.edgeFrom = e.from->source;
        p.edgeTo = e.to->source;
        const double dx = e.to->coords[0] - e.from->coords[0], dy = e.to->coords[1] - e.from->coords[1];
        const double length2 = dx * dx + dy * dy;
        // Projects the node onto the edge: (4, 0) on the edge from (0, 0) to (10, 0) gives 40 /
        // 100 = 0.4. An edge between coincident points has no length and gives 0.
        p.fraction = length2 > 0 ? static_cast<float>(((node.coords[0] - e.from->coords[0]) * dx +
                                                        (node.coords[1] - e.from->coords[1]) * dy) /
                                                       length2)
                                 : 0.0f;
    }
    for (size_t t = 0; t < run.emitted.size() / 3; ++t) {
        lmtesstriangle& triangle = outTriangles[t];
        triangle.index0 = static_cast<uint16_t>(numbers[run.emitted[3 * t]]);
        triangle.index1 = static_cast<uint16_t>(numbers[run.emitted[3 * t + 1]]);
        triangle.index2 = static_cast<uint16_t>(numbers[run.emitted[3 * t + 2]]);
        for (int k = 0; k < 3; ++k)
            triangle.edgeFlags[k] = run.flags[3 * t + k];
    }
    *pointCount = static_cast<int32_t>(used.size());
    *points = outPoints;
    *triangleCount = static_cast<int32_t>(run.emitted.size() / 3);
    *triangles = outTriangles;
    return 1;
}

// Either argument may be null. The arrays come from new[] in EndPolygon and are nulled here, so a
// repeated call does nothing.
void DeallocateTesselPntsAndTris(lmtesspoint** points, lmtesstriangle** triangles)
{
    if (points) {
        delete[] *points;
        *points = nullptr;
    }
    if (triangles) {
        delete[] *triangles;
        *triangles = nullptr;
    }
}
