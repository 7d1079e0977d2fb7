// "SOBJ": one node of the scene graph: its name, its transform (the first XF), its mesh (the
// first MESH), its child nodes as nested scene objects, and its saved properties as VBOOL, VINT,
// VREAL and VSTR children, which readers find among the children by their class.
#pragma once

#include <string>
#include <string_view>

#include "CtvmlChildList.h"
#include "CxmlElement.h"

class CtvmlMesh;
class CtvmlTransform;

class CtvmlSceneObject : public CxmlElement {
public:
    static constexpr std::string_view kAttributeName = "n";

    CtvmlSceneObject();
    ~CtvmlSceneObject() override;

    bool IsDefault() const override;  // false: always written
    // "n" when the name is not empty.
    void WriteAttributes(CxmlFormatter& formatter) const override;

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }

    // The transform and the mesh are the first of their kind added; later ones are children only.
    CtvmlTransform* AddTransform();
    CtvmlTransform* GetTransform() { return m_transform.Get(); }
    const CtvmlTransform* GetTransform() const { return m_transform.Get(); }
    CtvmlMesh* AddMesh();
    CtvmlMesh* GetMesh() { return m_mesh.Get(); }
    const CtvmlMesh* GetMesh() const { return m_mesh.Get(); }

    // Nested scene objects in the order added; the getter throws std::out_of_range for an index
    // not below the count.
    CtvmlSceneObject* AddSceneObject();
    int GetSceneObjectCount() const { return m_sceneObjects.GetCount(); }
    CtvmlSceneObject* GetSceneObject(int index) { return m_sceneObjects.Get(index); }
    const CtvmlSceneObject* GetSceneObject(int index) const { return m_sceneObjects.Get(index); }

private:
    std::string m_name;
    CtvmlFirstChild<CtvmlTransform> m_transform;
    CtvmlFirstChild<CtvmlMesh> m_mesh;
    CtvmlChildList<CtvmlSceneObject> m_sceneObjects;
};
