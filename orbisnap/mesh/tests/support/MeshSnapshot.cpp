/*
 * Turns a mesh into text in which records appear as numbers, never as addresses, so that two
 * separate meshes can be compared. Snapshot's constructor first numbers the vertices and UV
 * records, and Text then writes the lists using those numbers. The numbering has to be complete
 * before any line is written, because edge and face lines refer to UV records whose own lines come
 * later.
 */
#include "MeshSnapshot.h"

#include <cstdio>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "mesh/CtvEdge.h"
#include "mesh/CtvFace.h"
#include "mesh/CtvHalfEdge.h"
#include "mesh/CtvTopoMesh.h"
#include "mesh/CtvUV.h"
#include "mesh/CtvVertex.h"

namespace {

std::string Vector(const CtvVect3<double>& v)
{
    // Seventeen significant digits tell any two different finite doubles apart. A number then
    // takes at most 24 characters, so the longest text is 3 × 24 + 4 = 76 plus the terminator,
    // which fits in 80. Negative zero prints as -0 and so differs from 0.
    char text[80];
    std::snprintf(text, sizeof text, "(%.17g %.17g %.17g)", v.x, v.y, v.z);
    return text;
}

// Lives only for one MeshSnapshot call: it holds the mesh by reference, and its numbers hold only
// while the mesh's lists stay unchanged.
class Snapshot {
public:
    Snapshot(const CtvTopoMesh& mesh, const MeshSnapshotOptions& options) : m_mesh(mesh), m_options(options)
    {
        for (int i = 0; i < mesh.vertices.GetCount(); ++i)
            m_vertexIndex.emplace(mesh.vertices.ElementAt(i), i);
        for (int i = 0; i < mesh.edges.GetCount(); ++i) {
            const CtvEdge* e = mesh.edges.ElementAt(i);
            // An edge without half-edges is skipped, but one that has a halfEdge must also have a
            // twin, which is followed without a check.
            if (e && e->halfEdge) {
                Name(e->halfEdge->GetUV());
                Name(e->halfEdge->twin->GetUV());
            }
        }
        // Records already met along the edges keep their numbers; this adds those that no edge
        // uses.
        for (int i = 0; i < mesh.uvs.GetCount(); ++i)
            Name(mesh.uvs.ElementAt(i));
    }

    std::string Text()
    {
        std::ostringstream out;
        out << "vertices " << m_mesh.GetVertexCount() << " edges " << m_mesh.GetEdgeCount() << " faces "
            << m_mesh.GetFaceCount() << " uvs " << m_mesh.uvs.GetCount();
        if (m_options.marks)
            out << " currentMark " << m_mesh.currentMark;
        out << "\n";
        for (int i = 0; i < m_mesh.vertices.GetCount(); ++i) {
            const CtvVertex* v = m_mesh.vertices.ElementAt(i);
            out << "v" << i << " " << Vector(v->position) << Flags(v->selected, v->tagged, v->mark);
            if (v->normal)
                out << " normal " << Vector(*v->normal);
            out << "\n";
        }
        for (int i = 0; i < m_mesh.edges.GetCount(); ++i) {
            const CtvEdge* e = m_mesh.edges.ElementAt(i);
            CtvVertex *a, *b;
            e->GetVertices(a, b);
            out << "e" << i << " " << VertexName(a) << "-" << VertexName(b) << Flags(e->selected, e->tagged, e->mark)
                << (e->sharp ? " sharp" : "");
            // Written for both directions, so a UV on the border side of an edge shows up although
            // no face line mentions it.
            if (e->halfEdge)
                out << " uv " << UVName(e->halfEdge->GetUV()) << " " << UVName(e->halfEdge->twin->GetUV());
            out << "\n";
        }
        for (int i = 0; i < m_mesh.faces.GetCount(); ++i) {
            const CtvFace* f = m_mesh.faces.ElementAt(i);
            CtvCollection<CtvHalfEdge*> ring;
            f->GetHalfEdges(ring);
            out << "f" << i << " ring";
            for (int k = 0; k < ring.GetCount(); ++k)
                out << " " << VertexName(ring.ElementAt(k)->vertex);
            out << " sides " << f->sideCount << Flags(f->selected, f->tagged, f->mark) << " materials";
            for (int k = 0; k < f->materialIds.GetCount(); ++k)
                out << " " << f->materialIds.ElementAt(k);
            out << " uv";
            for (int k = 0; k < ring.GetCount(); ++k)
                out << " " << UVName(ring.ElementAt(k)->GetUV());
            out << "\n";
        }
        for (size_t n = 0; n < m_uvs.size(); ++n) {
            out << "uv" << n << " " << Vector(m_uvs[n]->coords);
            if (m_options.marks)
                out << " mark " << m_uvs[n]->mark;
            out << "\n";
        }
        // Kept apart from the lines above because those also include records reached only through
        // edges. A record that edges use but the mesh does not list has a uv line and is absent
        // here.
        out << "uv list";
        for (int i = 0; i < m_mesh.uvs.GetCount(); ++i)
            out << " " << UVName(m_mesh.uvs.ElementAt(i));
        out << "\n";
        return out.str();
    }

private:
    void Name(const CtvUV* uv)
    {
        // The number is the size before the push, so m_uvs[n] is the record numbered n. A null or
        // a repeated record changes nothing.
        if (uv && m_uvIndex.emplace(uv, static_cast<int>(m_uvs.size())).second)
            m_uvs.push_back(uv);
    }
    std::string UVName(const CtvUV* uv) const
    {
        if (!uv)
            return "-";
        const auto it = m_uvIndex.find(uv);
        // A question mark shows a record that was never numbered, such as the UV of a ring
        // half-edge whose edge is not in the mesh's list; a dash stands for no UV at all.
        return it == m_uvIndex.end() ? "?" : "uv" + std::to_string(it->second);
    }
    std::string VertexName(const CtvVertex* v) const
    {
        const auto it = m_vertexIndex.find(v);
        return it == m_vertexIndex.end() ? "?" : std::to_string(it->second);
    }
    std::string Flags(bool selected, bool tagged, int mark) const
    {
        std::string text = selected ? " selected" : "";
        // Turning an option off drops the text altogether, so meshes differing only in that flag
        // compare equal.
        if (m_options.tagged && tagged)
            text += " tagged";
        if (m_options.marks)
            text += " mark " + std::to_string(mark);
        return text;
    }

    const CtvTopoMesh& m_mesh;
    MeshSnapshotOptions m_options;
    std::unordered_map<const CtvVertex*, int> m_vertexIndex;
    std::unordered_map<const CtvUV*, int> m_uvIndex;
    std::vector<const CtvUV*> m_uvs;
};

}  // namespace

std::string MeshSnapshot(const CtvTopoMesh& mesh, const MeshSnapshotOptions& options)
{
    return Snapshot(mesh, options).Text();
}
