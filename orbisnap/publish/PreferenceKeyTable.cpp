/*
 * Ties each preference key to the getter and setter of the value it stands for, so that code
 * holding only a key can find, copy or compare a preference without naming it. A constant table
 * holds the pairs, and a lookup by text yields one of its entries. Copying and comparing then take
 * that entry with two records, and choose by the type of its accessor pair how the value travels:
 * as a plain value, as a colour, or as a block of bytes with a size. Nothing here keeps a
 * preference value; the records passed in do.
 */
#include "detail/PreferenceKeyTable.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <type_traits>

#include "PreferenceKeys.h"

namespace {

// Deduces both types from the member pointers, so a table row needs no template arguments. The
// getter's return type and the setter's parameter are deduced separately because they may differ:
// a colour can be returned as CtvColor and set through const CtvColor&.
template <class Value, class Parameter>
PreferenceAccessor Accessors(Value (CtvPreferences::*get)() const, void (CtvPreferences::*set)(Parameter))
{
    // The pair converts to PreferenceAccessor on return, which works only if this combination of
    // types is among those the variant can hold. A preference with a new combination therefore
    // fails to compile here until the variant is extended.
    return PreferenceAccessors<Value, Parameter>{get, set};
}

// Takes the codec settings, whose getter returns nothing and hands back a pointer and a size
// through its parameters. That signature cannot match the template above, whose getter takes no
// arguments, so overload resolution picks this function without any mark in the table row.
PreferenceAccessor Accessors(void (CtvPreferences::*get)(const uint8_t*&, int32_t&) const,
                             void (CtvPreferences::*set)(const uint8_t*, int32_t))
{
    // Gives these pairs a type of their own, which the copy and the comparison below test for at
    // compile time.
    return CodecSettingsAccessors{get, set};
}

// Each row joins a key with a getter and a setter that must belong to the same value. The compiler
// checks only their types, so a row mixing the accessors of two preferences with equal signatures
// would still build. Rows are not sorted, and callers that walk the table see them in this order.
// Keys and values are not one to one: kKeyTVThumbnailSize and kKeyST2DTextureSize both go through
// the thumbnail size accessors, so a write through either key reaches the value that both read.
const PreferenceKey kPreferenceKeys[] = {
    {kKeyTV2DBkColor, Accessors(&CtvPreferences::Get2DBkColor, &CtvPreferences::Set2DBkColor)},
    {kKeyTV3DBkColor, Accessors(&CtvPreferences::Get3DBkColor, &CtvPreferences::Set3DBkColor)},
    {kKeyTVDefaultColor, Accessors(&CtvPreferences::GetDefaultColor, &CtvPreferences::SetDefaultColor)},
    {kKeyTVSelectedColor, Accessors(&CtvPreferences::GetSelectedColor, &CtvPreferences::SetSelectedColor)},
    {kKeyTVXAxisColor, Accessors(&CtvPreferences::GetXAxisColor, &CtvPreferences::SetXAxisColor)},
    {kKeyTVYAxisColor, Accessors(&CtvPreferences::GetYAxisColor, &CtvPreferences::SetYAxisColor)},
    {kKeyTVZAxisColor, Accessors(&CtvPreferences::GetZAxisColor, &CtvPreferences::SetZAxisColor)},
    {kKeyTVImageEditor, Accessors(&CtvPreferences::GetImageEditor, &CtvPreferences::SetImageEditor)},
    {kKeyTVTmpDir, Accessors(&CtvPreferences::GetTmpDir, &CtvPreferences::SetTmpDir)},
    {kKeyTVManipSize, Accessors(&CtvPreferences::GetManipSize, &CtvPreferences::SetManipSize)},
    {kKeyTVManipLineWidth, Accessors(&CtvPreferences::GetManipLineWidth, &CtvPreferences::SetManipLineWidth)},
    {kKeyTVBkgTextureSize, Accessors(&CtvPreferences::GetBkgTextureSize, &CtvPreferences::SetBkgTextureSize)},
    {kKeyTVThumbnailSize, Accessors(&CtvPreferences::GetThumbnailSize, &CtvPreferences::SetThumbnailSize)},
    {kKeyTVMultiAxisColor, Accessors(&CtvPreferences::GetMultiAxisColor, &CtvPreferences::SetMultiAxisColor)},
    {kKeyTVObjectTransparency, Accessors(&CtvPreferences::GetObjectTransparency, &CtvPreferences::SetObjectTransparency)},
    {kKeyTVCacheSize, Accessors(&CtvPreferences::GetCacheSize, &CtvPreferences::SetCacheSize)},
    {kKeyTVClearUndoBufferOnSave, Accessors(&CtvPreferences::GetClearUndoBufferOnSave, &CtvPreferences::SetClearUndoBufferOnSave)},
    {kKeyJPEGQuality, Accessors(&CtvPreferences::GetJPEGQuality, &CtvPreferences::SetJPEGQuality)},
    {kKeyJPEGOptimize, Accessors(&CtvPreferences::GetJPEGOptimize, &CtvPreferences::SetJPEGOptimize)},
    {kKeyJPEGProgressive, Accessors(&CtvPreferences::GetJPEGProgressive, &CtvPreferences::SetJPEGProgressive)},
    {kKeyJPEGSmoothing, Accessors(&CtvPreferences::GetJPEGSmoothing, &CtvPreferences::SetJPEGSmoothing)},
    {kKeyPNGCompression, Accessors(&CtvPreferences::GetPNGCompression, &CtvPreferences::SetPNGCompression)},
    {kKeyPNGInterlace, Accessors(&CtvPreferences::GetPNGInterlace, &CtvPreferences::SetPNGInterlace)},
    {kKeyTGACompression, Accessors(&CtvPreferences::GetTGACompression, &CtvPreferences::SetTGACompression)},
    {kKeyTIFFCompression, Accessors(&CtvPreferences::GetTIFFCompression, &CtvPreferences::SetTIFFCompression)},
    {kKeyQTCodecType, Accessors(&CtvPreferences::GetQTCodecType, &CtvPreferences::SetQTCodecType)},
    {kKeyQTCodecQuality, Accessors(&CtvPreferences::GetQTCodecQuality, &CtvPreferences::SetQTCodecQuality)},
    {kKeyQTCodecSettings, Accessors(&CtvPreferences::GetQTCodecSettings, &CtvPreferences::SetQTCodecSettings)},
    {kKeyQTRenderQualityStatic, Accessors(&CtvPreferences::GetQTRenderQualityStatic, &CtvPreferences::SetQTRenderQualityStatic)},
    {kKeyQTRenderQualityMotion, Accessors(&CtvPreferences::GetQTRenderQualityMotion, &CtvPreferences::SetQTRenderQualityMotion)},
    {kKeyQTPanMinimum, Accessors(&CtvPreferences::GetQTPanMinimum, &CtvPreferences::SetQTPanMinimum)},
    {kKeyQTPanMaximum, Accessors(&CtvPreferences::GetQTPanMaximum, &CtvPreferences::SetQTPanMaximum)},
    {kKeyQTPanDefault, Accessors(&CtvPreferences::GetQTPanDefault, &CtvPreferences::SetQTPanDefault)},
    {kKeyQTTiltMinimum, Accessors(&CtvPreferences::GetQTTiltMinimum, &CtvPreferences::SetQTTiltMinimum)},
    {kKeyQTTiltMaximum, Accessors(&CtvPreferences::GetQTTiltMaximum, &CtvPreferences::SetQTTiltMaximum)},
    {kKeyQTTiltDefault, Accessors(&CtvPreferences::GetQTTiltDefault, &CtvPreferences::SetQTTiltDefault)},
    {kKeyQTFovMinimum, Accessors(&CtvPreferences::GetQTFovMinimum, &CtvPreferences::SetQTFovMinimum)},
    {kKeyQTFovMaximum, Accessors(&CtvPreferences::GetQTFovMaximum, &CtvPreferences::SetQTFovMaximum)},
    {kKeyQTFovDefault, Accessors(&CtvPreferences::GetQTFovDefault, &CtvPreferences::SetQTFovDefault)},
    {kKeyQTOptimalMinFov, Accessors(&CtvPreferences::GetQTOptimalMinFov, &CtvPreferences::SetQTOptimalMinFov)},
    {kKeyQTOptimalDefFov, Accessors(&CtvPreferences::GetQTOptimalDefFov, &CtvPreferences::SetQTOptimalDefFov)},
    {kKeyQTFovMinZoom, Accessors(&CtvPreferences::GetQTFovMinZoom, &CtvPreferences::SetQTFovMinZoom)},
    {kKeyQTFovDefZoom, Accessors(&CtvPreferences::GetQTFovDefZoom, &CtvPreferences::SetQTFovDefZoom)},
    {kKeyQTWindowsWidth, Accessors(&CtvPreferences::GetQTWindowsWidth, &CtvPreferences::SetQTWindowsWidth)},
    {kKeyQTWindowsHeight, Accessors(&CtvPreferences::GetQTWindowsHeight, &CtvPreferences::SetQTWindowsHeight)},
    {kKeyQTTileWidth, Accessors(&CtvPreferences::GetQTTileWidth, &CtvPreferences::SetQTTileWidth)},
    {kKeyQTTileHeight, Accessors(&CtvPreferences::GetQTTileHeight, &CtvPreferences::SetQTTileHeight)},
    {kKeyQTAutoTiling, Accessors(&CtvPreferences::GetQTAutoTiling, &CtvPreferences::SetQTAutoTiling)},
    {kKeyQTAutoTileSize, Accessors(&CtvPreferences::GetQTAutoTileSize, &CtvPreferences::SetQTAutoTileSize)},
    {kKeyQTMakePreview, Accessors(&CtvPreferences::GetQTMakePreview, &CtvPreferences::SetQTMakePreview)},
    {kKeyQTPreviewSource, Accessors(&CtvPreferences::GetQTPreviewSource, &CtvPreferences::SetQTPreviewSource)},
    {kKeyQTPreviewFile, Accessors(&CtvPreferences::GetQTPreviewFile, &CtvPreferences::SetQTPreviewFile)},
    {kKeyQTPreviewSize, Accessors(&CtvPreferences::GetQTPreviewSize, &CtvPreferences::SetQTPreviewSize)},
    {kKeyQTBlurPreview, Accessors(&CtvPreferences::GetQTBlurPreview, &CtvPreferences::SetQTBlurPreview)},
    {kKeyQTGrayPreview, Accessors(&CtvPreferences::GetQTGrayPreview, &CtvPreferences::SetQTGrayPreview)},
    {kKeyQTPreviewCodecType, Accessors(&CtvPreferences::GetQTPreviewCodecType, &CtvPreferences::SetQTPreviewCodecType)},
    {kKeyQTPreviewCodecQuality, Accessors(&CtvPreferences::GetQTPreviewCodecQuality, &CtvPreferences::SetQTPreviewCodecQuality)},
    {kKeyQTPreviewCodecSettings, Accessors(&CtvPreferences::GetQTPreviewCodecSettings, &CtvPreferences::SetQTPreviewCodecSettings)},
    {kKeyTVAnnotationArtist, Accessors(&CtvPreferences::GetAnnotationArtist, &CtvPreferences::SetAnnotationArtist)},
    {kKeyTVAnnotationAuthor, Accessors(&CtvPreferences::GetAnnotationAuthor, &CtvPreferences::SetAnnotationAuthor)},
    {kKeyTVAnnotationCopyright, Accessors(&CtvPreferences::GetAnnotationCopyright, &CtvPreferences::SetAnnotationCopyright)},
    {kKeyTVAnnotationCreationDate, Accessors(&CtvPreferences::GetAnnotationCreationDate, &CtvPreferences::SetAnnotationCreationDate)},
    {kKeyTVAnnotationDescription, Accessors(&CtvPreferences::GetAnnotationDescription, &CtvPreferences::SetAnnotationDescription)},
    {kKeyTVAnnotationFullName, Accessors(&CtvPreferences::GetAnnotationFullName, &CtvPreferences::SetAnnotationFullName)},
    {kKeyTVAnnotationSoftware, Accessors(&CtvPreferences::GetAnnotationSoftware, &CtvPreferences::SetAnnotationSoftware)},
    {kKeyTVAnnotationURLLink, Accessors(&CtvPreferences::GetAnnotationURLLink, &CtvPreferences::SetAnnotationURLLink)},
    {kKeySW3DQuality, Accessors(&CtvPreferences::GetSW3DQuality, &CtvPreferences::SetSW3DQuality)},
    {kKeySW3DGeometryQuality, Accessors(&CtvPreferences::GetSW3DGeometryQuality, &CtvPreferences::SetSW3DGeometryQuality)},
    {kKeyST2DTextureSize, Accessors(&CtvPreferences::GetThumbnailSize, &CtvPreferences::SetThumbnailSize)},
    {kKeyST3DTextureSize, Accessors(&CtvPreferences::GetST3DTextureSize, &CtvPreferences::SetST3DTextureSize)},
    {kKeySTBorderSize, Accessors(&CtvPreferences::GetSTBorderSize, &CtvPreferences::SetSTBorderSize)},
    {kKeySTBlending, Accessors(&CtvPreferences::GetSTBlending, &CtvPreferences::SetSTBlending)},
    {kKeySTEqualization, Accessors(&CtvPreferences::GetSTEqualization, &CtvPreferences::SetSTEqualization)},
    {kKeySTDisplayDistortion, Accessors(&CtvPreferences::GetSTDisplayDistortion, &CtvPreferences::SetSTDisplayDistortion)},
    {kKeySTMoveAsFrame, Accessors(&CtvPreferences::GetSTMoveAsFrame, &CtvPreferences::SetSTMoveAsFrame)},
    {kKeySTDisplayGrid, Accessors(&CtvPreferences::GetSTDisplayGrid, &CtvPreferences::SetSTDisplayGrid)},
    {kKeySTGridStep, Accessors(&CtvPreferences::GetSTGridStep, &CtvPreferences::SetSTGridStep)},
    {kKeySTGridColor, Accessors(&CtvPreferences::GetSTGridColor, &CtvPreferences::SetSTGridColor)},
    {kKeySTInteractiveColor, Accessors(&CtvPreferences::GetSTInteractiveColor, &CtvPreferences::SetSTInteractiveColor)},
    {kKeySTSelectedColor, Accessors(&CtvPreferences::GetSTSelectedColor, &CtvPreferences::SetSTSelectedColor)},
    {kKeySTStitchedColor, Accessors(&CtvPreferences::GetSTStitchedColor, &CtvPreferences::SetSTStitchedColor)},
    {kKeySTLookAtAfterStitch, Accessors(&CtvPreferences::GetSTLookAtAfterStitch, &CtvPreferences::SetSTLookAtAfterStitch)},
    {kKeySTPreviewModeCylinder, Accessors(&CtvPreferences::GetSTPreviewModeCylinder, &CtvPreferences::SetSTPreviewModeCylinder)},
    {kKeyIMActiveHandleColor, Accessors(&CtvPreferences::GetIMActiveHandleColor, &CtvPreferences::SetIMActiveHandleColor)},
    {kKeyIMCameraColor, Accessors(&CtvPreferences::GetIMCameraColor, &CtvPreferences::SetIMCameraColor)},
    {kKeyIMLocatorColor, Accessors(&CtvPreferences::GetIMLocatorColor, &CtvPreferences::SetIMLocatorColor)},
    {kKeyIMMarkerColor, Accessors(&CtvPreferences::GetIMMarkerColor, &CtvPreferences::SetIMMarkerColor)},
    {kKeyIMGuidingLinesColor, Accessors(&CtvPreferences::GetIMGuidingLinesColor, &CtvPreferences::SetIMGuidingLinesColor)},
    {kKeyIMToolColor, Accessors(&CtvPreferences::GetIMToolColor, &CtvPreferences::SetIMToolColor)},
    {kKeyIMWireframeColor, Accessors(&CtvPreferences::GetIMWireframeColor, &CtvPreferences::SetIMWireframeColor)},
    {kKeyIMConstraintColor, Accessors(&CtvPreferences::GetIMConstraintColor, &CtvPreferences::SetIMConstraintColor)},
    {kKeyIMMagnifierEnable, Accessors(&CtvPreferences::GetIMMagnifierEnable, &CtvPreferences::SetIMMagnifierEnable)},
    {kKeyIMMagnifierSize, Accessors(&CtvPreferences::GetIMMagnifierSize, &CtvPreferences::SetIMMagnifierSize)},
    {kKeyIMMagnifierZoom, Accessors(&CtvPreferences::GetIMMagnifierZoom, &CtvPreferences::SetIMMagnifierZoom)},
    {kKeyIMHighResidual, Accessors(&CtvPreferences::GetIMHighResidual, &CtvPreferences::SetIMHighResidual)},
    {kKeyIMLowResidual, Accessors(&CtvPreferences::GetIMLowResidual, &CtvPreferences::SetIMLowResidual)},
    {kKeyIMUpAxis, Accessors(&CtvPreferences::GetIMUpAxis, &CtvPreferences::SetIMUpAxis)},
    {kKeyIMProgressiveCalibration, Accessors(&CtvPreferences::GetIMProgressiveCalibration, &CtvPreferences::SetIMProgressiveCalibration)},
    {kKeyIMAntiAliasing, Accessors(&CtvPreferences::GetIMAntiAliasing, &CtvPreferences::SetIMAntiAliasing)},
    {kKeyIMUnfoldTextureUsed, Accessors(&CtvPreferences::GetIMUnfoldTextureUsed, &CtvPreferences::SetIMUnfoldTextureUsed)},
    {kKeyIMMaxTextureExtractSize, Accessors(&CtvPreferences::GetIMMaxTextureExtractSize, &CtvPreferences::SetIMMaxTextureExtractSize)},
    {kKeyIMDegreesPerTexture, Accessors(&CtvPreferences::GetIMDegreesPerTexture, &CtvPreferences::SetIMDegreesPerTexture)},
    {kKeyIMEdgeAngle, Accessors(&CtvPreferences::GetIMEdgeAngle, &CtvPreferences::SetIMEdgeAngle)},
    {kKeyIMSnappingTolerance, Accessors(&CtvPreferences::GetIMSnappingTolerance, &CtvPreferences::SetIMSnappingTolerance)},
    {kKeyIMMeasurementUnits, Accessors(&CtvPreferences::GetIMMeasurementUnits, &CtvPreferences::SetIMMeasurementUnits)},
    {kKeyIMMeasurementNbDecimals, Accessors(&CtvPreferences::GetIMMeasurementNbDecimals, &CtvPreferences::SetIMMeasurementNbDecimals)},
    {kKeyIMPopupSelectionMode, Accessors(&CtvPreferences::GetIMPopupSelectionMode, &CtvPreferences::SetIMPopupSelectionMode)},
    {kKeyIMPopupTransform, Accessors(&CtvPreferences::GetIMPopupTransform, &CtvPreferences::SetIMPopupTransform)},
    {kKeyIMPopupPrimitives, Accessors(&CtvPreferences::GetIMPopupPrimitives, &CtvPreferences::SetIMPopupPrimitives)},
    {kKeyIMPopupMarkers, Accessors(&CtvPreferences::GetIMPopupMarkers, &CtvPreferences::SetIMPopupMarkers)},
    {kKeyIMPopupModelCreation, Accessors(&CtvPreferences::GetIMPopupModelCreation, &CtvPreferences::SetIMPopupModelCreation)},
    {kKeyIMPopupFaceModeling, Accessors(&CtvPreferences::GetIMPopupFaceModeling, &CtvPreferences::SetIMPopupFaceModeling)},
    {kKeySWObjectTextureSize, Accessors(&CtvPreferences::GetSWObjectTextureSize, &CtvPreferences::SetSWObjectTextureSize)},
    {kKeySWHighlightColor, Accessors(&CtvPreferences::GetSWHighlightColor, &CtvPreferences::SetSWHighlightColor)},
    {kKeySWVerticalPolygonColor, Accessors(&CtvPreferences::GetSWVerticalPolygonColor, &CtvPreferences::SetSWVerticalPolygonColor)},
    {kKeySWNewOpenSavePopup, Accessors(&CtvPreferences::GetSWNewOpenSavePopup, &CtvPreferences::SetSWNewOpenSavePopup)},
    {kKeySWImportPopup, Accessors(&CtvPreferences::GetSWImportPopup, &CtvPreferences::SetSWImportPopup)},
    {kKeySWPrimitivesPopup, Accessors(&CtvPreferences::GetSWPrimitivesPopup, &CtvPreferences::SetSWPrimitivesPopup)},
};
// The array takes its length from its rows, so a row lost or added by accident stops the build
// here. Change the number together with the table: one new key makes it 119. The check counts rows
// only; replacing one row with a repeat of another still gives 118 and passes.
static_assert(std::size(kPreferenceKeys) == 118);

// Lets the comparison below treat colours without asking CtvColor for an equality operator.
bool SameColor(const CtvColor& first, const CtvColor& second)
{
    // All three components must match exactly, with no tolerance: (10, 20, 30) and (10, 20, 31)
    // are different colours. Anything else a colour might carry plays no part in the result.
    return first.r == second.r && first.g == second.g && first.b == second.b;
}

}  // namespace

// The span refers to the table itself, not to a copy, so it stays valid for the rest of the
// program and its entries cannot be changed through it. The rows are built by ordinary function
// calls at start-up, so a static initialiser in another source file should not count on finding
// them filled.
std::span<const PreferenceKey> GetPreferenceKeys() { return kPreferenceKeys; }

// Gives the entry for a key, or null when no row has it, so the caller must test the result before
// passing it on as a reference to the functions below. The entry belongs to the table and must not
// be freed.
const PreferenceKey* FindPreferenceKey(std::string_view key)
{
    // Looks at the rows one after another, since they are not sorted, and compares the whole text:
    // case counts, and a mere prefix does not match. An unknown key costs a pass over all 118
    // rows. If a key were listed twice, the first row would win and the second would never be
    // found here.
    const auto found = std::find_if(std::begin(kPreferenceKeys), std::end(kPreferenceKeys),
                                    [&](const PreferenceKey& entry) { return key == entry.key; });
    // Iterators over a built-in array are plain pointers, so the match can be returned as it is;
    // only the end position has to be turned into null.
    return found == std::end(kPreferenceKeys) ? nullptr : found;
}

// Reads the value from one record with the entry's getter and hands it to the other with the
// setter, leaving every other preference to its own call. Copying a whole record means calling
// this for each entry of the table.
void CopyPreference(const PreferenceKey& key, const CtvPreferences& from, CtvPreferences& to)
{
    // The lambda is compiled once for each kind of accessor pair the variant can hold, and the
    // visit runs the one that fits this entry. It is called before the visit returns, so capturing
    // both records by reference is sound.
    std::visit(
        [&](const auto& accessors) {
            // The choice has to be made at compile time: a codec getter needs two arguments and
            // the others none, so neither branch would compile for the other's pairs. The decay
            // strips the const reference from the deduced type, without which the comparison would
            // never be true.
            if constexpr (std::is_same_v<std::decay_t<decltype(accessors)>, CodecSettingsAccessors>) {
                // The getter fills in this pointer and the setter receives it directly. This
                // function neither copies nor frees the bytes.
                const uint8_t* data = nullptr;
                // Starting from null and zero means that a getter which leaves its outputs alone
                // passes on an empty block instead of indeterminate values.
                int32_t size = 0;
                (from.*accessors.get)(data, size);
                (to.*accessors.set)(data, size);
            } else {
                (to.*accessors.set)((from.*accessors.get)());
            }
        },
        key.accessor);
}

// Tells whether two records agree on one preference, reading both through the same getter and
// changing neither. Calling it over the table shows which keys differ between two records.
bool IsSamePreference(const PreferenceKey& key, const CtvPreferences& first, const CtvPreferences& second)
{
    // Every branch of the lambda returns bool, as a visit requires one result type for all the
    // kinds of pair it may meet.
    return std::visit(
        [&](const auto& accessors) {
            using Accessors = std::decay_t<decltype(accessors)>;
            // Codec settings are compared by content. Comparing the two pointers instead would
            // report a difference whenever equal bytes lie in separate buffers.
            if constexpr (std::is_same_v<Accessors, CodecSettingsAccessors>) {
                const uint8_t* firstData = nullptr;
                const uint8_t* secondData = nullptr;
                int32_t firstSize = 0;
                int32_t secondSize = 0;
                (first.*accessors.get)(firstData, firstSize);
                (second.*accessors.get)(secondData, secondSize);
                // Sizes go first, so blocks of 12 and 16 bytes differ without a byte being read,
                // and memcmp never runs past the shorter one. Two empty blocks are equal at once;
                // this also keeps memcmp from being given null pointers, which it does not allow
                // even for a length of zero. With 12 bytes on both sides, those 12 decide. The
                // getter must report a size of zero or more, because a negative one would become a
                // huge length in the cast.
                return firstSize == secondSize &&
                       (firstSize == 0 || std::memcmp(firstData, secondData, static_cast<size_t>(firstSize)) == 0);
            } else if constexpr (std::is_same_v<Accessors, PreferenceAccessors<CtvColor, const CtvColor&>>) {
                // This branch is picked by the exact pair of types, a getter returning CtvColor by
                // value and a setter taking const CtvColor&. A colour preference declared with
                // another signature would fall through to the last branch and need an equality
                // operator there.
                return SameColor((first.*accessors.get)(), (second.*accessors.get)());
            } else {
                // All remaining kinds rely on the equality operator of their own type, so a new
                // value type must provide one or this line will not compile. The test is exact: a
                // floating-point value that differs only by rounding counts as changed.
                return (first.*accessors.get)() == (second.*accessors.get)();
            }
        },
        key.accessor);
}
