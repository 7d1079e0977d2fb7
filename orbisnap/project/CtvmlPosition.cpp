#include "CtvmlPosition.h"

#include "CtvmlLocator.h"
#include "CtvmlParser.h"
#include "CtvmlTags.h"

CtvmlPosition::CtvmlPosition() : CtvmlPointElement(CtvmlTags::Position, 0)
{
}

CtvmlPosition::~CtvmlPosition() = default;

CxmlElement* CtvmlParser::ReadPosition(CxmlElement& element, CxmlElement* parent)
{
    auto* position =
        AttachElement<CtvmlPosition>(parent, CtvmlParentAdder{CtvmlTags::Locator, &CtvmlLocator::AddPosition});
    if (position)
        position->ReadAttributes(element);
    return position;
}
