// The mesh node's exchange with a project file's MESH element. While either direction runs, the
// marks of the vertices and texture coordinates hold their 1-based numbers in the element; they
// are reset to 0 afterwards.
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "CsgMesh.h"
#include "mesh/CtvEdge.h"
#include "mesh/CtvFace.h"
#include "mesh/CtvHalfEdge.h"
#include "mesh/CtvTopoMeshCreator.h"
#include "mesh/CtvUV.h"
#include "mesh/CtvVertex.h"
#include "mesh/MeshAdjacency.h"
#include "project/CtvmlFace.h"
#include "project/CtvmlMaterialGroup.h"
#include "project/CtvmlMesh.h"
#include "project/CtvmlNormal.h"
#include "project/CtvmlSharpEdge.h"
#include "project/CtvmlTextureCoordinate.h"
#include "project/CtvmlVertex.h"

namespace {

// Normals are compared, and written, at this many steps per unit.
constexpr double kNormalSteps = 1000.0;

// What a read met that it had to leave out; kept for the node's load message and shown on the
// error stream, since the read itself goes on.
class ReadWarnings {
public:
    void Add(const std::string& text)
    {
        std::fprintf(stderr, "Mesh element: %s\n", text.c_str());
        if (!m_text.empty())
            m_text += '\n';
        m_text += text;
    }
    const std::string& GetText() const { return m_text; }

private:
    std::string m_text;
};

// The vertices a read makes: those a face took into the mesh belong to it, the others are freed
// when the read ends, however it ends.
class ReadVertices {
public:
    ReadVertices() = default;
    ReadVertices(const ReadVertices&) = delete;
    ReadVertices& operator=(const ReadVertices&) = delete;
    ~ReadVertices()
    {
        for (CtvVertex* v : m_made)
            if (v && v->halfEdges.GetCount() == 0)
                delete v;
    }

    CtvVertex* Make(const CtvVect3<double>& position, int mark)
    {
        // The slot first, so that no vertex is made without a place to be freed from.
        m_made.push_back(nullptr);
        CtvVertex* v = new CtvVertex(position.x, position.y, position.z);
        v->mark = mark;
        m_made.back() = v;
        return v;
    }

private:
    std::vector<CtvVertex*> m_made;
};

bool IsInRange(int32_t number, int count) { return number >= 1 && number <= count; }

// Whether a number of the list lies outside 1..count; bad receives the first such number.
template <class Getter>
bool HasNumberOutside(int listCount, int count, Getter get, int32_t& bad)
{
    for (int j = 0; j < listCount; ++j) {
        bad = get(j);
        if (!IsInRange(bad, count))
            return true;
    }
    return false;
}

// Whether the creator would find a side of the ring already taken by a face. Testing first keeps
// a refused face from leaving the edges it made before meeting that side.
bool HasTakenSide(const CtvTopoMesh& mesh, const CtvCollection<CtvVertex*>& ring)
{
    if (mesh.allowDuplicateEdges)
        return false;
    const int n = ring.GetCount();
    for (int i = 0; i < n; ++i) {
        const CtvVertex* a = ring.ElementAt(i);
        const CtvVertex* b = ring.ElementAt((i + 1) % n);
        if (!a->halfEdge || !b->halfEdge || a == b)
            continue;
        if (const CtvEdge* e = FindEdge(a, b))
            if (GetHalfEdgeTo(e, b)->face)
                return true;
    }
    return false;
}

CtvFace* MakeCorneredFace(CtvTopoMeshCreator& creator, const CtvCollection<CtvVertex*>& ring,
    const CtvCollection<CtvUV*>* uvs)
{
    if (HasTakenSide(*creator.mesh, ring))
        return nullptr;
    return uvs ? creator.MakeTexturedFace(ring, *uvs) : creator.MakeFace(ring);
}

double RoundToStep(double value) { return std::floor(value * kNormalSteps + 0.5) * (1.0 / kNormalSteps); }

}  // namespace

bool CsgMesh::ReadFromElement(CtvmlMesh* element, int materialBase)
{
    if (!element)
        return false;
    ReadWarnings warnings;

    // Vertices join the mesh when a face uses them.
    ReadVertices made;
    std::vector<CtvVertex*> vertices;
    const int vertexCount = element->GetVertexCount();
    vertices.reserve(static_cast<size_t>(vertexCount));
    for (int i = 0; i < vertexCount; ++i) {
        const CtvmlVertex* v = element->GetVertex(i);
        vertices.push_back(made.Make(CtvVect3<double>(v->GetX(), v->GetY(), v->GetZ()), i + 1));
    }

    std::vector<CtvUV*> uvs;
    const int uvCount = element->GetTextureCoordinateCount();
    uvs.reserve(static_cast<size_t>(uvCount));
    for (int i = 0; i < uvCount; ++i) {
        const CtvmlTextureCoordinate* tc = element->GetTextureCoordinate(i);
        auto* uv = new CtvUV(CtvVect3<double>(tc->GetU(), tc->GetV(), 1));
        mesh.AddUV(uv);  // the mesh owns it from here
        uvs.push_back(uv);
    }

    CtvTopoMeshCreator creator(&mesh);
    std::unordered_map<const CtvHalfEdge*, int> normalOfCorner;
    std::vector<CtvFace*> faces;
    const int normalCount = element->GetNormalCount();
    if (normalCount > 0)
        normalOfCorner.reserve(4 * static_cast<size_t>(element->GetFaceCount()));  // mostly quads
    CtvCollection<CtvVertex*> ring;
    CtvCollection<CtvUV*> ringUVs;
    for (int i = 0; i < element->GetFaceCount(); ++i) {
        const CtvmlFace* f = element->GetFace(i);
        const int corners = f->GetVertexIndexCount();
        const std::string which = "face " + std::to_string(i + 1);
        if (corners == 0) {
            warnings.Add(which + " has no vertices; skipped");
            continue;
        }
        int32_t bad = 0;
        if (HasNumberOutside(corners, vertexCount, [f](int j) { return f->GetVertexIndex(j); }, bad)) {
            warnings.Add(which + " names vertex " + std::to_string(bad) + " of " + std::to_string(vertexCount) +
                "; skipped");
            continue;
        }
        const bool textured = f->GetTexCoordIndexCount() == corners;
        if (textured) {
            if (HasNumberOutside(corners, uvCount, [f](int j) { return f->GetTexCoordIndex(j); }, bad)) {
                warnings.Add(which + " names texture coordinate " + std::to_string(bad) + " of " +
                    std::to_string(uvCount) + "; skipped");
                continue;
            }
        }
        bool withNormals = f->GetNormalIndexCount() == corners;
        if (withNormals) {
            if (HasNumberOutside(corners, normalCount, [f](int j) { return f->GetNormalIndex(j); }, bad)) {
                warnings.Add(which + " names normal " + std::to_string(bad) + " of " + std::to_string(normalCount) +
                    "; its normals are left out");
                withNormals = false;
            }
        }

        ring.Clear();
        ringUVs.Clear();
        for (int j = 0; j < corners; ++j) {
            ring.Append(vertices[static_cast<size_t>(f->GetVertexIndex(j) - 1)]);
            if (textured)
                ringUVs.Append(uvs[static_cast<size_t>(f->GetTexCoordIndex(j) - 1)]);
        }
        const CtvCollection<CtvUV*>* cornerUVs = textured ? &ringUVs : nullptr;
        CtvFace* face = MakeCorneredFace(creator, ring, cornerUVs);
        if (!face) {
            // A face the mesh cannot join to its neighbours (a third face on an edge, a side run
            // the same way twice) stands alone on copies of its corners; later numbers still
            // reach the vertices read.
            ring.Clear();
            for (int j = 0; j < corners; ++j) {
                const CtvVertex* original = vertices[static_cast<size_t>(f->GetVertexIndex(j) - 1)];
                CtvVertex* copy = made.Make(original->position, original->mark);
                vertices.push_back(copy);
                ring.Append(copy);
            }
            face = MakeCorneredFace(creator, ring, cornerUVs);
        }
        if (!face) {
            warnings.Add(which + " cannot be built; skipped");
            continue;
        }
        // The ring starts at the file's first corner, as the writer walks it: a mesh read and
        // written again keeps its faces and the order of its vertices, so a project saved after
        // it was opened is saved the same way the next time.
        for (int step = 0; step < corners && face->halfEdge->vertex != ring.ElementAt(0); ++step)
            face->halfEdge = face->halfEdge->next;

        if (withNormals) {
            // The side that ends at the first corner carries that corner's normal number.
            const int32_t first = f->GetVertexIndex(0);
            CtvHalfEdge* h = face->halfEdge;
            for (int step = 0; step < corners && h->vertex->mark != first; ++step)
                h = h->previous;
            for (int j = 0; j < corners; ++j, h = h->next)
                normalOfCorner[h] = f->GetNormalIndex(j);
        }
        faces.push_back(face);
    }

    // An edge is sharp where the faces on its two sides used different normals at a shared end.
    if (!normalOfCorner.empty()) {
        auto numberOf = [&normalOfCorner](const CtvHalfEdge* h, int& out) {
            const auto found = h ? normalOfCorner.find(h) : normalOfCorner.end();
            if (found == normalOfCorner.end())
                return false;
            out = found->second;
            return true;
        };
        for (int i = 0; i < mesh.GetEdgeCount(); ++i) {
            CtvEdge* e = mesh.edges.ElementAt(i);
            const CtvHalfEdge* h = e->halfEdge;
            const CtvHalfEdge* t = h ? h->twin : nullptr;
            if (!t)
                continue;
            int a = 0, b = 0;
            if (!numberOf(t, a) || !numberOf(h->previous, b))
                continue;
            if (a != b) {
                e->sharp = true;
                continue;
            }
            if (numberOf(h, a) && numberOf(t->previous, b) && a != b)
                e->sharp = true;
        }
    }

    for (int i = 0; i < element->GetSharpEdgeCount(); ++i) {
        const CtvmlSharpEdge* chain = element->GetSharpEdge(i);
        for (int k = 0; k + 1 < chain->GetVertexIndexCount(); ++k) {
            const int32_t a = chain->GetVertexIndex(k);
            const int32_t b = chain->GetVertexIndex(k + 1);
            if (!IsInRange(a, vertexCount) || !IsInRange(b, vertexCount)) {
                warnings.Add("sharp edge " + std::to_string(i + 1) + " names vertices " + std::to_string(a) + " and " +
                    std::to_string(b) + " of " + std::to_string(vertexCount) + "; that pair is skipped");
                continue;
            }
            if (CtvEdge* e = FindEdge(vertices[static_cast<size_t>(a - 1)], vertices[static_cast<size_t>(b - 1)]))
                e->sharp = true;
        }
    }

    const int faceCount = static_cast<int>(faces.size());
    for (int i = 0; i < element->GetMaterialGroupCount(); ++i) {
        const CtvmlMaterialGroup* group = element->GetMaterialGroup(i);
        const int id = materialBase + group->GetMaterial();
        for (int k = 0; k < group->GetFaceCount(); ++k) {
            const int32_t f = group->GetFace(k);
            if (IsInRange(f, faceCount))
                faces[static_cast<size_t>(f - 1)]->AddMaterialId(id);
            else
                warnings.Add("material group " + std::to_string(i + 1) + " names face " + std::to_string(f) + " of " +
                    std::to_string(faceCount) + "; left out");
        }
    }

    mesh.ResetMarks();
    loadMessage = warnings.GetText();
    GeometryChanged();
    return true;
}

bool CsgMesh::WriteToElement(CtvmlMesh* element, int defaultMaterial, bool writeNormals, bool writeGroups)
{
    if (!element)
        return false;
    auto refuse = [this] {
        mesh.ResetMarks();
        return false;
    };

    mesh.CollectUVs();
    for (int i = 0; i < mesh.GetVertexCount(); ++i) {
        CtvVertex* v = mesh.vertices.ElementAt(i);
        v->mark = i + 1;
        CtvmlVertex* out = element->AddVertex();
        if (!out)
            return refuse();
        out->SetX(v->position.x);
        out->SetY(v->position.y);
        out->SetZ(v->position.z);
    }
    for (int i = 0; i < mesh.uvs.GetCount(); ++i) {
        CtvUV* uv = mesh.uvs.ElementAt(i);
        uv->SetMark(i + 1);
        CtvmlTextureCoordinate* out = element->AddTextureCoordinate();
        if (!out)
            return refuse();
        out->SetU(uv->coords.x);
        out->SetV(uv->coords.y);
    }

    std::unordered_map<std::string, int> normalKeys;
    CtvCollection<CtvVect3<double>> normals;
    for (int i = 0; i < mesh.GetFaceCount(); ++i) {
        const CtvFace* face = mesh.faces.ElementAt(i);
        CtvmlFace* out = element->AddFace();
        if (!out)
            return refuse();
        const CtvHalfEdge* start = face->halfEdge;
        if (!start)
            continue;
        int corners = 0, withUV = 0;
        const CtvHalfEdge* h = start;
        do {
            out->AddVertexIndex(h->vertex->mark);
            if (writeNormals) {
                CtvVect3<double> normal = h->vertex->GetCornerNormal(face);
                out->AddNormalIndex(AddNormalToList(normalKeys, normal, normals));
            }
            ++corners;
            if (h->GetUV())
                ++withUV;
            h = h->next;
        } while (h && h != start);
        if (withUV == corners) {
            h = start;
            do {
                out->AddTexCoordIndex(h->GetUV()->GetMark());
                h = h->next;
            } while (h && h != start);
        }
    }
    for (int i = 0; i < normals.GetCount(); ++i) {
        const CtvVect3<double>& n = normals.ElementAt(i);
        CtvmlNormal* out = element->AddNormal();
        if (!out)
            return refuse();
        out->SetX(n.x);
        out->SetY(n.y);
        out->SetZ(n.z);
    }

    if (writeGroups) {
        std::unordered_map<int, CtvmlMaterialGroup*> groups;
        CtvmlMaterialGroup* lastGroup = nullptr;
        for (int i = 0; i < mesh.GetFaceCount(); ++i) {
            const CtvFace* face = mesh.faces.ElementAt(i);
            const int number = i + 1;
            if (!face->HasNoMaterial()) {
                for (int k = 0; k < face->materialIds.GetCount(); ++k)
                    if (!AddFaceToMaterialGroup(*element, number, face->materialIds.ElementAt(k), groups, lastGroup))
                        return refuse();
            } else if (defaultMaterial > 0) {
                if (!AddFaceToMaterialGroup(*element, number, defaultMaterial, groups, lastGroup))
                    return refuse();
            }
        }
    }

    mesh.ResetMarks();
    return true;
}

int CsgMesh::AddNormalToList(std::unordered_map<std::string, int>& keys, CtvVect3<double>& normal,
    CtvCollection<CtvVect3<double>>& list)
{
    // A zero normal (a degenerate corner) has no direction, nor has one of a corner at infinity;
    // either is kept as (0, 0, 0) rather than turning into NaN.
    const double length = std::sqrt(normal.Dot(normal));
    const CtvVect3<double> unit = length > 0 ? normal * (1.0 / length) : CtvVect3<double>(0, 0, 0);
    const bool finite = std::isfinite(unit.x) && std::isfinite(unit.y) && std::isfinite(unit.z);
    normal = finite ? unit : CtvVect3<double>(0, 0, 0);
    // + 0.0 turns a rounded -0 into 0, so that both give one key.
    normal = CtvVect3<double>(RoundToStep(normal.x) + 0.0, RoundToStep(normal.y) + 0.0, RoundToStep(normal.z) + 0.0);

    // "%g" is a text stream's default formatting of a double: six significant digits.
    char key[3 * 32];
    std::snprintf(key, sizeof key, "%g_%g_%g", normal.x, normal.y, normal.z);
    const auto [found, added] = keys.try_emplace(key, list.GetCount() + 1);
    if (added)
        list.Append(normal);
    return found->second;
}

bool CsgMesh::AddFaceToMaterialGroup(CtvmlMesh& element, int face, int material,
    std::unordered_map<int, CtvmlMaterialGroup*>& groups, CtvmlMaterialGroup*& lastGroup)
{
    if (!lastGroup || lastGroup->GetMaterial() != material) {
        CtvmlMaterialGroup*& group = groups[material];
        if (!group) {
            group = element.AddMaterialGroup();
            if (!group) {
                groups.erase(material);
                return false;
            }
            group->SetMaterial(material);
        }
        lastGroup = group;
    }
    lastGroup->AddFace(face);
    return true;
}
