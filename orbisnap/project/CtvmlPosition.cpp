#include "CtvmlPosition.h"

#include "CtvmlParser.h"
#include "CtvmlTags.h"

CtvmlPosition::CtvmlPosition() : CtvmlPointElement(CtvmlTags::Position, 0)
{
}

CtvmlPosition::~CtvmlPosition() = default;

CxmlElement* CtvmlParser::ReadPosition(CxmlElement& element, CxmlElement* parent)
{
    // Locators keep their position once their class exists; until then it is a plain child.
    auto* position = AttachElement<CtvmlPosition>(parent);
    if (position)
        position->ReadAttributes(element);
    return position;
}
