// The scene graph's side of a project file: world spaces as reference systems, materials with
// their texture images written beside the project, rulers, free scene cameras and the trees of
// scene objects with their meshes; and, on reading, the same nodes built again.
//
// World spaces hold the ids of database locators, which is what a project file names and what the
// reader gives them, so that a world space read from a file is written back whole.
#pragma once

#include "project/CtvmlSceneExchange.h"

class CsgGroup;
class CsgTexturableColorMaterial;
class CsgTransformed;
class CtvmlRuler;
class CtvmlSceneObject;

class CsgSceneExchange : public CtvmlSceneExchange {
public:
    bool SaveWorldSpaces(const SaveContext& context) override;
    bool SaveMaterials(const SaveContext& context, int& defaultMaterial) override;
    bool SaveSceneNodes(const SaveContext& context, int defaultMaterial) override;

    void LoadWorldSpace(LoadContext& context, const CtvmlReferenceSystem& system) override;
    void LoadSceneCamera(LoadContext& context, const CtvmlCameraFrame& frame) override;
    bool LoadMaterial(LoadContext& context, const CtvmlMaterial& material) override;
    void AddTextures(LoadContext& context) override;
    bool LoadSceneObjects(LoadContext& context) override;
    void RemoveDefaultMaterials(LoadContext& context) override;

private:
    // One SOBJ and its subtree; false when the mesh of a node cannot be written.
    static bool SaveSceneObject(const SaveContext& context, CsgGroup& group, CtvmlSceneObject& element,
                                int defaultMaterial);
    // The node of one SOBJ and its subtree, attached to `parent` (may be null). False when a node
    // cannot be made.
    static bool LoadSceneObject(LoadContext& context, const CtvmlSceneObject& element, CsgGroup* parent);
    // A ruler without parent; false for one with fewer than two ends.
    static bool LoadRuler(LoadContext& context, const CtvmlRuler& element);
};
