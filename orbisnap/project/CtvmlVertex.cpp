/*
 * Reads a contour mask's vertex by attaching it to its parent and leaving the coordinates, with 0
 * as their default, to the point base class.
 */
#include "CtvmlVertex.h"

#include "CtvmlContourMask.h"
#include "CtvmlParser.h"
#include "CtvmlTags.h"

CtvmlVertex::CtvmlVertex() : CtvmlPointElement(CtvmlTags::Vertex, 0)
{
}

CtvmlVertex::~CtvmlVertex() = default;

CxmlElement* CtvmlParser::ReadVertex(CxmlElement& element, CxmlElement* parent)
{
    auto* vertex =
        AttachElement<CtvmlVertex>(parent, CtvmlParentAdder{CtvmlTags::ContourMask, &CtvmlContourMask::AddVertex});
    if (vertex)
        vertex->ReadAttributes(element);
    return vertex;
}
