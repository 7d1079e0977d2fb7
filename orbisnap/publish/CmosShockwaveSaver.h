// Publishes a cube panorama as a Shockwave 3D scene: a cube of six square faces seen from inside,
// each textured with one rendered face, lit by an ambient light, written by the 3D kit.
#pragma once

#include <cstdint>

#include "core/CtvPublisher.h"
#include "core/CtvString.h"

class CIFXAuthorMesh;
class CIFXAuthorMeshGroup;
class CIFXCoreServices;
class CIFXNode;
class CIFXStyle;
class CIFXPalette;
class CIFXSceneGraph;
class CtvImage;

// Used for one file: MakeCubicPanoramaBegin, MakeCubicPanoramaAddImage for the faces front, right,
// back, left, top and bottom, then MakeCubicPanoramaFinish (with abort after any failure).
// Results: 0 success, 1 a failure of the kit, 3 a failed write (no file is left), 4 out of memory,
// 5 no more faces. Nothing is thrown.
class CmosShockwaveSaver : public CtvPublisher {
public:
    CmosShockwaveSaver();
    ~CmosShockwaveSaver() override;
    CmosShockwaveSaver(const CmosShockwaveSaver&) = delete;
    CmosShockwaveSaver& operator=(const CmosShockwaveSaver&) = delete;

    int MakeCubicPanoramaBegin(const CtvString& path, int quality);  // quality clamped to 0..100
    int MakeCubicPanoramaAddImage(const CtvImage* image);  // any pixel type
    // With abort only the kit objects are released; nothing is written.
    int MakeCubicPanoramaFinish(bool abort);

    int GetQuality() const { return m_quality; }

private:
    int AddFace(const CtvImage& image, const char* faceName, uint32_t& shaderIndex);
    int AddMaterial(const char* name, uint32_t& materialIndex);
    int AddTexture(const CtvImage& image, const CtvString& name, int quality, uint32_t& textureIndex);
    int AddAmbientLight();
    int BuildCubeMesh(CIFXAuthorMeshGroup*& group);
    int BuildFaceMesh(int face, CIFXAuthorMesh*& mesh);
    int MakeShaderList(CIFXStyle*& style);
    int WriteFile();
    void Release();

    CtvString m_path;
    int32_t m_step = 0;  // 2 after Begin; 2 to 7 name the next face; 8 when all six are in
    int32_t m_quality = 0;
    uint32_t m_shaders[6] = {};
    CIFXCoreServices* m_coreServices = nullptr;
    CIFXSceneGraph* m_sceneGraph = nullptr;
    CIFXPalette* m_materials = nullptr;
    CIFXPalette* m_modelResources = nullptr;
    CIFXPalette* m_nodes = nullptr;
    CIFXPalette* m_shaderPalette = nullptr;
    CIFXPalette* m_textures = nullptr;
    CIFXPalette* m_lightResources = nullptr;
    CIFXNode* m_world = nullptr;
};
