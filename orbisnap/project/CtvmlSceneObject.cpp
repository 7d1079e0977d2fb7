/*
 * Builds the scene-object tree one node at a time. The reader attaches each node to the project or
 * to another node, then takes over its name and copies the other attributes. Transform, mesh and
 * nested nodes come in through the Add methods.
 */
#include "CtvmlSceneObject.h"

#include "CtvmlMesh.h"
#include "CtvmlParser.h"
#include "CtvmlProject.h"
#include "CtvmlTags.h"
#include "CtvmlTransform.h"
#include "CxmlAttribute.h"
#include "CxmlFormatter.h"

CtvmlSceneObject::CtvmlSceneObject() : CxmlElement(std::string(CtvmlTags::SceneObject))
{
}

CtvmlSceneObject::~CtvmlSceneObject() = default;

bool CtvmlSceneObject::IsDefault() const
{
    return false;
}

void CtvmlSceneObject::WriteAttributes(CxmlFormatter& formatter) const
{
    if (!m_name.empty())
        formatter.WriteAttribute(kAttributeName, m_name);
}

CtvmlTransform* CtvmlSceneObject::AddTransform()
{
    return m_transform.AddNew(*this);
}

CtvmlMesh* CtvmlSceneObject::AddMesh()
{
    return m_mesh.AddNew(*this);
}

CtvmlSceneObject* CtvmlSceneObject::AddSceneObject()
{
    return m_sceneObjects.AddNew(*this);
}

CxmlElement* CtvmlParser::ReadSceneObject(CxmlElement& element, CxmlElement* parent)
{
    // Two parents are possible, each with its own Add method: a root object hangs from the
    // project, a nested one from the scene object around it. A new kind of parent needs an adder
    // here.
    auto* sceneObject =
        AttachElement<CtvmlSceneObject>(parent, CtvmlParentAdder{CtvmlTags::Project, &CtvmlProject::AddSceneObject},
                                        CtvmlParentAdder{CtvmlTags::SceneObject, &CtvmlSceneObject::AddSceneObject});
    if (!sceneObject)
        return nullptr;
    for (int i = 0; i < element.GetAttributeCount(); ++i) {
        const CxmlAttribute& attribute = *element.GetAttribute(i);
        if (attribute.GetName() == CtvmlSceneObject::kAttributeName)
            sceneObject->SetName(attribute.GetValue());
        else
            sceneObject->AddAttributeCopy(attribute);
    }
    return sceneObject;
}
