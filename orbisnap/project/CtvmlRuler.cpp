/*
 * Connects the RULER element to its project: the parser's reader attaches a new ruler to the
 * parent and fills it from the parsed attributes, while the Add methods create its child elements.
 * Attributes other than the name are carried as copies.
 */
#include "CtvmlRuler.h"

#include "CtvmlParser.h"
#include "CtvmlProject.h"
#include "CtvmlTags.h"
#include "CtvmlTransform.h"
#include "CtvmlVertex.h"
#include "CxmlAttribute.h"
#include "CxmlFormatter.h"

CtvmlRuler::CtvmlRuler() : CxmlElement(std::string(CtvmlTags::Ruler))
{
}

CtvmlRuler::~CtvmlRuler() = default;

bool CtvmlRuler::IsDefault() const
{
    return false;
}

void CtvmlRuler::WriteAttributes(CxmlFormatter& formatter) const
{
    // A ruler read with an empty "n" is therefore written without one.
    if (!m_name.empty())
        formatter.WriteAttribute(kAttributeName, m_name);
}

CtvmlTransform* CtvmlRuler::AddTransform()
{
    return m_transform.AddNew(*this);
}

CtvmlVertex* CtvmlRuler::AddVertex()
{
    return m_vertices.AddNew(*this);
}

CxmlElement* CtvmlParser::ReadRuler(CxmlElement& element, CxmlElement* parent)
{
    // Only a project is offered as parent; without an attached ruler the reader returns null.
    CtvmlRuler* ruler = AttachElement<CtvmlRuler>(parent, CtvmlParentAdder{CtvmlTags::Project, &CtvmlProject::AddRuler});
    if (!ruler)
        return nullptr;
    for (int i = 0; i < element.GetAttributeCount(); ++i) {
        const CxmlAttribute& attribute = *element.GetAttribute(i);
        if (attribute.GetName() == CtvmlRuler::kAttributeName)
            ruler->SetName(attribute.GetValue());
        else
            ruler->AddAttributeCopy(attribute);
    }
    return ruler;
}
