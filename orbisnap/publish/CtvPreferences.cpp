/*
 * Brings a preferences record to its default state. Construction first gives the fields their
 * in-class zeros, then SetDefaults writes over them, and the same function can later reset a
 * record that has been in use. Some defaults are literals written here, others come from the
 * class's static getters, and the cache share and the temporary folder are asked of the machine on
 * each call. Setting defaults announces nothing and saves nothing; both are left to the caller.
 */
#include "CtvPreferences.h"

#include "core/Paths.h"
#include "win/WinSystem.h"

namespace {

// The program's maker's web address, the default of "TV-AnnotationURLLink".
constexpr char kMakerAddress[] = "http://www.example.com/";

// The share of the physical memory, in percent, that the image cache may use: none below 128 MiB,
// then a quarter, a half, and three quarters from 512 MiB. The memory is counted in whole MiB plus
// one, so that 127 MiB exactly already counts as 128.
int32_t CacheSizeForMemory()
{
    // GlobalMemoryStatus returns no result to test. Should the total stay at the zero set here,
    // the count below is 0 + 1 = 1 and the share is 0, so no cache is assumed.
    MEMORYSTATUS status{};
    status.dwLength = sizeof(status);
    GlobalMemoryStatus(&status);
    // The shift drops the part of a MiB, and the added one makes up for it: a total of 511.5 MiB
    // gives 511 + 1 = 512 and so reaches the top share.
    const uint32_t mebibytes = (static_cast<uint32_t>(status.dwTotalPhys) >> 20) + 1;
    if (mebibytes < 128)
        return 0;
    // The tests run upward and return at the first match, so their order matters. With 255 MiB the
    // count is 256, which fails this test and gets 50 from the next.
    if (mebibytes < 256)
        return 25;
    if (mebibytes < 512)
        return 50;
    return 75;
}

}  // namespace

// SetDefaults is not virtual, so a derived class's function of that name is not run from here.
CtvPreferences::CtvPreferences() { SetDefaults(); }

CtvPreferences::~CtvPreferences() = default;

void CtvPreferences::SetDefaults()
{
    m_2DBkColor = CtvColor(128, 128, 128);
    m_3DBkColor = CtvColor(96, 96, 96);
    m_defaultColor = CtvColor(255, 255, 255);
    m_selectedColor = CtvColor(255, 0, 0);
    m_multiAxisColor = CtvColor(0, 148, 228);
    m_objectTransparency = 30;
    // Worked out again on each call, so a reset replaces a share the user chose, and the result
    // can differ between machines.
    m_cacheSize = CacheSizeForMemory();
    m_clearUndoBufferOnSave = true;
    m_jpegQuality = GetDefaultJPEGQuality();
    m_jpegOptimize = GetDefaultJPEGOptimize();
    m_jpegProgressive = GetDefaultJPEGProgressive();
    m_jpegSmoothing = GetDefaultJPEGSmoothing();
    m_pngCompression = GetDefaultPNGCompression();
    m_pngInterlace = GetDefaultPNGInterlace();
    m_tgaCompression = GetDefaultTGACompression();
    m_tiffCompression = GetDefaultTIFFCompression();
    m_qtRenderQualityStatic = 3;
    m_qtRenderQualityMotion = 2;
    m_qtPanMinimum = -180.0;
    m_qtPanMaximum = 180.0;
    m_qtPanDefault = 0.0;
    m_qtTiltMinimum = -90.0;
    m_qtTiltMaximum = 90.0;
    m_qtTiltDefault = 0.0;
    m_qtFovMinimum = 5.0;
    m_qtFovMaximum = 120.0;
    m_qtFovDefault = 45.0;
    m_qtOptimalMinFov = false;
    m_qtFovMinZoom = 2.0;
    m_qtFovDefZoom = 1.0;
    m_qtWindowsWidth = 640;
    m_qtWindowsHeight = 480;
    m_qtTileWidth = 1;
    m_qtTileHeight = 1;
    m_qtAutoTiling = false;
    m_qtAutoTileSize = 400;
    m_qtMakePreview = true;
    m_qtPreviewSource = 0;
    m_qtPreviewSize = 90;
    m_qtBlurPreview = true;
    m_qtGrayPreview = true;
    m_annotationSoftware = CtvString("Tarvell Software");
    m_annotationURLLink = CtvString(kMakerAddress);
    m_qtCodecType = GetDefaultQTCodecType();
    m_qtCodecQuality = GetDefaultQTCodecQuality();
    m_qtPreviewCodecType = GetDefaultQTCodecType();
    // Derived from the main codec's default, here 3 - 2 = 1. Lowering that default below 2 would
    // make this one negative, as nothing clamps it.
    m_qtPreviewCodecQuality = GetDefaultQTCodecQuality() - 2;
    m_sw3DQuality = GetDefaultSW3DQuality();
    m_sw3DGeometryQuality = GetDefaultSW3DGeometryQuality();
    m_thumbnailSize = 128;
    m_st3DTextureSize = 512;
    m_stBorderSize = 0;
    m_stBlending = 0.65;
    m_stEqualization = 0.7;
    m_stDisplayDistortion = true;
    m_stMoveAsFrame = false;
    m_stDisplayGrid = false;
    m_stLookAtAfterStitch = true;
    m_stGridStep = 10;
    m_stInteractiveColor = CtvColor(0, 0, 255);
    m_stGridColor = CtvColor(255, 255, 0);
    m_stSelectedColor = CtvColor(255, 0, 0);
    m_stStitchedColor = CtvColor(0, 255, 0);
    m_stPreviewModeCylinder = 1;
    m_stPreviewModeSphere = 0;
    m_imActiveHandleColor = CtvColor(255, 255, 0);
    m_imCameraColor = CtvColor(255, 0, 0);
    m_imLocatorColor = CtvColor(128, 128, 255);
    m_imMarkerColor = CtvColor(0, 0, 255);
    m_imGuidingLinesColor = CtvColor(255, 128, 0);
    m_imToolColor = CtvColor(128, 128, 128);
    m_xAxisColor = CtvColor(255, 0, 0);
    m_yAxisColor = CtvColor(0, 255, 0);
    m_zAxisColor = CtvColor(0, 0, 255);
    m_imWireframeColor = CtvColor(255, 255, 255);
    m_imMagnifierEnable = true;
    m_imMagnifierSize = 256;
    m_imMagnifierZoom = 4;
    m_imHighResidual = 3.0;
    m_imLowResidual = 1.0;
    // Drops the editor set before, whereas the texts that SetDefaults passes over survive a reset.
    m_imageEditor = CtvString();
    m_tmpDir = GetTempDirectory();
    m_imUpAxis = 1;
    m_imProgressiveCalibration = true;
    m_manipSize = 0;
    m_manipLineWidth = 0;
    m_bkgTextureSize = 1;
    m_imAntiAliasing = true;
    m_imMaxTextureExtractSize = 2048;
    m_imUnfoldTextureUsed = true;
    m_imDegreesPerTexture = 90;
    m_imEdgeAngle = 30;
    m_imSnappingTolerance = 4;
    m_imMeasurementUnits = 2;
    m_imMeasurementNbDecimals = 2;
    m_imPopupSelectionMode = false;
    m_imPopupTransform = false;
    m_imPopupPrimitives = false;
    m_imPopupMarkers = false;
    m_imPopupModelCreation = false;
    m_imPopupFaceModeling = false;
    m_swObjectTextureSize = 100;
    m_swHighlightColor = CtvColor(255, 0, 0);
    m_swVerticalPolygonColor = CtvColor(255, 0, 0);
    m_swNewOpenSavePopup = false;
    m_swImportPopup = false;
    m_swPrimitivesPopup = false;
}
