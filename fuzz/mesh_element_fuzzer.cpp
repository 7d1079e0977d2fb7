// The mesh elements of a TVML document of any bytes, read into mesh nodes: the read never fails
// on a given element, leaves a consistent mesh with every mark reset, and writes back numbers that
// all point inside the lists written.
#include <cmath>

#include "FuzzInput.h"
#include "mesh/CtvFace.h"
#include "mesh/CtvVertex.h"
#include "project/CtvmlDocument.h"
#include "project/CtvmlFace.h"
#include "project/CtvmlMaterialGroup.h"
#include "project/CtvmlMesh.h"
#include "project/CtvmlNormal.h"
#include "project/CtvmlParser.h"
#include "project/CtvmlProject.h"
#include "scene/CsgMesh.h"

namespace {

// Parses the input as a project, walks its element tree and takes each mesh element on a round
// trip: into a CsgMesh, then out to a fresh CtvmlMesh. The checks here run on that written copy.
// Its numbers count from 1, so with 4 vertices a face may name 1 to 4, while 0 or 5 fails; with an
// empty list, any number naming it fails.
void CheckWritten(const CtvmlMesh& written)
{
    const int vertices = written.GetVertexCount();
    const int coordinates = written.GetTextureCoordinateCount();
    const int normals = written.GetNormalCount();
    for (int i = 0; i < written.GetFaceCount(); ++i) {
        const CtvmlFace* f = written.GetFace(i);
        for (int j = 0; j < f->GetVertexIndexCount(); ++j)
            fuzz::Require(f->GetVertexIndex(j) >= 1 && f->GetVertexIndex(j) <= vertices, "a face names no vertex");
        for (int j = 0; j < f->GetTexCoordIndexCount(); ++j)
            fuzz::Require(f->GetTexCoordIndex(j) >= 1 && f->GetTexCoordIndex(j) <= coordinates,
                "a face names no texture coordinate");
        for (int j = 0; j < f->GetNormalIndexCount(); ++j)
            fuzz::Require(f->GetNormalIndex(j) >= 1 && f->GetNormalIndex(j) <= normals, "a face names no normal");
    }
    for (int i = 0; i < normals; ++i) {
        const CtvmlNormal* n = written.GetNormal(i);
        // Only NaN is refused; an infinite component passes.
        fuzz::Require(!std::isnan(n->GetX()) && !std::isnan(n->GetY()) && !std::isnan(n->GetZ()), "a NaN normal");
    }
    for (int i = 0; i < written.GetMaterialGroupCount(); ++i) {
        const CtvmlMaterialGroup* g = written.GetMaterialGroup(i);
        for (int k = 0; k < g->GetFaceCount(); ++k)
            fuzz::Require(g->GetFace(k) >= 1 && g->GetFace(k) <= written.GetFaceCount(), "a group names no face");
    }
}

void ReadMeshes(CxmlElement& element)
{
    // The cast gives null for elements of other kinds, which then only hand the walk on to their
    // children.
    if (auto* mesh = dynamic_cast<CtvmlMesh*>(&element)) {
        CsgMesh node;
        fuzz::Require(node.ReadFromElement(mesh, 0), "a given mesh element was refused");
        CtvTopoMesh& read = node.GetTopoMesh();
        // A vertex that no face uses would have no half-edge, so the read has to leave such
        // vertices out.
        for (int i = 0; i < read.GetVertexCount(); ++i)
            fuzz::Require(read.vertices.ElementAt(i)->mark == 0 && read.vertices.ElementAt(i)->halfEdge,
                "a vertex kept its mark or joined no face");
        CtvmlMesh written;
        fuzz::Require(node.WriteToElement(&written, 1, true, true), "the mesh read could not be written");
        // The count is held against the mesh as read, not the source element, so faces dropped
        // while reading do not fail here.
        fuzz::Require(written.GetFaceCount() == read.GetFaceCount(), "faces lost in writing");
        CheckWritten(written);
    }
    for (int i = 0; i < element.GetChildCount(); ++i)
        ReadMeshes(*element.GetChild(i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::InputFile file = fuzz::WriteInput(data, size, "input.tvs");
    CtvmlDocument document;
    CtvmlParser parser;
    parser.ParseFile(file.windows, document);
    // The parser's result is not consulted: whatever project the document holds after parsing is
    // walked.
    if (CtvmlProject* project = document.GetProject())
        ReadMeshes(*project);
    return 0;
}
