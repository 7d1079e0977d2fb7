// A document of the project file format: its root "TVML" element and, while a file is read, the
// elements of seven kinds by their "i" attribute, so that references between elements resolve.
#pragma once

#include <cstdint>
#include <map>

#include "CxmlDocument.h"

class CtvmlCameraInfo;
class CtvmlContourMask;
class CtvmlLocator;
class CtvmlMaterial;
class CtvmlPairEqualizationFunc;
class CtvmlProject;
class CtvmlReferenceSystem;
class CtvmlShot;

// Elements of one kind by id; the elements belong to the document's tree.
template <class Element>
class CtvmlRegistry {
public:
    // A second element under an id replaces the first.
    void Register(uint32_t id, Element* element) { m_elements[id] = element; }
    Element* Find(uint32_t id) const
    {
        auto found = m_elements.find(id);
        return found == m_elements.end() ? nullptr : found->second;
    }

private:
    std::map<uint32_t, Element*> m_elements;
};

class CtvmlDocument : public CxmlDocument {
public:
    CtvmlDocument();
    ~CtvmlDocument() override;

    // A project with its defaults as the document's root; null when the document has a root, so
    // that nothing is made that nobody owns.
    CtvmlProject* CreateProject();
    // The root project, or null when there is none or the root read is not "TVML".
    CtvmlProject* GetProject() const { return m_project; }

    void RegisterLocator(uint32_t id, CtvmlLocator* element) { m_locators.Register(id, element); }
    void RegisterReferenceSystem(uint32_t id, CtvmlReferenceSystem* element) { m_referenceSystems.Register(id, element); }
    void RegisterCameraInfo(uint32_t id, CtvmlCameraInfo* element) { m_cameraInfos.Register(id, element); }
    void RegisterShot(uint32_t id, CtvmlShot* element) { m_shots.Register(id, element); }
    void RegisterContourMask(uint32_t id, CtvmlContourMask* element) { m_contourMasks.Register(id, element); }
    void RegisterPairEqualizationFunc(uint32_t id, CtvmlPairEqualizationFunc* element)
    {
        m_pairEqualizationFuncs.Register(id, element);
    }
    void RegisterMaterial(uint32_t id, CtvmlMaterial* element) { m_materials.Register(id, element); }

    CtvmlLocator* FindLocator(uint32_t id) const { return m_locators.Find(id); }
    CtvmlReferenceSystem* FindReferenceSystem(uint32_t id) const { return m_referenceSystems.Find(id); }
    CtvmlCameraInfo* FindCameraInfo(uint32_t id) const { return m_cameraInfos.Find(id); }
    CtvmlShot* FindShot(uint32_t id) const { return m_shots.Find(id); }
    CtvmlContourMask* FindContourMask(uint32_t id) const { return m_contourMasks.Find(id); }
    CtvmlPairEqualizationFunc* FindPairEqualizationFunc(uint32_t id) const { return m_pairEqualizationFuncs.Find(id); }
    CtvmlMaterial* FindMaterial(uint32_t id) const { return m_materials.Find(id); }

private:
    CtvmlProject* m_project = nullptr;  // the root, owned as such by the base
    CtvmlRegistry<CtvmlLocator> m_locators;
    CtvmlRegistry<CtvmlReferenceSystem> m_referenceSystems;
    CtvmlRegistry<CtvmlCameraInfo> m_cameraInfos;
    CtvmlRegistry<CtvmlShot> m_shots;
    CtvmlRegistry<CtvmlContourMask> m_contourMasks;
    CtvmlRegistry<CtvmlPairEqualizationFunc> m_pairEqualizationFuncs;
    CtvmlRegistry<CtvmlMaterial> m_materials;
};
