// Every user setting of the program as plain typed fields, with their defaults and their file.
#pragma once

#include <cstdint>

#include "CqtCodecSettings.h"
#include "core/CtvString.h"
#include "image/CtvColor.h"

// The preferences kernel keeps two records, the live one that the whole program reads and the one
// its pages edit; the preferences file stores one record under one key per field. A setter stores
// its value as given: the ranges of the values are the requests' to check, not the record's.
// "TV-ThumbnailSize" and "ST-2DTextureSize" are two keys of one field, the thumbnail edge, which
// is also the size of the 2D textures.
class CtvPreferences {
public:
    // Leaves a complete record that can be read at once; ReadFile is needed only to bring in saved
    // values.
    CtvPreferences();  // the defaults, the texts and codec settings that they leave empty
    // A new field joins both copies without an edit here, provided its type copies itself; a raw
    // pointer would end up shared by two records. Since the copy operations are declared, the
    // class gets no implicit move, and moving from a record copies it instead.
    CtvPreferences(const CtvPreferences& other) = default;
    // Copies every field; codec settings are copied into blocks of this record's own.
    CtvPreferences& operator=(const CtvPreferences& other) = default;
    // Virtual, so a derived record may be deleted through a pointer to this class. It also gives
    // the object a virtual table pointer, so a record must be copied by its operators and not as
    // raw bytes.
    virtual ~CtvPreferences();

    // Every field to its default but eleven, which keep their value: the six annotation texts
    // other than the software and the address, "QT-PreviewFile", "IM-ConstraintColor",
    // "QT-OptimalDefFov" and both codec settings. The cache share comes from the physical memory,
    // the temporary folder from the system.
    void SetDefaults();

    // The file: a document of the project format with one typed value per key. WriteFile replaces
    // the file whole or not at all; false when it could not be written. ReadFile takes the values
    // the file holds, leaving the other fields as they are; false, changing nothing, when the file
    // is not a readable document of the project format.
    bool WriteFile(const CtvString& path) const;
    // Fields whose keys are absent keep what this record held before the call. On a newly
    // constructed record that means the defaults; on a used one it means the older values, and
    // calling SetDefaults first does not clear the eleven fields it passes over. Read into a new
    // record when nothing old may show through.
    bool ReadFile(const CtvString& path);

    // The defaults of the image-format settings and of the codecs, which the preferences kernel's
    // reset commands also use.
    static int32_t GetDefaultJPEGQuality() { return 85; }
    // These getters are static, so a default can be had without a record. SetDefaults takes its
    // values from them too, which keeps a full reset and a reset of one group in agreement: change
    // a default here and not in SetDefaults.
    static bool GetDefaultJPEGOptimize() { return false; }
    static bool GetDefaultJPEGProgressive() { return false; }
    static int32_t GetDefaultJPEGSmoothing() { return 0; }
    static int32_t GetDefaultPNGCompression() { return 6; }
    static bool GetDefaultPNGInterlace() { return false; }
    static bool GetDefaultTGACompression() { return false; }
    // Zero is a real choice here, as it is for JPEG smoothing, so a reader can't take 0 to mean
    // that the setting was never made.
    static int32_t GetDefaultTIFFCompression() { return 0; }
    // The order holds for the number and not for its bytes in memory: a little-endian machine
    // stores 67 65 70 6A. Compare and pass it as an integer, since reading the bytes as text gives
    // the letters reversed.
    static int32_t GetDefaultQTCodecType() { return 0x6A706567; }  // 'jpeg', first letter highest
    // SetDefaults uses this value twice: as it is for the main codec and less 2 for the preview
    // codec, giving 3 and 1. A change here moves both.
    static int32_t GetDefaultQTCodecQuality() { return 3; }
    static int32_t GetDefaultSW3DQuality() { return 75; }
    static int32_t GetDefaultSW3DGeometryQuality() { return 100; }

    // One pair per field. Colours are kept blue, green, red; the codec settings hand out the
    // record's own bytes, which it keeps.
    CtvColor Get2DBkColor() const { return m_2DBkColor; }
    // Like the other setters of this class, it only stores. No notifier is raised, no file is
    // written and no lock is taken, so the caller must announce the change, save it, and keep
    // other threads from reading the field meanwhile.
    void Set2DBkColor(const CtvColor& color) { m_2DBkColor = color; }
    CtvColor Get3DBkColor() const { return m_3DBkColor; }
    void Set3DBkColor(const CtvColor& color) { m_3DBkColor = color; }
    // Despite the like name, this is no relative of the static GetDefault functions: it returns a
    // colour stored in this record, which the user can change and SetDefaults resets.
    CtvColor GetDefaultColor() const { return m_defaultColor; }
    // Changes this one colour field and not what SetDefaults will restore, which stays (255, 255,
    // 255).
    void SetDefaultColor(const CtvColor& color) { m_defaultColor = color; }
    CtvColor GetSelectedColor() const { return m_selectedColor; }
    void SetSelectedColor(const CtvColor& color) { m_selectedColor = color; }
    CtvColor GetMultiAxisColor() const { return m_multiAxisColor; }
    void SetMultiAxisColor(const CtvColor& color) { m_multiAxisColor = color; }
    int32_t GetObjectTransparency() const { return m_objectTransparency; }
    // Stores the number only; CtvObjectTransparencyPrefsChangeNotifier is not sent from here.
    void SetObjectTransparency(int32_t value) { m_objectTransparency = value; }
    int32_t GetCacheSize() const { return m_cacheSize; }
    // The value is a share of physical memory in percent, not a size in bytes or MiB. The computed
    // defaults are 0, 25, 50 or 75, but any int32_t is accepted here.
    void SetCacheSize(int32_t value) { m_cacheSize = value; }
    bool GetClearUndoBufferOnSave() const { return m_clearUndoBufferOnSave; }
    void SetClearUndoBufferOnSave(bool value) { m_clearUndoBufferOnSave = value; }
    int32_t GetJPEGQuality() const { return m_jpegQuality; }
    void SetJPEGQuality(int32_t value) { m_jpegQuality = value; }
    bool GetJPEGOptimize() const { return m_jpegOptimize; }
    void SetJPEGOptimize(bool value) { m_jpegOptimize = value; }
    bool GetJPEGProgressive() const { return m_jpegProgressive; }
    void SetJPEGProgressive(bool value) { m_jpegProgressive = value; }
    int32_t GetJPEGSmoothing() const { return m_jpegSmoothing; }
    void SetJPEGSmoothing(int32_t value) { m_jpegSmoothing = value; }
    int32_t GetPNGCompression() const { return m_pngCompression; }
    void SetPNGCompression(int32_t value) { m_pngCompression = value; }
    bool GetPNGInterlace() const { return m_pngInterlace; }
    void SetPNGInterlace(bool value) { m_pngInterlace = value; }
    bool GetTGACompression() const { return m_tgaCompression; }
    void SetTGACompression(bool value) { m_tgaCompression = value; }
    int32_t GetTIFFCompression() const { return m_tiffCompression; }
    void SetTIFFCompression(int32_t value) { m_tiffCompression = value; }
    int32_t GetQTRenderQualityStatic() const { return m_qtRenderQualityStatic; }
    void SetQTRenderQualityStatic(int32_t value) { m_qtRenderQualityStatic = value; }
    int32_t GetQTRenderQualityMotion() const { return m_qtRenderQualityMotion; }
    void SetQTRenderQualityMotion(int32_t value) { m_qtRenderQualityMotion = value; }
    double GetQTPanMinimum() const { return m_qtPanMinimum; }
    // Minimum, maximum and default of a range are three separate fields, and no setter compares
    // them. While a caller replaces all three, the record can briefly hold a minimum above its
    // maximum, so check the three together before storing and let nobody read the record in
    // between.
    void SetQTPanMinimum(double value) { m_qtPanMinimum = value; }
    double GetQTPanMaximum() const { return m_qtPanMaximum; }
    void SetQTPanMaximum(double value) { m_qtPanMaximum = value; }
    double GetQTPanDefault() const { return m_qtPanDefault; }
    // The starting angle, kept in the record and open to change, not the program's built-in
    // default. Narrowing the range does not pull it along: with a default of 0, a new minimum of
    // 10 leaves it outside.
    void SetQTPanDefault(double value) { m_qtPanDefault = value; }
    double GetQTTiltMinimum() const { return m_qtTiltMinimum; }
    void SetQTTiltMinimum(double value) { m_qtTiltMinimum = value; }
    double GetQTTiltMaximum() const { return m_qtTiltMaximum; }
    void SetQTTiltMaximum(double value) { m_qtTiltMaximum = value; }
    double GetQTTiltDefault() const { return m_qtTiltDefault; }
    void SetQTTiltDefault(double value) { m_qtTiltDefault = value; }
    double GetQTFovMinimum() const { return m_qtFovMinimum; }
    // The field of view follows the same pattern as pan and tilt, with 5 to 120 and a start of 45
    // after SetDefaults. Zero is only the in-class value that the constructor replaces.
    void SetQTFovMinimum(double value) { m_qtFovMinimum = value; }
    double GetQTFovMaximum() const { return m_qtFovMaximum; }
    void SetQTFovMaximum(double value) { m_qtFovMaximum = value; }
    double GetQTFovDefault() const { return m_qtFovDefault; }
    void SetQTFovDefault(double value) { m_qtFovDefault = value; }
    bool GetQTOptimalMinFov() const { return m_qtOptimalMinFov; }
    // Turning the flag on or off leaves m_qtFovMinimum and m_qtFovMinZoom as they were, so the
    // earlier numbers are still there when it is switched back.
    void SetQTOptimalMinFov(bool value) { m_qtOptimalMinFov = value; }
    bool GetQTOptimalDefFov() const { return m_qtOptimalDefFov; }
    // A full reset does not touch this flag, although it does clear the one for the minimum. Code
    // that needs it off after SetDefaults has to call this setter itself.
    void SetQTOptimalDefFov(bool value) { m_qtOptimalDefFov = value; }
    double GetQTFovMinZoom() const { return m_qtFovMinZoom; }
    void SetQTFovMinZoom(double value) { m_qtFovMinZoom = value; }
    double GetQTFovDefZoom() const { return m_qtFovDefZoom; }
    void SetQTFovDefZoom(double value) { m_qtFovDefZoom = value; }
    int32_t GetQTWindowsWidth() const { return m_qtWindowsWidth; }
    void SetQTWindowsWidth(int32_t value) { m_qtWindowsWidth = value; }
    int32_t GetQTWindowsHeight() const { return m_qtWindowsHeight; }
    void SetQTWindowsHeight(int32_t value) { m_qtWindowsHeight = value; }
    int32_t GetQTTileWidth() const { return m_qtTileWidth; }
    // Tile counts and window sizes are stored without a check for zero or negative numbers. Code
    // that divides by them relies on the caller having checked the value first.
    void SetQTTileWidth(int32_t value) { m_qtTileWidth = value; }
    int32_t GetQTTileHeight() const { return m_qtTileHeight; }
    void SetQTTileHeight(int32_t value) { m_qtTileHeight = value; }
    bool GetQTAutoTiling() const { return m_qtAutoTiling; }
    // The switch and the figures beside it are independent: m_qtTileWidth, m_qtTileHeight and
    // m_qtAutoTileSize all keep their values whichever way it is set.
    void SetQTAutoTiling(bool value) { m_qtAutoTiling = value; }
    int32_t GetQTAutoTileSize() const { return m_qtAutoTileSize; }
    void SetQTAutoTileSize(int32_t value) { m_qtAutoTileSize = value; }
    bool GetQTMakePreview() const { return m_qtMakePreview; }
    void SetQTMakePreview(bool value) { m_qtMakePreview = value; }
    int32_t GetQTPreviewSource() const { return m_qtPreviewSource; }
    // Setting the source does not clear or check m_qtPreviewFile. After SetDefaults the source is
    // 0 while the file name is still the earlier one, so a name being present says nothing about
    // which source is chosen.
    void SetQTPreviewSource(int32_t value) { m_qtPreviewSource = value; }
    // Text getters return a CtvString object and not a reference into the record, so the caller
    // holds nothing that dangles when the record is destroyed.
    CtvString GetQTPreviewFile() const { return m_qtPreviewFile; }
    void SetQTPreviewFile(const CtvString& text) { m_qtPreviewFile = text; }
    int32_t GetQTPreviewSize() const { return m_qtPreviewSize; }
    void SetQTPreviewSize(int32_t value) { m_qtPreviewSize = value; }
    bool GetQTBlurPreview() const { return m_qtBlurPreview; }
    void SetQTBlurPreview(bool value) { m_qtBlurPreview = value; }
    bool GetQTGrayPreview() const { return m_qtGrayPreview; }
    void SetQTGrayPreview(bool value) { m_qtGrayPreview = value; }
    CtvString GetAnnotationArtist() const { return m_annotationArtist; }
    void SetAnnotationArtist(const CtvString& text) { m_annotationArtist = text; }
    CtvString GetAnnotationAuthor() const { return m_annotationAuthor; }
    void SetAnnotationAuthor(const CtvString& text) { m_annotationAuthor = text; }
    CtvString GetAnnotationCopyright() const { return m_annotationCopyright; }
    void SetAnnotationCopyright(const CtvString& text) { m_annotationCopyright = text; }
    CtvString GetAnnotationCreationDate() const { return m_annotationCreationDate; }
    void SetAnnotationCreationDate(const CtvString& text) { m_annotationCreationDate = text; }
    CtvString GetAnnotationDescription() const { return m_annotationDescription; }
    void SetAnnotationDescription(const CtvString& text) { m_annotationDescription = text; }
    CtvString GetAnnotationFullName() const { return m_annotationFullName; }
    void SetAnnotationFullName(const CtvString& text) { m_annotationFullName = text; }
    CtvString GetAnnotationSoftware() const { return m_annotationSoftware; }
    // Unlike the six texts above, this one and the address are put back by SetDefaults, so a reset
    // loses what the user typed in them.
    void SetAnnotationSoftware(const CtvString& text) { m_annotationSoftware = text; }
    CtvString GetAnnotationURLLink() const { return m_annotationURLLink; }
    void SetAnnotationURLLink(const CtvString& text) { m_annotationURLLink = text; }
    int32_t GetQTCodecType() const { return m_qtCodecType; }
    // Changes the type alone. The quality and the codec's settings block stay as they were for the
    // previous type, so a caller that switches codecs must decide what becomes of them.
    void SetQTCodecType(int32_t value) { m_qtCodecType = value; }
    int32_t GetQTCodecQuality() const { return m_qtCodecQuality; }
    void SetQTCodecQuality(int32_t value) { m_qtCodecQuality = value; }
    int32_t GetQTPreviewCodecType() const { return m_qtPreviewCodecType; }
    // The preview codec has fields of its own for type, quality and settings. They start from the
    // main codec's defaults but do not follow later changes to it.
    void SetQTPreviewCodecType(int32_t value) { m_qtPreviewCodecType = value; }
    int32_t GetQTPreviewCodecQuality() const { return m_qtPreviewCodecQuality; }
    void SetQTPreviewCodecQuality(int32_t value) { m_qtPreviewCodecQuality = value; }
    int32_t GetSW3DQuality() const { return m_sw3DQuality; }
    void SetSW3DQuality(int32_t value) { m_sw3DQuality = value; }
    int32_t GetSW3DGeometryQuality() const { return m_sw3DGeometryQuality; }
    void SetSW3DGeometryQuality(int32_t value) { m_sw3DGeometryQuality = value; }
    int32_t GetThumbnailSize() const { return m_thumbnailSize; }
    // Reaches further than its name suggests, since the 2D textures take their size from the same
    // field. The matching message, Ctv2DTexturePrefsChangeNotifier, is the caller's to send.
    void SetThumbnailSize(int32_t value) { m_thumbnailSize = value; }
    int32_t GetST3DTextureSize() const { return m_st3DTextureSize; }
    // A field separate from the thumbnail edge, so setting one leaves the other alone. A change
    // here, or of the equalization, is what Ctv3DTexturePrefsChangeNotifier tells of, and neither
    // setter sends it.
    void SetST3DTextureSize(int32_t value) { m_st3DTextureSize = value; }
    int32_t GetSTBorderSize() const { return m_stBorderSize; }
    void SetSTBorderSize(int32_t value) { m_stBorderSize = value; }
    double GetSTBlending() const { return m_stBlending; }
    // Blending and equalization are fractions by default, 0.65 and 0.7, and are stored unclamped:
    // a caller that passes 70 for seven tenths gets 70 back.
    void SetSTBlending(double value) { m_stBlending = value; }
    double GetSTEqualization() const { return m_stEqualization; }
    void SetSTEqualization(double value) { m_stEqualization = value; }
    bool GetSTDisplayDistortion() const { return m_stDisplayDistortion; }
    void SetSTDisplayDistortion(bool value) { m_stDisplayDistortion = value; }
    bool GetSTMoveAsFrame() const { return m_stMoveAsFrame; }
    void SetSTMoveAsFrame(bool value) { m_stMoveAsFrame = value; }
    bool GetSTDisplayGrid() const { return m_stDisplayGrid; }
    void SetSTDisplayGrid(bool value) { m_stDisplayGrid = value; }
    bool GetSTLookAtAfterStitch() const { return m_stLookAtAfterStitch; }
    void SetSTLookAtAfterStitch(bool value) { m_stLookAtAfterStitch = value; }
    int32_t GetSTGridStep() const { return m_stGridStep; }
    // No lower bound is applied, so a step of 0 would be kept; code that advances by the step
    // needs it positive.
    void SetSTGridStep(int32_t value) { m_stGridStep = value; }
    CtvColor GetSTInteractiveColor() const { return m_stInteractiveColor; }
    void SetSTInteractiveColor(const CtvColor& color) { m_stInteractiveColor = color; }
    CtvColor GetSTGridColor() const { return m_stGridColor; }
    void SetSTGridColor(const CtvColor& color) { m_stGridColor = color; }
    CtvColor GetSTSelectedColor() const { return m_stSelectedColor; }
    void SetSTSelectedColor(const CtvColor& color) { m_stSelectedColor = color; }
    CtvColor GetSTStitchedColor() const { return m_stStitchedColor; }
    void SetSTStitchedColor(const CtvColor& color) { m_stStitchedColor = color; }
    int32_t GetSTPreviewModeCylinder() const { return m_stPreviewModeCylinder; }
    void SetSTPreviewModeCylinder(int32_t value) { m_stPreviewModeCylinder = value; }
    int32_t GetSTPreviewModeSphere() const { return m_stPreviewModeSphere; }
    void SetSTPreviewModeSphere(int32_t value) { m_stPreviewModeSphere = value; }
    CtvColor GetIMActiveHandleColor() const { return m_imActiveHandleColor; }
    void SetIMActiveHandleColor(const CtvColor& color) { m_imActiveHandleColor = color; }
    CtvColor GetIMCameraColor() const { return m_imCameraColor; }
    void SetIMCameraColor(const CtvColor& color) { m_imCameraColor = color; }
    CtvColor GetIMLocatorColor() const { return m_imLocatorColor; }
    void SetIMLocatorColor(const CtvColor& color) { m_imLocatorColor = color; }
    CtvColor GetIMMarkerColor() const { return m_imMarkerColor; }
    void SetIMMarkerColor(const CtvColor& color) { m_imMarkerColor = color; }
    CtvColor GetIMGuidingLinesColor() const { return m_imGuidingLinesColor; }
    void SetIMGuidingLinesColor(const CtvColor& color) { m_imGuidingLinesColor = color; }
    CtvColor GetIMToolColor() const { return m_imToolColor; }
    void SetIMToolColor(const CtvColor& color) { m_imToolColor = color; }
    CtvColor GetXAxisColor() const { return m_xAxisColor; }
    void SetXAxisColor(const CtvColor& color) { m_xAxisColor = color; }
    CtvColor GetYAxisColor() const { return m_yAxisColor; }
    void SetYAxisColor(const CtvColor& color) { m_yAxisColor = color; }
    CtvColor GetZAxisColor() const { return m_zAxisColor; }
    void SetZAxisColor(const CtvColor& color) { m_zAxisColor = color; }
    CtvColor GetIMWireframeColor() const { return m_imWireframeColor; }
    void SetIMWireframeColor(const CtvColor& color) { m_imWireframeColor = color; }
    CtvColor GetIMConstraintColor() const { return m_imConstraintColor; }
    // The one colour that SetDefaults passes over. It stays as set through a reset, and in a new
    // record it is (0, 0, 0).
    void SetIMConstraintColor(const CtvColor& color) { m_imConstraintColor = color; }
    bool GetIMMagnifierEnable() const { return m_imMagnifierEnable; }
    // Size and zoom are untouched by the switch, so turning the magnifier off and on again brings
    // back the same one.
    void SetIMMagnifierEnable(bool value) { m_imMagnifierEnable = value; }
    int32_t GetIMMagnifierSize() const { return m_imMagnifierSize; }
    void SetIMMagnifierSize(int32_t value) { m_imMagnifierSize = value; }
    int32_t GetIMMagnifierZoom() const { return m_imMagnifierZoom; }
    void SetIMMagnifierZoom(int32_t value) { m_imMagnifierZoom = value; }
    double GetIMHighResidual() const { return m_imHighResidual; }
    // The high and low limits are stored apart, and their order is not enforced. The defaults are
    // 3.0 and 1.0; a caller that raises the low one past the high one gets both back as given.
    void SetIMHighResidual(double value) { m_imHighResidual = value; }
    double GetIMLowResidual() const { return m_imLowResidual; }
    void SetIMLowResidual(double value) { m_imLowResidual = value; }
    CtvString GetImageEditor() const { return m_imageEditor; }
    void SetImageEditor(const CtvString& text) { m_imageEditor = text; }
    CtvString GetTmpDir() const { return m_tmpDir; }
    // Accepts any text; whether the folder exists or can be written to is not tested here. A path
    // read from a preferences file replaces the folder that the system named, even on another
    // machine.
    void SetTmpDir(const CtvString& text) { m_tmpDir = text; }
    int32_t GetIMUpAxis() const { return m_imUpAxis; }
    void SetIMUpAxis(int32_t value) { m_imUpAxis = value; }
    bool GetIMProgressiveCalibration() const { return m_imProgressiveCalibration; }
    void SetIMProgressiveCalibration(bool value) { m_imProgressiveCalibration = value; }
    int32_t GetManipSize() const { return m_manipSize; }
    // Zero is the default of both the manipulator size and its line width, so readers must handle
    // it as an ordinary value.
    void SetManipSize(int32_t value) { m_manipSize = value; }
    int32_t GetManipLineWidth() const { return m_manipLineWidth; }
    void SetManipLineWidth(int32_t value) { m_manipLineWidth = value; }
    int32_t GetBkgTextureSize() const { return m_bkgTextureSize; }
    void SetBkgTextureSize(int32_t value) { m_bkgTextureSize = value; }
    bool GetIMAntiAliasing() const { return m_imAntiAliasing; }
    void SetIMAntiAliasing(bool value) { m_imAntiAliasing = value; }
    int32_t GetIMMaxTextureExtractSize() const { return m_imMaxTextureExtractSize; }
    void SetIMMaxTextureExtractSize(int32_t value) { m_imMaxTextureExtractSize = value; }
    bool GetIMUnfoldTextureUsed() const { return m_imUnfoldTextureUsed; }
    void SetIMUnfoldTextureUsed(bool value) { m_imUnfoldTextureUsed = value; }
    int32_t GetIMDegreesPerTexture() const { return m_imDegreesPerTexture; }
    void SetIMDegreesPerTexture(int32_t value) { m_imDegreesPerTexture = value; }
    int32_t GetIMEdgeAngle() const { return m_imEdgeAngle; }
    void SetIMEdgeAngle(int32_t value) { m_imEdgeAngle = value; }
    int32_t GetIMSnappingTolerance() const { return m_imSnappingTolerance; }
    void SetIMSnappingTolerance(int32_t value) { m_imSnappingTolerance = value; }
    int32_t GetIMMeasurementUnits() const { return m_imMeasurementUnits; }
    void SetIMMeasurementUnits(int32_t value) { m_imMeasurementUnits = value; }
    int32_t GetIMMeasurementNbDecimals() const { return m_imMeasurementNbDecimals; }
    void SetIMMeasurementNbDecimals(int32_t value) { m_imMeasurementNbDecimals = value; }
    bool GetIMPopupSelectionMode() const { return m_imPopupSelectionMode; }
    void SetIMPopupSelectionMode(bool value) { m_imPopupSelectionMode = value; }
    bool GetIMPopupTransform() const { return m_imPopupTransform; }
    void SetIMPopupTransform(bool value) { m_imPopupTransform = value; }
    bool GetIMPopupPrimitives() const { return m_imPopupPrimitives; }
    void SetIMPopupPrimitives(bool value) { m_imPopupPrimitives = value; }
    bool GetIMPopupMarkers() const { return m_imPopupMarkers; }
    void SetIMPopupMarkers(bool value) { m_imPopupMarkers = value; }
    bool GetIMPopupModelCreation() const { return m_imPopupModelCreation; }
    void SetIMPopupModelCreation(bool value) { m_imPopupModelCreation = value; }
    bool GetIMPopupFaceModeling() const { return m_imPopupFaceModeling; }
    void SetIMPopupFaceModeling(bool value) { m_imPopupFaceModeling = value; }
    int32_t GetSWObjectTextureSize() const { return m_swObjectTextureSize; }
    // Stores the size without telling anyone; CtvObjectTexturePrefsChangeNotifier has to come from
    // the caller.
    void SetSWObjectTextureSize(int32_t value) { m_swObjectTextureSize = value; }
    CtvColor GetSWHighlightColor() const { return m_swHighlightColor; }
    void SetSWHighlightColor(const CtvColor& color) { m_swHighlightColor = color; }
    CtvColor GetSWVerticalPolygonColor() const { return m_swVerticalPolygonColor; }
    void SetSWVerticalPolygonColor(const CtvColor& color) { m_swVerticalPolygonColor = color; }
    bool GetSWNewOpenSavePopup() const { return m_swNewOpenSavePopup; }
    void SetSWNewOpenSavePopup(bool value) { m_swNewOpenSavePopup = value; }
    bool GetSWImportPopup() const { return m_swImportPopup; }
    void SetSWImportPopup(bool value) { m_swImportPopup = value; }
    bool GetSWPrimitivesPopup() const { return m_swPrimitivesPopup; }
    void SetSWPrimitivesPopup(bool value) { m_swPrimitivesPopup = value; }
    // Fills both arguments with a pointer into this record and its length. The caller must not
    // free the bytes, and should copy them if they are needed after the next SetQTCodecSettings,
    // an assignment to the record or its destruction.
    void GetQTCodecSettings(const uint8_t*& data, int32_t& size) const { m_qtCodecSettings.Get(data, size); }
    // Main and preview settings live in two separate members, so storing one leaves the other's
    // bytes and any pointer to them valid.
    void SetQTCodecSettings(const uint8_t* data, int32_t size) { m_qtCodecSettings.Set(data, size); }
    void GetQTPreviewCodecSettings(const uint8_t*& data, int32_t& size) const { m_qtPreviewCodecSettings.Get(data, size); }
    void SetQTPreviewCodecSettings(const uint8_t* data, int32_t size) { m_qtPreviewCodecSettings.Set(data, size); }

private:
    // The in-class values are a starting state that SetDefaults overwrites during construction.
    // For the eleven fields it passes over they are the real defaults. A new field therefore needs
    // a line in SetDefaults, or its zero becomes its default; it also needs a key of its own in
    // the file.
    CtvColor m_2DBkColor{0, 0, 0};  // "TV-2DBkColor"
    CtvColor m_3DBkColor{0, 0, 0};  // "TV-3DBkColor"
    CtvColor m_defaultColor{0, 0, 0};  // "TV-DefaultColor"
    CtvColor m_selectedColor{0, 0, 0};  // "TV-SelectedColor"
    CtvColor m_multiAxisColor{0, 0, 0};  // "TV-MultiAxisColor"
    int32_t m_objectTransparency = 0;  // "TV-ObjectTransparency"
    // Percent of physical memory. The share saved in a file wins over the one computed at
    // construction, so a file carried to a larger machine brings the old share with it.
    int32_t m_cacheSize = 0;  // "TV-CacheSize"
    bool m_clearUndoBufferOnSave = false;  // "TV-ClearUndoBufferOnSave"
    int32_t m_jpegQuality = 0;  // "JPEG-Quality"
    bool m_jpegOptimize = false;  // "JPEG-Optimize"
    bool m_jpegProgressive = false;  // "JPEG-Progressive"
    int32_t m_jpegSmoothing = 0;  // "JPEG-Smoothing"
    int32_t m_pngCompression = 0;  // "PNG-Compression"
    bool m_pngInterlace = false;  // "PNG-Interlace"
    bool m_tgaCompression = false;  // "TGA-Compression"
    int32_t m_tiffCompression = 0;  // "TIFF-Compression"
    int32_t m_qtRenderQualityStatic = 0;  // "QT-RenderQualityStatic"
    int32_t m_qtRenderQualityMotion = 0;  // "QT-RenderQualityMotion"
    double m_qtPanMinimum = 0;  // "QT-PanMinimum"
    double m_qtPanMaximum = 0;  // "QT-PanMaximum"
    double m_qtPanDefault = 0;  // "QT-PanDefault"
    double m_qtTiltMinimum = 0;  // "QT-TiltMinimum"
    double m_qtTiltMaximum = 0;  // "QT-TiltMaximum"
    double m_qtTiltDefault = 0;  // "QT-TiltDefault"
    double m_qtFovMinimum = 0;  // "QT-FovMinimum"
    double m_qtFovMaximum = 0;  // "QT-FovMaximum"
    double m_qtFovDefault = 0;  // "QT-FovDefault"
    bool m_qtOptimalMinFov = false;  // "QT-OptimalMinFov"
    // Off in a new record because of this initializer alone.
    bool m_qtOptimalDefFov = false;  // "QT-OptimalDefFov"
    double m_qtFovMinZoom = 0;  // "QT-FovMinZoom"
    double m_qtFovDefZoom = 0;  // "QT-FovDefZoom"
    int32_t m_qtWindowsWidth = 0;  // "QT-WindowsWidth"
    int32_t m_qtWindowsHeight = 0;  // "QT-WindowsHeight"
    int32_t m_qtTileWidth = 0;  // "QT-TileWidth"
    int32_t m_qtTileHeight = 0;  // "QT-TileHeight"
    bool m_qtAutoTiling = false;  // "QT-AutoTiling"
    int32_t m_qtAutoTileSize = 0;  // "QT-AutoTileSize"
    bool m_qtMakePreview = false;  // "QT-MakePreview"
    int32_t m_qtPreviewSource = 0;  // "QT-PreviewSource"
    // Empty until a setter or a file fills it.
    CtvString m_qtPreviewFile;  // "QT-PreviewFile"
    int32_t m_qtPreviewSize = 0;  // "QT-PreviewSize"
    bool m_qtBlurPreview = false;  // "QT-BlurPreview"
    bool m_qtGrayPreview = false;  // "QT-GrayPreview"
    CtvString m_annotationArtist;  // "TV-AnnotationArtist"
    CtvString m_annotationAuthor;  // "TV-AnnotationAuthor"
    CtvString m_annotationCopyright;  // "TV-AnnotationCopyright"
    CtvString m_annotationCreationDate;  // "TV-AnnotationCreationDate"
    CtvString m_annotationDescription;  // "TV-AnnotationDescription"
    CtvString m_annotationFullName;  // "TV-AnnotationFullName"
    CtvString m_annotationSoftware;  // "TV-AnnotationSoftware"
    CtvString m_annotationURLLink;  // "TV-AnnotationURLLink"
    // Four character codes packed into one integer, first letter in the highest byte, as in
    // GetDefaultQTCodecType.
    int32_t m_qtCodecType = 0;  // "QT-CodecType"
    int32_t m_qtCodecQuality = 0;  // "QT-CodecQuality"
    int32_t m_qtPreviewCodecType = 0;  // "QT-PreviewCodecType"
    int32_t m_qtPreviewCodecQuality = 0;  // "QT-PreviewCodecQuality"
    int32_t m_sw3DQuality = 0;  // "SW3D-Quality"
    int32_t m_sw3DGeometryQuality = 0;  // "SW3D-GeometryQuality"
    // Kept once for two keys, so the thumbnail edge and the 2D texture size can't differ in
    // memory.
    int32_t m_thumbnailSize = 0;  // "TV-ThumbnailSize"
    int32_t m_st3DTextureSize = 0;  // "ST-3DTextureSize"
    int32_t m_stBorderSize = 0;  // "ST-BorderSize"
    double m_stBlending = 0;  // "ST-Blending"
    double m_stEqualization = 0;  // "ST-Equalization"
    bool m_stDisplayDistortion = false;  // "ST-DisplayDistortion"
    bool m_stMoveAsFrame = false;  // "ST-MoveAsFrame"
    bool m_stDisplayGrid = false;  // "ST-DisplayGrid"
    bool m_stLookAtAfterStitch = false;  // "ST-LookAtAfterStitch"
    int32_t m_stGridStep = 0;  // "ST-GridStep"
    CtvColor m_stInteractiveColor{0, 0, 0};  // "ST-InteractiveColor"
    CtvColor m_stGridColor{0, 0, 0};  // "ST-GridColor"
    CtvColor m_stSelectedColor{0, 0, 0};  // "ST-SelectedColor"
    CtvColor m_stStitchedColor{0, 0, 0};  // "ST-StitchedColor"
    // This key and the next are spelled with an underscore after the prefix, where the others have
    // a hyphen. Keep the spelling: under a changed key the values in existing files would no
    // longer be found, and the fields would silently keep what they had.
    int32_t m_stPreviewModeCylinder = 0;  // "ST_PreviewModeCylinder"
    int32_t m_stPreviewModeSphere = 0;  // "ST_PreviewModeSphere"
    CtvColor m_imActiveHandleColor{0, 0, 0};  // "IM-ActiveHandleColor"
    CtvColor m_imCameraColor{0, 0, 0};  // "IM-CameraColor"
    CtvColor m_imLocatorColor{0, 0, 0};  // "IM-LocatorColor"
    CtvColor m_imMarkerColor{0, 0, 0};  // "IM-MarkerColor"
    CtvColor m_imGuidingLinesColor{0, 0, 0};  // "IM-GuidingLinesColor"
    CtvColor m_imToolColor{0, 0, 0};  // "IM-ToolColor"
    // The three axis colours carry the "TV-" prefix in the file although they stand among the
    // "IM-" fields, so a key can't be worked out from a field's neighbours.
    CtvColor m_xAxisColor{0, 0, 0};  // "TV-XAxisColor"
    CtvColor m_yAxisColor{0, 0, 0};  // "TV-YAxisColor"
    CtvColor m_zAxisColor{0, 0, 0};  // "TV-ZAxisColor"
    CtvColor m_imWireframeColor{0, 0, 0};  // "IM-WireframeColor"
    CtvColor m_imConstraintColor{0, 0, 0};  // "IM-ConstraintColor"
    bool m_imMagnifierEnable = false;  // "IM-MagnifierEnable"
    int32_t m_imMagnifierSize = 0;  // "IM-MagnifierSize"
    int32_t m_imMagnifierZoom = 0;  // "IM-MagnifierZoom"
    double m_imHighResidual = 0;  // "IM-HighResidual"
    double m_imLowResidual = 0;  // "IM-LowResidual"
    CtvString m_imageEditor;  // "TV-ImageEditor"
    CtvString m_tmpDir;  // "TV-TmpDir"
    int32_t m_imUpAxis = 0;  // "IM-UpAxis"
    bool m_imProgressiveCalibration = false;  // "IM-ProgressiveCalibration"
    int32_t m_manipSize = 0;  // "TV-ManipSize"
    int32_t m_manipLineWidth = 0;  // "TV-ManipLineWidth"
    int32_t m_bkgTextureSize = 0;  // "TV-BkgTextureSize"
    bool m_imAntiAliasing = false;  // "IM-AntiAliasing"
    int32_t m_imMaxTextureExtractSize = 0;  // "IM-MaxTextureExtractSize"
    bool m_imUnfoldTextureUsed = false;  // "IM-UnfoldTextureUsed"
    int32_t m_imDegreesPerTexture = 0;  // "IM-DegreesPerTexture"
    int32_t m_imEdgeAngle = 0;  // "IM-EdgeAngle"
    int32_t m_imSnappingTolerance = 0;  // "IM-SnappingTolerance"
    int32_t m_imMeasurementUnits = 0;  // "IM-MeasurementUnits"
    int32_t m_imMeasurementNbDecimals = 0;  // "IM-MeasurementNbDecimals"
    // Nine independent flags, six here and three under "SW-", all off after SetDefaults. Turning
    // one on does not turn another off.
    bool m_imPopupSelectionMode = false;  // "IM-PopupSelectionMode"
    bool m_imPopupTransform = false;  // "IM-PopupTransform"
    bool m_imPopupPrimitives = false;  // "IM-PopupPrimitives"
    bool m_imPopupMarkers = false;  // "IM-PopupMarkers"
    bool m_imPopupModelCreation = false;  // "IM-PopupModelCreation"
    bool m_imPopupFaceModeling = false;  // "IM-PopupFaceModeling"
    int32_t m_swObjectTextureSize = 0;  // "SW-ObjectTextureSize"
    CtvColor m_swHighlightColor{0, 0, 0};  // "SW-HighlightColor"
    CtvColor m_swVerticalPolygonColor{0, 0, 0};  // "SW-VerticalPolygonColor"
    bool m_swNewOpenSavePopup = false;  // "SW-NewOpenSavePopup"
    bool m_swImportPopup = false;  // "SW-ImportPopup"
    bool m_swPrimitivesPopup = false;  // "SW-PrimitivesPopup"
    // Owns its bytes, so two records never share a block and one can be edited or destroyed
    // without harm to the other. SetDefaults leaves both blocks alone even though it resets the
    // codec types and qualities, so after a reset a block may still belong to the codec chosen
    // before.
    CqtCodecSettings m_qtCodecSettings;  // "QT-CodecSettings"
    CqtCodecSettings m_qtPreviewCodecSettings;  // "QT-PreviewCodecSettings"
};
