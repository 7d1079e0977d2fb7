// The scene-graph side of a project file: world spaces, materials with their textures, scene
// cameras, rulers and the trees of scene objects with their meshes.
//
// The project writer and reader handle the database's own elements and hand every scene-graph
// step, in its place in the document's order, to the exchange the database holds. The
// scene-graph library installs its exchange as the default of every new database
// (CtvDatabase::DefaultSceneExchange); a database without one writes and reads no scene graph.
#pragma once

#include <vector>

#include "core/CtvString.h"

class CsgTransformed;
class CtvCheckFileHandler;
class CtvDatabase;
class CtvEntity;
class CtvmlCameraFrame;
class CtvmlIdTranslation;
class CtvmlMaterial;
class CtvmlProject;
class CtvmlReferenceSystem;

class CtvmlSceneExchange {
public:
    // What a save step works with.
    struct SaveContext {
        CtvDatabase& database;
        CtvmlProject& root;  // children are appended in document order
        int flags;  // the save's flag bits (0x10 materials, 0x20 and 0x10 for the mesh writer)
        int textureFormat;  // of the texture images: 1 JPEG, 2 PNG, 3 PNM, 4 TGA, 5 TIFF, 6 PIC; others write none
        bool keepTextureLinks;  // false: textures are pointed at the images written
        // The file being written, as the caller gave it: relative names are made against it and
        // the texture folder lies beside it.
        CtvString path;
    };

    // What a load step works with; one per load.
    struct LoadContext {
        CtvDatabase& database;
        const CtvmlProject& root;
        int flags;  // the load's flags (bit 0x01 materials, scene objects and rulers; -1 for a whole load)
        CsgTransformed* parent;  // of the root scene objects; may be null
        const CtvmlIdTranslation& translation;  // indices of the document to database ids
        CtvString readPath;  // the file being read, in slash form
        CtvString storedPath;  // where the project was saved: the root's "path"
        // The textures made for MAP elements, in the order made; AddTextures hands them to the
        // database.
        std::vector<CtvEntity*> textures;

        // Looks for a file the document names, as shot images are looked for
        // (CtvDatabase::ResolveFilePath from the two paths above).
        bool ResolveFile(CtvCheckFileHandler& handler, const CtvString& storedName) const;
    };

    virtual ~CtvmlSceneExchange() = default;

    // Saving, in document order. Each returns false when the save must fail.
    //
    // One RSYS per complete world space, each setting the root's "wrs" to its "i".
    virtual bool SaveWorldSpaces(const SaveContext& context) = 0;
    // One MTL per saved material, with the texture images beside the project; defaultMaterial
    // receives the index of the last default material (0 when there is none).
    virtual bool SaveMaterials(const SaveContext& context, int& defaultMaterial) = 0;
    // Rulers, scene cameras and the trees of scene objects, meshes written with defaultMaterial.
    virtual bool SaveSceneNodes(const SaveContext& context, int defaultMaterial) = 0;

    // Loading, in the order the reader calls them. Those returning a bool end the load on false.
    //
    // The world space of the document's first RSYS; one that is not complete is dropped.
    virtual void LoadWorldSpace(LoadContext& context, const CtvmlReferenceSystem& system) = 0;
    // One scene camera from a CFRM child of the root.
    virtual void LoadSceneCamera(LoadContext& context, const CtvmlCameraFrame& frame) = 0;
    // One material with its texture, whose file is looked for with ResolveFile.
    virtual bool LoadMaterial(LoadContext& context, const CtvmlMaterial& material) = 0;
    // The textures of the materials read, into the database.
    virtual void AddTextures(LoadContext& context) = 0;
    // The root's scene-object trees (meshes through the database's callback), then its rulers.
    virtual bool LoadSceneObjects(LoadContext& context) = 0;
    // The default materials read are taken off the mesh faces and out of the database.
    virtual void RemoveDefaultMaterials(LoadContext& context) = 0;
};
