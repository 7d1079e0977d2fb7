/*
 * Sets up a mesh normal as a point element with its own tag and precision, and leaves reading its
 * attributes to that base.
 */
#include "CtvmlNormal.h"

#include "CtvmlMesh.h"
#include "CtvmlParser.h"
#include "CtvmlTags.h"

namespace {

// A component of 0.70711 is written as 0.707.
constexpr uint32_t kNormalScale = 1000;  // three decimals, the precision at which normals are shared

}  // namespace

CtvmlNormal::CtvmlNormal() : CtvmlPointElement(CtvmlTags::Normal, 0, kNormalScale)
{
}

CtvmlNormal::~CtvmlNormal() = default;

CxmlElement* CtvmlParser::ReadNormal(CxmlElement& element, CxmlElement* parent)
{
    auto* normal = AttachElement<CtvmlNormal>(parent, CtvmlParentAdder{CtvmlTags::Mesh, &CtvmlMesh::AddNormal});
    if (normal)
        normal->ReadAttributes(element);
    return normal;
}
