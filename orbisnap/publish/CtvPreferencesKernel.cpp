/*
 * Serves the preference controls by number and keeps three sets of values: the live record, an
 * edit copy of it, and a block with the image format settings. BeginGroup loads the edit copy or
 * part of the block from the live record, GetValue and SetValue work on those working values, and
 * ApplyGroup takes them back into the live record, publishes what changed and saves.
 * SetPreferencesFile replaces the live record from another file and then reloads the edit copy.
 * Savers and format descriptions read the live record, so they do not see edits that have not been
 * applied.
 */
#include "CtvPreferencesKernel.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>

#include "Ctv2DPrefsChangeNotifier.h"
#include "Ctv2DTexturePrefsChangeNotifier.h"
#include "Ctv3DPrefsChangeNotifier.h"
#include "Ctv3DTexturePrefsChangeNotifier.h"
#include "CtvObjectTexturePrefsChangeNotifier.h"
#include "CtvObjectTransparencyPrefsChangeNotifier.h"
#include "CtvPreferencesNameChangedNotifier.h"
#include "CtvPreferencesSaveImpossibleNotifier.h"
#include "CtvSgPrefsChangeNotifier.h"
#include "PreferenceKeys.h"
#include "core/CtvCacheManager.h"
#include "core/CtvDataControl.h"
#include "detail/PreferenceKeyTable.h"
#include "image/CtvJPGSaver.h"
#include "image/CtvPNGSaver.h"
#include "image/CtvTGASaver.h"
#include "image/CtvTIFFSaver.h"
#include "kernel/CatalogueMessage.h"
#include "kernel/CtvDataRejectedNotifier.h"

namespace {

constexpr int kPreferencesKernelAllFlags = 31;

// Groups.
constexpr int kAllPreferencesGroup = 2000001;
// Each of the five format groups loads and applies only its own fields of m_block, while the group
// above copies a whole record.
constexpr int kJPEGGroup = 2000002;
constexpr int kPNGGroup = 2000003;
constexpr int kTGAGroup = 2000004;
constexpr int kTIFFGroup = 2000005;
constexpr int kSW3DGroup = 2000006;

// Values with a behaviour of their own; the plain ones are in the tables below.
constexpr int kFilePathId = 2000009;
constexpr int kFileModeId = 2000010;
constexpr int k3DTextureSizeId = 2000019;
constexpr int k3DTextureSizeItemsId = 2000020;
constexpr int kThumbnailSizeId = 2000021;
constexpr int kThumbnailSizeItemsId = 2000022;
constexpr int kBlendingId = 2000027;
constexpr int kBorderSizeId = 2000028;
constexpr int kEqualizationId = 2000029;
constexpr int kGridStepId = 2000033;
// The items of the two preview lists come one id before their value, 2000036 before 2000037. In
// the other lists they follow it, as 2000064 follows 2000063.
constexpr int kCylinderPreviewItemsId = 2000036;
constexpr int kSpherePreviewItemsId = 2000038;
constexpr int kUpAxisItemsId = 2000059;
constexpr int kManipLineWidthId = 2000061;
constexpr int kManipSizeId = 2000062;
constexpr int kBkgTextureSizeItemsId = 2000064;
constexpr int kUnitsItemsId = 2000067;
constexpr int kDecimalsItemsId = 2000069;
constexpr int kObjectTextureSizeId = 2000094;
constexpr int kObjectTextureSizeItemsId = 2000095;
constexpr int kAnnotationKindId = 2000099;
constexpr int kAnnotationKindItemsId = 2000100;
constexpr int kAnnotationId = 2000101;

// The format block.
constexpr int kJPEGQualityId = 2000078;
// The ten ids from 2000078 to 2000087 must stay without a gap or a stranger, because Store sends
// that whole range to StoreFormatValue.
constexpr int kJPEGOptimizeId = 2000079;
constexpr int kJPEGProgressiveId = 2000080;
constexpr int kJPEGSmoothingId = 2000081;
constexpr int kPNGCompressionId = 2000082;
constexpr int kPNGInterlaceId = 2000083;
constexpr int kTGACompressionId = 2000084;
constexpr int kTIFFCompressionId = 2000085;
constexpr int kSW3DQualityId = 2000086;
constexpr int kSW3DGeometryQualityId = 2000087;
// Setting any id of this stretch refreshes the five reset commands.
constexpr int kFirstFormatPageId = 2000077;
// The stretch is wider than the format block. Ids 2000077 and 2000088 to 2000092 store nothing
// here, yet setting one still refreshes the reset commands.
constexpr int kLastFormatPageId = 2000092;

// The reset commands.
constexpr int kResetJPEG = 2000113;
// These five must stay consecutive: SetValue loops from the first to the last, and Execute tests
// the same range.
constexpr int kResetPNG = 2000114;
constexpr int kResetTGA = 2000115;
constexpr int kResetTIFF = 2000116;
constexpr int kResetSW3D = 2000117;

// Catalogue texts.
constexpr int kBorderLabel = 2000000;
// Catalogue texts have a numbering of their own that overlaps the value ids: 2000010 is the JPEG
// description here and the file mode above.
constexpr int kBlendingLabel = 2000001;
constexpr int kEqualizationLabel = 2000002;
constexpr int kGridStepLabel = 2000003;
constexpr int kJPEGQualityLabel = 2000007;
constexpr int kJPEGSmoothingLabel = 2000008;
constexpr int kPNGCompressionLabel = 2000009;
constexpr int kJPEGDescription = 2000010;  // "Quality %d - Smoothing %d"
constexpr int kOptimized = 2000011;
constexpr int kProgressive = 2000012;
constexpr int kPNGDescription = 2000013;  // "Compression %d"
constexpr int kInterlaced = 2000014;
constexpr int kUncompressed = 2000015;
constexpr int kCompressed = 2000016;
constexpr int kTIFFDescription = 2000017;  // "Compression: %s"
// The compression number is added to this id, so the three names must stay in the order of the
// stored values: 2 gives 2000020, "PackBits".
constexpr int kTIFFNone = 2000018;  // then "LZW" and "PackBits"
constexpr int kSW3DDescription = 2000021;  // "Quality %d"
// Eight consecutive texts, 2000022 to 2000029, in the order of kAnnotations; the position in that
// array is added to this id.
constexpr int kFirstAnnotationName = 2000022;  // "Artist" ... "URL Link"
constexpr int kFirstObjectTextureName = 2000030;  // "Low" ... "Highest"
constexpr int kFlat = 2000034;
constexpr int kOnCylinder = 2000035;
constexpr int kOnSphere = 2000036;
constexpr int kFirstThumbnailName = 2000004;  // "Small", "Normal", "Large"

using ColorField = PreferenceAccessors<CtvColor, const CtvColor&>;
using FlagField = PreferenceAccessors<bool, bool>;
using IntField = PreferenceAccessors<int32_t, int32_t>;
using RealField = PreferenceAccessors<double, double>;
using TextField = PreferenceAccessors<CtvString, const CtvString&>;

// A row ties a control id to a getter and setter pair of the record. GetValue and Store both look
// rows up, so a new plain value needs only a new row.
struct ColorValue {
    int id;
    // Pointers to members, so one row works on any CtvPreferences object; here they are applied to
    // the edit record.
    ColorField field;
};
// An id may stand in one table only. The tables are searched one after the other and the first hit
// wins, so a duplicate further on would not be reached.
constexpr ColorValue kColorValues[] = {
    {2000012, {&CtvPreferences::Get2DBkColor, &CtvPreferences::Set2DBkColor}},
    {2000013, {&CtvPreferences::Get3DBkColor, &CtvPreferences::Set3DBkColor}},
    {2000014, {&CtvPreferences::GetDefaultColor, &CtvPreferences::SetDefaultColor}},
    {2000015, {&CtvPreferences::GetSelectedColor, &CtvPreferences::SetSelectedColor}},
    {2000016, {&CtvPreferences::GetSTInteractiveColor, &CtvPreferences::SetSTInteractiveColor}},
    {2000017, {&CtvPreferences::GetSTSelectedColor, &CtvPreferences::SetSTSelectedColor}},
    {2000018, {&CtvPreferences::GetSTStitchedColor, &CtvPreferences::SetSTStitchedColor}},
    {2000023, {&CtvPreferences::GetMultiAxisColor, &CtvPreferences::SetMultiAxisColor}},
    {2000034, {&CtvPreferences::GetSTGridColor, &CtvPreferences::SetSTGridColor}},
    {2000040, {&CtvPreferences::GetIMActiveHandleColor, &CtvPreferences::SetIMActiveHandleColor}},
    {2000041, {&CtvPreferences::GetIMCameraColor, &CtvPreferences::SetIMCameraColor}},
    {2000042, {&CtvPreferences::GetIMLocatorColor, &CtvPreferences::SetIMLocatorColor}},
    {2000043, {&CtvPreferences::GetIMMarkerColor, &CtvPreferences::SetIMMarkerColor}},
    {2000044, {&CtvPreferences::GetIMGuidingLinesColor, &CtvPreferences::SetIMGuidingLinesColor}},
    {2000045, {&CtvPreferences::GetIMToolColor, &CtvPreferences::SetIMToolColor}},
    {2000046, {&CtvPreferences::GetXAxisColor, &CtvPreferences::SetXAxisColor}},
    {2000047, {&CtvPreferences::GetYAxisColor, &CtvPreferences::SetYAxisColor}},
    {2000048, {&CtvPreferences::GetZAxisColor, &CtvPreferences::SetZAxisColor}},
    {2000049, {&CtvPreferences::GetIMWireframeColor, &CtvPreferences::SetIMWireframeColor}},
    {2000050, {&CtvPreferences::GetIMConstraintColor, &CtvPreferences::SetIMConstraintColor}},
    {2000096, {&CtvPreferences::GetSWHighlightColor, &CtvPreferences::SetSWHighlightColor}},
    {2000097, {&CtvPreferences::GetSWVerticalPolygonColor, &CtvPreferences::SetSWVerticalPolygonColor}},
};

struct FlagValue {
    int id;
    FlagField field;
};
// Flags travel through the request as a byte, 1 or 0, and any byte other than zero is stored as
// true.
constexpr FlagValue kFlagValues[] = {
    {2000026, {&CtvPreferences::GetClearUndoBufferOnSave, &CtvPreferences::SetClearUndoBufferOnSave}},
    {2000030, {&CtvPreferences::GetSTDisplayDistortion, &CtvPreferences::SetSTDisplayDistortion}},
    {2000031, {&CtvPreferences::GetSTMoveAsFrame, &CtvPreferences::SetSTMoveAsFrame}},
    {2000032, {&CtvPreferences::GetSTDisplayGrid, &CtvPreferences::SetSTDisplayGrid}},
    {2000035, {&CtvPreferences::GetSTLookAtAfterStitch, &CtvPreferences::SetSTLookAtAfterStitch}},
    {2000051, {&CtvPreferences::GetIMMagnifierEnable, &CtvPreferences::SetIMMagnifierEnable}},
    {2000060, {&CtvPreferences::GetIMProgressiveCalibration, &CtvPreferences::SetIMProgressiveCalibration}},
    {2000065, {&CtvPreferences::GetIMAntiAliasing, &CtvPreferences::SetIMAntiAliasing}},
    {2000071, {&CtvPreferences::GetIMUnfoldTextureUsed, &CtvPreferences::SetIMUnfoldTextureUsed}},
};

struct RealValue {
    int id;
    RealField field;
};
// Stored as given, without a range test; the two reals that must lie between 0 and 1 are handled
// in the switch of Store instead.
constexpr RealValue kRealValues[] = {
    {2000052, {&CtvPreferences::GetIMHighResidual, &CtvPreferences::SetIMHighResidual}},
    {2000053, {&CtvPreferences::GetIMLowResidual, &CtvPreferences::SetIMLowResidual}},
};

struct TextValue {
    int id;
    TextField field;
};
// The eight annotations, in the order of the annotation kinds.
constexpr TextField kAnnotations[] = {
    {&CtvPreferences::GetAnnotationArtist, &CtvPreferences::SetAnnotationArtist},
    {&CtvPreferences::GetAnnotationAuthor, &CtvPreferences::SetAnnotationAuthor},
    {&CtvPreferences::GetAnnotationCopyright, &CtvPreferences::SetAnnotationCopyright},
    {&CtvPreferences::GetAnnotationCreationDate, &CtvPreferences::SetAnnotationCreationDate},
    {&CtvPreferences::GetAnnotationDescription, &CtvPreferences::SetAnnotationDescription},
    {&CtvPreferences::GetAnnotationFullName, &CtvPreferences::SetAnnotationFullName},
    {&CtvPreferences::GetAnnotationSoftware, &CtvPreferences::SetAnnotationSoftware},
    {&CtvPreferences::GetAnnotationURLLink, &CtvPreferences::SetAnnotationURLLink},
};
// Each annotation can be reached in two ways: by its own id from 2000102 to 2000109, and through
// kAnnotationId for the kind chosen at the moment.
constexpr TextValue kTextValues[] = {
    {2000056, {&CtvPreferences::GetImageEditor, &CtvPreferences::SetImageEditor}},
    {2000057, {&CtvPreferences::GetTmpDir, &CtvPreferences::SetTmpDir}},
    {2000102, kAnnotations[0]},
    {2000103, kAnnotations[1]},
    {2000104, kAnnotations[2]},
    {2000105, kAnnotations[3]},
    {2000106, kAnnotations[4]},
    {2000107, kAnnotations[5]},
    {2000108, kAnnotations[6]},
    {2000109, kAnnotations[7]},
};

// Integers: a number (clamped to low..high), or the position in a list (stored as given).
struct IntValue {
    int id;
    IntField field;
    // Chooses the request's accessors: the IntValue2 pair for a position in a list, the Int pair
    // for a plain number.
    bool listIndex;
    // Store clamps every row, list positions too. The limits INT32_MIN and INT32_MAX make that
    // clamp do nothing, which is how a row keeps the value as given.
    int32_t low;
    int32_t high;
    bool offersRange;  // the range goes to a request that asks for it
    bool readOnly;  // the control is shown disabled
    bool refreshOnStore;  // the stored value is announced at once, clamping made visible
};
// As an example, 2000073 runs from 0 to 359, so an entry of 400 is stored as 359. Values out of
// range are corrected in this table, whereas the ones with a label of their own are refused.
constexpr IntValue kIntValues[] = {
    {2000024, {&CtvPreferences::GetObjectTransparency, &CtvPreferences::SetObjectTransparency}, false, 0, 100, true,
     false, false},
    {2000025, {&CtvPreferences::GetCacheSize, &CtvPreferences::SetCacheSize}, false, 0, 100, true, false, false},
    {2000037, {&CtvPreferences::GetSTPreviewModeCylinder, &CtvPreferences::SetSTPreviewModeCylinder}, true, INT32_MIN,
     INT32_MAX, false, false, false},
    {2000039, {&CtvPreferences::GetSTPreviewModeSphere, &CtvPreferences::SetSTPreviewModeSphere}, true, INT32_MIN,
     INT32_MAX, false, true, false},
    {2000054, {&CtvPreferences::GetIMMagnifierSize, &CtvPreferences::SetIMMagnifierSize}, false, INT32_MIN, INT32_MAX,
     false, false, false},
    {2000055, {&CtvPreferences::GetIMMagnifierZoom, &CtvPreferences::SetIMMagnifierZoom}, false, INT32_MIN, INT32_MAX,
     false, false, false},
    {2000058, {&CtvPreferences::GetIMUpAxis, &CtvPreferences::SetIMUpAxis}, true, INT32_MIN, INT32_MAX, false, false,
     false},
    {2000063, {&CtvPreferences::GetBkgTextureSize, &CtvPreferences::SetBkgTextureSize}, true, INT32_MIN, INT32_MAX,
     false, false, false},
    {2000066, {&CtvPreferences::GetIMMeasurementUnits, &CtvPreferences::SetIMMeasurementUnits}, true, INT32_MIN,
     INT32_MAX, false, false, false},
    {2000068, {&CtvPreferences::GetIMMeasurementNbDecimals, &CtvPreferences::SetIMMeasurementNbDecimals}, true,
     INT32_MIN, INT32_MAX, false, false, false},
    {2000070, {&CtvPreferences::GetIMMaxTextureExtractSize, &CtvPreferences::SetIMMaxTextureExtractSize}, false, 16,
     INT32_MAX, false, false, true},
    {2000072, {&CtvPreferences::GetIMDegreesPerTexture, &CtvPreferences::SetIMDegreesPerTexture}, false, 0, 180, false,
     false, true},
    {2000073, {&CtvPreferences::GetIMEdgeAngle, &CtvPreferences::SetIMEdgeAngle}, false, 0, 359, false, false, true},
    {2000074, {&CtvPreferences::GetIMSnappingTolerance, &CtvPreferences::SetIMSnappingTolerance}, false, 0, 10, false,
     false, true},
};

// Looks through the rows one by one, so their order does not matter. The pointer leads into the
// constant table and stays valid; null means that the id is not in this table.
template <class Row, size_t count>
const Row* Find(const Row (&rows)[count], int id)
{
    const Row* found = std::find_if(rows, rows + count, [id](const Row& row) { return row.id == id; });
    return found == rows + count ? nullptr : found;
}

CtvColor ColorOf(const uint8_t* bytes) { return CtvColor(bytes[2], bytes[1], bytes[0]); }  // blue, green, red

// The mirror of ColorOf, so both must keep the same byte order: pure red (255, 0, 0) goes out as
// 0, 0, 255 and comes back as red.
void PutColor(CtvDataControl& request, const CtvColor& color)
{
    const uint8_t bytes[3] = {color.b, color.g, color.r};
    request.SetColor(bytes);
}

void PutFlag(CtvDataControl& request, bool flag) { request.SetByte(flag ? 1 : 0); }

bool FlagOf(const CtvDataControl& request) { return request.GetByte() != 0; }

CtvString PreferencesKernelText(int id) { return FormatCatalogueMessage(id); }

// Sizes offered as powers of two from 2^first on: the position of a size in that list.
int32_t PowerIndex(int32_t size, int first)
{
    // Rounds down to a power of two. With first at 7, a size of 1024 passes 256, 512 and 1024 and
    // gives 3, while 300 passes only 256 and gives 1. Sizes below the second step give 0. The
    // shift is done in 64 bits because the exponent can reach 31, too much for an int32_t.
    int32_t index = 0;
    while (index < 24 && (int64_t{1} << (first + index + 1)) <= size)
        ++index;
    return index;
}

// The object texture sizes offered, and the sizes older files kept in their place.
constexpr int32_t kObjectTextureSizes[] = {25, 50, 100, 200};
// Pairs with the array above by position, so 1024 stands for 50. Both arrays must keep the same
// length and order.
constexpr int32_t kOldObjectTextureSizes[] = {512, 1024, 2048, 4096};

// Accepts a size from either array: 100 and 2048 both give position 2. Any other size is shown as
// the first entry.
int32_t ObjectTextureIndex(int32_t size)
{
    for (int32_t i = 0; i < 4; ++i)
        if (size == kObjectTextureSizes[i] || size == kOldObjectTextureSizes[i])
            return i;
    return 0;
}

// The scene preferences by the item numbers of CtvSgPrefsChangeNotifier.
const char* const kSceneItems[] = {
    kKeyIMActiveHandleColor,    kKeyIMCameraColor,          kKeyIMLocatorColor,
    kKeyIMMarkerColor,          kKeyIMGuidingLinesColor,    kKeyIMToolColor,
    kKeyTVXAxisColor,           kKeyTVYAxisColor,           kKeyTVZAxisColor,
    kKeyIMWireframeColor,       kKeyTVMultiAxisColor,       kKeyIMConstraintColor,
    kKeyIMMagnifierEnable,      kKeyIMMagnifierSize,        kKeyIMMagnifierZoom,
    kKeyIMHighResidual,         kKeyIMLowResidual,          kKeyTVImageEditor,
    kKeyTVTmpDir,               kKeyIMUpAxis,               kKeyIMProgressiveCalibration,
    kKeyTVManipSize,            kKeyTVManipLineWidth,       kKeyTVBkgTextureSize,
    kKeyIMAntiAliasing,         kKeyIMMaxTextureExtractSize, kKeyIMUnfoldTextureUsed,
    kKeyIMDegreesPerTexture,    kKeyIMEdgeAngle,            kKeyIMSnappingTolerance,
    kKeyIMMeasurementUnits,     kKeyIMMeasurementNbDecimals,
};
// The position in the array is the item number that gets published, so entries must not be
// reordered. This check catches a changed count, not a changed order.
static_assert(std::size(kSceneItems) == 32);

// The values a file switch that keeps the current page puts back, by page.
const char* const kStitchingPageKeys[] = {
    kKeyTVThumbnailSize, kKeyST3DTextureSize,   kKeySTBorderSize,   kKeySTBlending,     kKeySTEqualization,
    kKeySTDisplayDistortion, kKeySTMoveAsFrame, kKeySTDisplayGrid,  kKeySTGridStep,     kKeySTInteractiveColor,
    kKeySTGridColor,     kKeySTSelectedColor,   kKeySTStitchedColor,
};
// Thirty of the thirty-two scene preferences. The guiding lines colour and the multi-axis colour
// are not listed, so the new file decides them even when this page is kept.
const char* const kImPageKeys[] = {
    kKeyIMActiveHandleColor, kKeyIMCameraColor,         kKeyIMLocatorColor,          kKeyIMMarkerColor,
    kKeyIMToolColor,         kKeyTVXAxisColor,          kKeyTVYAxisColor,            kKeyTVZAxisColor,
    kKeyIMWireframeColor,    kKeyIMConstraintColor,     kKeyIMMagnifierEnable,       kKeyIMMagnifierSize,
    kKeyIMMagnifierZoom,     kKeyIMHighResidual,        kKeyIMLowResidual,           kKeyTVImageEditor,
    kKeyTVTmpDir,            kKeyIMUpAxis,              kKeyIMProgressiveCalibration, kKeyTVManipSize,
    kKeyTVManipLineWidth,    kKeyTVBkgTextureSize,      kKeyIMAntiAliasing,          kKeyIMMaxTextureExtractSize,
    kKeyIMUnfoldTextureUsed, kKeyIMDegreesPerTexture,   kKeyIMEdgeAngle,             kKeyIMSnappingTolerance,
    kKeyIMMeasurementUnits,  kKeyIMMeasurementNbDecimals,
};
const char* const kSwPageKeys[] = {kKeySWObjectTextureSize, kKeySWHighlightColor, kKeySWVerticalPolygonColor};

// Items 32, 33 and 35 to 37 name nothing of this kernel; a file switch sends them with the others.
constexpr int kFileSwitchItems[] = {32, 33, 35, 36, 37};

// Copies the named fields only and leaves the rest of the target alone. A name that the key table
// does not know is skipped.
template <size_t count>
void CopyPreferences(const char* const (&keys)[count], const CtvPreferences& from, CtvPreferences& to)
{
    for (const char* key : keys)
        if (const PreferenceKey* entry = FindPreferenceKey(key))
            CopyPreference(*entry, from, to);
}

}  // namespace

// The block starts at the defaults, so no reset command is enabled before a format group is loaded
// or changed. The initialisers fill the block in the order of its fields and have to follow any
// reordering there.
CtvPreferencesKernel::CtvPreferencesKernel()
    : m_block{CtvPreferences::GetDefaultJPEGQuality(),    CtvPreferences::GetDefaultJPEGOptimize(),
              CtvPreferences::GetDefaultJPEGProgressive(), CtvPreferences::GetDefaultJPEGSmoothing(),
              CtvPreferences::GetDefaultPNGCompression(), CtvPreferences::GetDefaultPNGInterlace(),
              CtvPreferences::GetDefaultTGACompression(), CtvPreferences::GetDefaultTIFFCompression(),
              CtvPreferences::GetDefaultSW3DQuality(),    CtvPreferences::GetDefaultSW3DGeometryQuality()}
{
}

CtvPreferencesKernel::~CtvPreferencesKernel() = default;

// Groups 2000001 to 2000006, values 2000009 to 2000110, commands 2000113 to 2000117.
void CtvPreferencesKernel::DeclareIds() { CtvSubKernel::DeclareIds(2000000, 2000007, 2000008, 2000111, 2000112, 2000118); }

// Answers from the edit record and the format block, so a control shows changes that are not
// applied yet. The plain tables are asked first, then the format block, and the switch handles
// what is left.
void CtvPreferencesKernel::GetValue(CtvDataControl* control)
{
    CtvDataControl& request = *control;
    const int id = request.GetData();
    if (const ColorValue* row = Find(kColorValues, id)) {
        PutColor(request, (m_edit.*row->field.get)());
    } else if (const FlagValue* row = Find(kFlagValues, id)) {
        PutFlag(request, (m_edit.*row->field.get)());
    } else if (const RealValue* row = Find(kRealValues, id)) {
        request.SetDouble((m_edit.*row->field.get)());
    } else if (const TextValue* row = Find(kTextValues, id)) {
        request.SetString((m_edit.*row->field.get)());
    } else if (const IntValue* row = Find(kIntValues, id)) {
        const int32_t value = (m_edit.*row->field.get)();
        if (row->listIndex)
            request.SetIntValue2(value);
        else
            request.SetInt(value);
        // The range is sent only to a request that signals through its state bits that it wants
        // one.
        if (row->offersRange && request.HasStateBit5Or6())
            request.SetRange(row->low, row->high);
        if (row->readOnly)
            request.SetEnabled(false);
    } else if (GetFormatValue(request)) {
    } else {
        // Reached only by ids that neither the tables nor the format block know.
        switch (id) {
        case kFilePathId:
            request.SetString(m_filePath);
            // The path is for display: Store has no case for it, and it changes through
            // SetPreferencesFile and Rename.
            request.SetEnabled(false);
            break;
        case kFileModeId:
            // Enabled first, so that the single choice tested below can be switched off again.
            request.SetEnabled(true);
            request.SetListSelection(m_fileMode);
            // Keeping the current page's values means nothing while no page is current.
            if (request.GetDataBuffer() == kLoadKeepingPage && m_currentPage == kNoPage)
                request.SetEnabled(false);
            break;
        // The 7 stands for 2^7 = 128, the first size of the items below; a size of 512 selects
        // position 2.
        case k3DTextureSizeId: request.SetIntValue2(PowerIndex(m_edit.GetST3DTextureSize(), 7)); break;
        case k3DTextureSizeItemsId:
            for (int i = 0; i < 4; ++i)
                request.AddItem(i, 128 << i);
            break;
        // The 6 stands for 2^6 = 64, so 64, 128 and 256 select positions 0, 1 and 2, the three
        // names below.
        case kThumbnailSizeId: request.SetIntValue2(PowerIndex(m_edit.GetThumbnailSize(), 6)); break;
        case kThumbnailSizeItemsId:
            for (int i = 0; i < 3; ++i)
                request.AddItem(i, PreferencesKernelText(kFirstThumbnailName + i));
            break;
        case kBlendingId: request.SetDouble(m_edit.GetSTBlending()); break;
        case kBorderSizeId: request.SetInt(m_edit.GetSTBorderSize()); break;
        case kEqualizationId: request.SetDouble(m_edit.GetSTEqualization()); break;
        case kGridStepId: request.SetInt(m_edit.GetSTGridStep()); break;
        case kCylinderPreviewItemsId:
            request.AddItem(0, PreferencesKernelText(kFlat));
            request.AddItem(1, PreferencesKernelText(kOnCylinder));
            break;
        case kSpherePreviewItemsId:
            request.AddItem(0, PreferencesKernelText(kFlat));
            request.AddItem(1, PreferencesKernelText(kOnSphere));
            break;
        case kUpAxisItemsId:
            request.AddItem(0, "X");
            request.AddItem(1, "Y");
            request.AddItem(2, "Z");
            break;
        case kManipLineWidthId: request.SetIntValue2(m_edit.GetManipLineWidth()); break;
        case kManipSizeId: request.SetIntValue2(m_edit.GetManipSize()); break;
        // Five entries, 256 to 4096. The record holds the position, not the size: 2000063 is a
        // list value in kIntValues.
        case kBkgTextureSizeItemsId:
            for (int i = 0; i < 5; ++i)
                request.AddItem(i, 256 << i);
            break;
        case kUnitsItemsId: {
            // The record holds the position in this array, so the order must not change: a stored
            // 5 means feet.
            const char* const units[] = {"mm", "cm", "m", "km", "inches", "feet", "miles"};
            for (int i = 0; i < 7; ++i)
                request.AddItem(i, units[i]);
            break;
        }
        // Position and content are equal in this list, so the stored position is itself the number
        // of decimals.
        case kDecimalsItemsId:
            for (int i = 0; i <= 5; ++i)
                request.AddItem(i, i);
            break;
        case kObjectTextureSizeId: request.SetIntValue2(ObjectTextureIndex(m_edit.GetSWObjectTextureSize())); break;
        case kObjectTextureSizeItemsId:
            for (int i = 0; i < 4; ++i)
                request.AddItem(i, PreferencesKernelText(kFirstObjectTextureName + i));
            break;
        case kAnnotationKindId: request.SetIntValue2(m_annotationKind); break;
        case kAnnotationKindItemsId:
            for (int i = 0; i < 8; ++i)
                request.AddItem(i, PreferencesKernelText(kFirstAnnotationName + i));
            break;
        case kAnnotationId: {
            // The index needs no test here, because Store accepts only kinds that exist and
            // BeginGroup sets the first one.
            const TextField& annotation = kAnnotations[m_annotationKind];
            request.SetString((m_edit.*annotation.get)());
            break;
        }
        default: break;  // ids without content
        }
    }
}

// Stores the value and then refreshes the control, even when nothing was stored, so an entry that
// was not taken gives way to the kept value. Only a value refused at once is left without a
// refresh.
void CtvPreferencesKernel::SetValue(CtvDataControl* control)
{
    const int id = control->GetData();
    const Outcome outcome = Store(*control);
    if (outcome == Outcome::kRefusedAtOnce)
        return;
    // A changed format value can move its format to or from the defaults, so the reset commands
    // are evaluated again. A refused number changed nothing and skips this.
    if (id >= kFirstFormatPageId && id <= kLastFormatPageId && outcome != Outcome::kRefused)
        for (int command = kResetJPEG; command <= kResetSW3D; ++command)
            NotifyCommand(command);
    NotifyValue(id);
}

// Writes into the edit record or the format block; the live record stays as it is until ApplyGroup
// or CommitEdit. The outcome tells SetValue which refreshes are due.
CtvPreferencesKernel::Outcome CtvPreferencesKernel::Store(CtvDataControl& request)
{
    const int id = request.GetData();
    if (const ColorValue* row = Find(kColorValues, id)) {
        (m_edit.*row->field.set)(ColorOf(request.GetColor()));
        return Outcome::kStored;
    }
    if (const FlagValue* row = Find(kFlagValues, id)) {
        (m_edit.*row->field.set)(FlagOf(request));
        return Outcome::kStored;
    }
    if (const RealValue* row = Find(kRealValues, id)) {
        (m_edit.*row->field.set)(request.GetDouble());
        return Outcome::kStored;
    }
    if (const TextValue* row = Find(kTextValues, id)) {
        (m_edit.*row->field.set)(request.GetString());
        return Outcome::kStored;
    }
    if (const IntValue* row = Find(kIntValues, id)) {
        // The clamp below turns a transparency of 150 into 100 and one of -5 into 0. List
        // positions pass through it unchanged because their limits span the whole integer range.
        const int32_t value = row->listIndex ? request.GetIntValue2() : request.GetInt();
        (m_edit.*row->field.set)(std::clamp(value, row->low, row->high));
        // Announced for rows whose limits may have changed the entry, so the control shows the
        // stored number instead of the typed one.
        if (row->refreshOnStore)
            NotifyValue(id);
        return Outcome::kStored;
    }
    if (id >= kJPEGQualityId && id <= kSW3DGeometryQualityId)
        return StoreFormatValue(request);

    switch (id) {
    case kFileModeId:
        // The mode is read with the same accessor that GetValue uses to recognise a choice. It
        // takes effect at the next SetPreferencesFile call that names no mode.
        m_fileMode = request.GetDataBuffer();
        NotifyValue(id);
        return Outcome::kStored;
    case k3DTextureSizeId:
    case kThumbnailSizeId: {
        // Only the sizes offered: 128 to 1024 for the 3D textures, 64 to 256 for the thumbnails.
        const int32_t index = request.GetIntValue2();
        const bool is3D = id == k3DTextureSizeId;
        // Tested before the shifts, so a negative position cannot reach them. Position 3 gives 128
        // << 3 = 1024 for the 3D textures and is already too high for the thumbnails.
        if (index < 0 || index > (is3D ? 3 : 2))
            return Outcome::kNothingStored;
        if (is3D)
            m_edit.SetST3DTextureSize(128 << index);
        else
            m_edit.SetThumbnailSize(64 << index);
        return Outcome::kStored;
    }
    case kBlendingId:
    case kEqualizationId: {
        const double value = request.GetDouble();
        // Written as a negated test so that NaN is refused too: its comparisons are false, and
        // value < 0 || value > 1 would let it through.
        if (!(value >= 0 && value <= 1)) {
            RefuseReal(request, PreferencesKernelText(id == kBlendingId ? kBlendingLabel : kEqualizationLabel));
            return Outcome::kRefusedAtOnce;
        }
        if (id == kBlendingId)
            m_edit.SetSTBlending(value);
        else
            m_edit.SetSTEqualization(value);
        return Outcome::kStored;
    }
    case kBorderSizeId: {
        const int32_t value = request.GetInt();
        // Refused rather than clamped: 101 leaves the old border in place and publishes a message
        // with the label and the limits.
        if (value < 0 || value > 100) {
            Refuse(request, 0, 100, PreferencesKernelText(kBorderLabel));
            return Outcome::kRefusedAtOnce;
        }
        m_edit.SetSTBorderSize(value);
        return Outcome::kStored;
    }
    case kGridStepId: {
        const int32_t value = request.GetInt();
        // There is no upper limit, hence a message of the "at least" kind instead of the shared
        // Refuse.
        if (value < 1) {
            CtvDataRejectedNotifier refusal(request);
            refusal.SetMustBeIntegerAtLeast(PreferencesKernelText(kGridStepLabel), 1);
            Publish(refusal);
            return Outcome::kRefusedAtOnce;
        }
        m_edit.SetSTGridStep(value);
        return Outcome::kStored;
    }
    // This value and the manipulator size are read through GetDataBuffer, although GetValue sends
    // them with SetIntValue2.
    case kManipLineWidthId:
        m_edit.SetManipLineWidth(request.GetDataBuffer());
        return Outcome::kStored;
    case kManipSizeId:
        m_edit.SetManipSize(request.GetDataBuffer());
        return Outcome::kStored;
    case kObjectTextureSizeId: {
        const int32_t index = request.GetIntValue2();
        // The record holds the size, not the position: 2 is stored as 100. A position outside the
        // list stores 0, which GetValue then shows as the first entry.
        m_edit.SetSWObjectTextureSize(index >= 0 && index < 4 ? kObjectTextureSizes[index] : 0);
        return Outcome::kStored;
    }
    case kAnnotationKindId: {
        // Only the eight annotations there are.
        const int32_t kind = request.GetIntValue2();
        // This test guards the array index used for kAnnotationId, both here and in GetValue.
        if (kind < 0 || kind >= static_cast<int32_t>(std::size(kAnnotations)))
            return Outcome::kNothingStored;
        m_annotationKind = kind;
        // The text control shows the annotation of the chosen kind, so a new kind changes its
        // content although no text was edited.
        NotifyValue(kAnnotationId);
        return Outcome::kStored;
    }
    case kAnnotationId: {
        // The text goes to the annotation of the kind chosen last; setting the kind and then the
        // text is therefore the required order.
        const TextField& annotation = kAnnotations[m_annotationKind];
        (m_edit.*annotation.set)(request.GetString());
        return Outcome::kStored;
    }
    default: return Outcome::kNothingStored;  // the file path, the lists' items, ids without content
    }
}

// Returns true when the id belongs to the format block and the request has been filled, false to
// let GetValue go on to its switch.
bool CtvPreferencesKernel::GetFormatValue(CtvDataControl& request) const
{
    // Numbers of this block start at 0, so only the upper limit is passed; as in the integer
    // table, the range is sent on demand.
    auto number = [&](int32_t value, int32_t high) {
        request.SetInt(value);
        if (request.HasStateBit5Or6())
            request.SetRange(0, high);
    };
    switch (request.GetData()) {
    case kJPEGQualityId: number(m_block.jpegQuality, 100); return true;
    case kJPEGOptimizeId: PutFlag(request, m_block.jpegOptimize); return true;
    case kJPEGProgressiveId: PutFlag(request, m_block.jpegProgressive); return true;
    case kJPEGSmoothingId: number(m_block.jpegSmoothing, 100); return true;
    case kPNGCompressionId: number(m_block.pngCompression, 9); return true;
    case kPNGInterlaceId: PutFlag(request, m_block.pngInterlace); return true;
    case kTGACompressionId: PutFlag(request, m_block.tgaCompression); return true;
    case kTIFFCompressionId: request.SetIntValue2(m_block.tiffCompression); return true;
    case kSW3DQualityId: number(m_block.sw3DQuality, 100); return true;
    case kSW3DGeometryQualityId: number(m_block.sw3DGeometryQuality, 100); return true;
    default: return false;
    }
}

// Reports a bad number as kRefused and not as kRefusedAtOnce, so SetValue still refreshes the
// control and brings the kept number back.
CtvPreferencesKernel::Outcome CtvPreferencesKernel::StoreFormatValue(CtvDataControl& request)
{
    // A number of 0 to high, or a refusal that names it.
    auto number = [&](int32_t& field, int32_t high, const CtvString& label) {
        const int32_t value = request.GetInt();
        // A compression of 10 for PNG is refused against the limit 9 and the field keeps its old
        // value, since the assignment comes after the test.
        if (value < 0 || value > high) {
            Refuse(request, 0, high, label);
            return Outcome::kRefused;
        }
        field = value;
        return Outcome::kStored;
    };
    auto flag = [&](bool& field) {
        field = FlagOf(request);
        return Outcome::kStored;
    };
    switch (request.GetData()) {
    case kJPEGQualityId: return number(m_block.jpegQuality, 100, PreferencesKernelText(kJPEGQualityLabel));
    case kJPEGOptimizeId: return flag(m_block.jpegOptimize);
    case kJPEGProgressiveId: return flag(m_block.jpegProgressive);
    case kJPEGSmoothingId: return number(m_block.jpegSmoothing, 100, PreferencesKernelText(kJPEGSmoothingLabel));
    case kPNGCompressionId: return number(m_block.pngCompression, 9, PreferencesKernelText(kPNGCompressionLabel));
    case kPNGInterlaceId: return flag(m_block.pngInterlace);
    case kTGACompressionId: return flag(m_block.tgaCompression);
    case kTIFFCompressionId:
        // A list choice is clamped where a typed number would be refused: 5 becomes 2, the last of
        // the three named compressions.
        m_block.tiffCompression = std::clamp(request.GetDataBuffer(), 0, 2);
        return Outcome::kStored;
    case kSW3DQualityId: return number(m_block.sw3DQuality, 100, CtvString("SW3D Textures Compression Factor"));
    case kSW3DGeometryQualityId:
        return number(m_block.sw3DGeometryQuality, 100, CtvString("SW3D Geometry Compression Factor"));
    default: return Outcome::kNothingStored;
    }
}

// Only publishes the message. Keeping the old value and choosing the outcome is left to the
// caller.
void CtvPreferencesKernel::Refuse(const CtvDataControl& request, int low, int high, const CtvString& label)
{
    CtvDataRejectedNotifier refusal(request);
    refusal.SetMustBeIntegerBetween(label, low, high);
    Publish(refusal);
}

// The limits are fixed at 0 and 1, the range Store tests for blending and equalization, its two
// callers.
void CtvPreferencesKernel::RefuseReal(const CtvDataControl& request, const CtvString& label)
{
    CtvDataRejectedNotifier refusal(request);
    refusal.SetMustBeBetween(label, 0.0, 1.0);
    Publish(refusal);
}

// Compares the working block, not the live record, with the defaults, so a reset becomes available
// while an edit is still pending. One differing field of a format is enough.
bool CtvPreferencesKernel::IsResetEnabled(int command) const
{
    switch (command) {
    case kResetJPEG:
        return m_block.jpegQuality != CtvPreferences::GetDefaultJPEGQuality() ||
               m_block.jpegOptimize != CtvPreferences::GetDefaultJPEGOptimize() ||
               m_block.jpegProgressive != CtvPreferences::GetDefaultJPEGProgressive() ||
               m_block.jpegSmoothing != CtvPreferences::GetDefaultJPEGSmoothing();
    case kResetPNG:
        return m_block.pngCompression != CtvPreferences::GetDefaultPNGCompression() ||
               m_block.pngInterlace != CtvPreferences::GetDefaultPNGInterlace();
    case kResetTGA: return m_block.tgaCompression != CtvPreferences::GetDefaultTGACompression();
    case kResetTIFF: return m_block.tiffCompression != CtvPreferences::GetDefaultTIFFCompression();
    case kResetSW3D:
        return m_block.sw3DQuality != CtvPreferences::GetDefaultSW3DQuality() ||
               m_block.sw3DGeometryQuality != CtvPreferences::GetDefaultSW3DGeometryQuality();
    default: return false;
    }
}

void CtvPreferencesKernel::UpdateCommand(CtvDataControl* control)
{
    // Only ever enables. A format already at its defaults leaves the control in the state in which
    // it came.
    if (IsResetEnabled(control->GetData()))
        control->SetEnabled(true);
}

void CtvPreferencesKernel::Execute(CtvDataControl* control)
{
    const int command = control->GetData();
    // The range test keeps other commands away from ResetFormat.
    if (command >= kResetJPEG && command <= kResetSW3D)
        ResetFormat(command);
}

// Puts defaults into the working block only; the live record and the file follow when the format's
// group is applied.
void CtvPreferencesKernel::ResetFormat(int command)
{
    switch (command) {
    case kResetJPEG:
        m_block.jpegQuality = CtvPreferences::GetDefaultJPEGQuality();
        m_block.jpegOptimize = CtvPreferences::GetDefaultJPEGOptimize();
        m_block.jpegProgressive = CtvPreferences::GetDefaultJPEGProgressive();
        m_block.jpegSmoothing = CtvPreferences::GetDefaultJPEGSmoothing();
        // Every field is set before the first refresh, so a control that reads the block during
        // the loop does not meet a half-reset format.
        for (int id : {kJPEGQualityId, kJPEGOptimizeId, kJPEGProgressiveId, kJPEGSmoothingId})
            NotifyValue(id);
        break;
    case kResetPNG:
        m_block.pngCompression = CtvPreferences::GetDefaultPNGCompression();
        m_block.pngInterlace = CtvPreferences::GetDefaultPNGInterlace();
        NotifyValue(kPNGCompressionId);
        NotifyValue(kPNGInterlaceId);
        break;
    case kResetTGA:
        m_block.tgaCompression = CtvPreferences::GetDefaultTGACompression();
        NotifyValue(kTGACompressionId);
        break;
    case kResetTIFF:
        m_block.tiffCompression = CtvPreferences::GetDefaultTIFFCompression();
        NotifyValue(kTIFFCompressionId);
        break;
    case kResetSW3D:
        m_block.sw3DQuality = CtvPreferences::GetDefaultSW3DQuality();
        m_block.sw3DGeometryQuality = CtvPreferences::GetDefaultSW3DGeometryQuality();
        NotifyValue(kSW3DQualityId);
        NotifyValue(kSW3DGeometryQualityId);
        break;
    // Returns instead of breaking, so an unknown command is not refreshed below.
    default: return;
    }
    // Comes after the fields are back at their defaults, so that IsResetEnabled now answers false
    // for this command.
    NotifyCommand(command);
}

// Loads the working values of one group from the live record. It has to run before the group's
// controls are read, and calling it again drops edits that were not applied.
void CtvPreferencesKernel::BeginGroup(int groupId)
{
    switch (groupId) {
    case kAllPreferencesGroup:
        m_edit = m_live;
        // Every new edit starts with the first annotation kind.
        m_annotationKind = 0;
        break;
    case kJPEGGroup:
        // The format groups take just their own fields, so loading one does not disturb pending
        // edits of another.
        m_block.jpegQuality = m_live.GetJPEGQuality();
        m_block.jpegOptimize = m_live.GetJPEGOptimize();
        m_block.jpegProgressive = m_live.GetJPEGProgressive();
        m_block.jpegSmoothing = m_live.GetJPEGSmoothing();
        break;
    case kPNGGroup:
        m_block.pngCompression = m_live.GetPNGCompression();
        m_block.pngInterlace = m_live.GetPNGInterlace();
        break;
    case kTGAGroup: m_block.tgaCompression = m_live.GetTGACompression(); break;
    case kTIFFGroup: m_block.tiffCompression = m_live.GetTIFFCompression(); break;
    case kSW3DGroup:
        m_block.sw3DQuality = m_live.GetSW3DQuality();
        m_block.sw3DGeometryQuality = m_live.GetSW3DGeometryQuality();
        break;
    default: break;
    }
}

// Takes over the working values of one group and then saves. The general group also publishes what
// changed; the format groups publish nothing themselves, since their values are read when a saver
// is configured or a description is built.
void CtvPreferencesKernel::ApplyGroup(int groupId)
{
    switch (groupId) {
    case kAllPreferencesGroup: {
        // What changed is told by comparing the two records before the edit record is taken over.
        const bool texture3D = m_edit.GetST3DTextureSize() != m_live.GetST3DTextureSize() ||
                               m_edit.GetSTEqualization() != m_live.GetSTEqualization();
        const bool texture2D = m_edit.GetThumbnailSize() != m_live.GetThumbnailSize();
        // The cache budget is set only when the percentage differs, and before the takeover, while
        // there is still a difference to see.
        if (m_edit.GetCacheSize() != m_live.GetCacheSize())
            CtvCacheManager::GetInstance().SetBudgetPercent(m_edit.GetCacheSize());
        CtvSgPrefsChangeNotifier scene;
        // The loop index is the item number, so a changed camera colour, second in the array, is
        // published as item 1.
        for (int item = 0; item < static_cast<int>(std::size(kSceneItems)); ++item)
            if (const PreferenceKey* key = FindPreferenceKey(kSceneItems[item]);
                key && !IsSamePreference(*key, m_edit, m_live))
                scene.AddItem(item);
        const bool transparency = m_edit.GetObjectTransparency() != m_live.GetObjectTransparency();
        const bool objectTexture = m_edit.GetSWObjectTextureSize() != m_live.GetSWObjectTextureSize();
        // Has to stand between the comparisons above and the notifications below: earlier, the two
        // records would be equal and nothing would count as changed; later, listeners that read
        // the live record would find the old values.
        m_live = m_edit;

        // Left out when no scene preference differs, so listeners do not get an empty list.
        if (!scene.GetItems().empty())
            Publish(scene);
        if (texture3D)
            Publish(Ctv3DTexturePrefsChangeNotifier());
        if (texture2D)
            Publish(Ctv2DTexturePrefsChangeNotifier());
        if (objectTexture)
            Publish(CtvObjectTexturePrefsChangeNotifier());
        if (transparency)
            Publish(CtvObjectTransparencyPrefsChangeNotifier());
        // These two go out on every apply of this group, whether or not something differs.
        Publish(Ctv2DPrefsChangeNotifier());
        Publish(Ctv3DPrefsChangeNotifier());
        break;
    }
    case kJPEGGroup:
        m_live.SetJPEGQuality(m_block.jpegQuality);
        m_live.SetJPEGOptimize(m_block.jpegOptimize);
        m_live.SetJPEGProgressive(m_block.jpegProgressive);
        m_live.SetJPEGSmoothing(m_block.jpegSmoothing);
        break;
    case kPNGGroup:
        m_live.SetPNGCompression(m_block.pngCompression);
        m_live.SetPNGInterlace(m_block.pngInterlace);
        break;
    case kTGAGroup: m_live.SetTGACompression(m_block.tgaCompression); break;
    case kTIFFGroup: m_live.SetTIFFCompression(m_block.tiffCompression); break;
    case kSW3DGroup:
        m_live.SetSW3DQuality(m_block.sw3DQuality);
        m_live.SetSW3DGeometryQuality(m_block.sw3DGeometryQuality);
        break;
    default: break;
    }
    // Comes last, so the file receives the values just taken over.
    Save();
}

// Uses the mode chosen last through the file mode control.
void CtvPreferencesKernel::SetPreferencesFile(const CtvString& path) { SetPreferencesFile(path, m_fileMode); }

// Switches to another file, or gives the current preferences a new one. A switch replaces the live
// record in the order defaults, file, kept page, and only then reloads the edit record and tells
// the listeners.
void CtvPreferencesKernel::SetPreferencesFile(const CtvString& path, int mode)
{
    // Handled before the comparison of paths, so renaming to the current path still writes the
    // file. The live values stay as they are.
    if (mode == kRenameFile) {
        Rename(path);
        return;
    }
    // Naming the file already in use does not load it again, so changes to the live record are not
    // lost.
    if (path == m_filePath)
        return;
    // The old sizes and the old record must be taken before SetDefaults overwrites them. The sizes
    // decide below which texture notifications are due, the record supplies the kept page.
    const int32_t thumbnailSize = m_live.GetThumbnailSize();
    const int32_t texture3DSize = m_live.GetST3DTextureSize();
    const int32_t objectTextureSize = m_live.GetSWObjectTextureSize();
    const CtvPreferences previous = m_live;

    // ReadFile leaves a field alone when its key is missing. Without this step such a field would
    // carry a value over from the previous file.
    m_live.SetDefaults();
    m_filePath = path;
    m_live.ReadFile(path);  // an unreadable file leaves the defaults, unannounced
    // Turns a size of the old kind into its present counterpart, 2048 into 100. None of the new
    // sizes appears among the old ones, so a converted value is not converted again by a later
    // pass.
    for (int i = 0; i < 4; ++i)
        if (m_live.GetSWObjectTextureSize() == kOldObjectTextureSizes[i])
            m_live.SetSWObjectTextureSize(kObjectTextureSizes[i]);
    // Comes after the read, so the kept values win over those of the new file. With no current
    // page the switch copies nothing.
    if (mode == kLoadKeepingPage) {
        switch (m_currentPage) {
        case kStitchingPage: CopyPreferences(kStitchingPageKeys, previous, m_live); break;
        case kImPage: CopyPreferences(kImPageKeys, previous, m_live); break;
        case kSwPage: CopyPreferences(kSwPageKeys, previous, m_live); break;
        default: break;
        }
    }
    // Without this the edit record would still hold the previous file's values, and the next apply
    // would write them into the new file.
    BeginGroup(kAllPreferencesGroup);

    if (HasServer()) {
        NotifyValue(kFilePathId);
        // Refreshes the whole stretch of ids, list items included, without working out which
        // values differ.
        for (int id = 2000012; id <= 2000074; ++id)
            NotifyValue(id);
    }
    // Set without a comparison, after the new percentage is in the live record.
    CtvCacheManager::GetInstance().SetBudgetPercent(m_live.GetCacheSize());

    Publish(CtvPreferencesNameChangedNotifier());
    CtvSgPrefsChangeNotifier scene;
    // Unlike ApplyGroup, a file switch announces all scene items, changed or not.
    for (int item = 0; item < static_cast<int>(std::size(kSceneItems)); ++item)
        scene.AddItem(item);
    for (int item : kFileSwitchItems)
        scene.AddItem(item);
    Publish(scene);
    // Compared after the kept page was copied back: a thumbnail size kept with the stitching page
    // therefore causes no notification.
    if (m_live.GetThumbnailSize() != thumbnailSize)
        Publish(Ctv2DTexturePrefsChangeNotifier());
    if (m_live.GetST3DTextureSize() != texture3DSize)
        Publish(Ctv3DTexturePrefsChangeNotifier());
    if (m_live.GetSWObjectTextureSize() != objectTextureSize)
        Publish(CtvObjectTexturePrefsChangeNotifier());
    Publish(Ctv2DPrefsChangeNotifier());
    Publish(Ctv3DPrefsChangeNotifier());
}

// Writes the live record to the current file. With an empty path there is nothing to write to, and
// it returns without a message.
void CtvPreferencesKernel::Save()
{
    if (m_filePath.IsEmpty() || m_live.WriteFile(m_filePath))
        return;
    // The notifier starts with the path that failed, and publishing it gives a listener the chance
    // to put another one in its place.
    CtvPreferencesSaveImpossibleNotifier failure(m_filePath);
    Publish(failure);
    // Nobody offered another place: trying the same one again would fail again, without end.
    if (failure.GetPath() == m_filePath)
        return;
    // Rename calls Save again, so the two alternate until a write succeeds, the path comes back
    // unchanged or an empty one is given.
    Rename(failure.GetPath());
}

// The path is stored first because Save writes to m_filePath. The refresh comes after it, so when
// Save had to move to yet another place, the control shows the final path.
void CtvPreferencesKernel::Rename(const CtvString& path)
{
    m_filePath = path;
    Save();
    NotifyValue(kFilePathId);
    Publish(CtvPreferencesNameChangedNotifier());
}

// Takes the edit record over without publishing or saving, unlike ApplyGroup; a caller who needs
// either has to see to it.
void CtvPreferencesKernel::CommitEdit() { m_live = m_edit; }

// Finds the format from the saver's real type. A null pointer or a saver of another kind fails
// every cast and is left unchanged.
void CtvPreferencesKernel::ConfigureSaver(CtvImageSaver* saver) const
{
    if (auto* jpeg = dynamic_cast<CtvJPGSaver*>(saver))
        ConfigureJPEGSaver(*jpeg);
    else if (auto* png = dynamic_cast<CtvPNGSaver*>(saver))
        ConfigurePNGSaver(*png);
    else if (auto* tga = dynamic_cast<CtvTGASaver*>(saver))
        ConfigureTGASaver(*tga);
    else if (auto* tiff = dynamic_cast<CtvTIFFSaver*>(saver))
        ConfigureTIFFSaver(*tiff);
}

// The values come from the live record, so a quality typed but not applied does not affect a saved
// image. The other three formats work the same way.
void CtvPreferencesKernel::ConfigureJPEGSaver(CtvJPGSaver& saver) const
{
    saver.quality = m_live.GetJPEGQuality();
    saver.optimize = m_live.GetJPEGOptimize();
    saver.progressive = m_live.GetJPEGProgressive();
    saver.smoothing = m_live.GetJPEGSmoothing();
}

void CtvPreferencesKernel::ConfigurePNGSaver(CtvPNGSaver& saver) const
{
    saver.compression = m_live.GetPNGCompression();
    saver.interlace = m_live.GetPNGInterlace();
}

// The compression flag of this format is passed on as the saver's run-length switch.
void CtvPreferencesKernel::ConfigureTGASaver(CtvTGASaver& saver) const { saver.runLength = m_live.GetTGACompression(); }

void CtvPreferencesKernel::ConfigureTIFFSaver(CtvTIFFSaver& saver) const
{
    saver.compression = m_live.GetTIFFCompression();
}

CtvString CtvPreferencesKernel::GetJPEGDescription() const
{
    // Quality 80 and smoothing 10 give "Quality 80 - Smoothing 10" with the catalogue text noted
    // above; each flag that is set adds a dash and its own text.
    CtvString text = FormatCatalogueMessage(kJPEGDescription, {m_live.GetJPEGQuality(), m_live.GetJPEGSmoothing()});
    if (m_live.GetJPEGOptimize())
        text += CtvString(" - ") + PreferencesKernelText(kOptimized);
    if (m_live.GetJPEGProgressive())
        text += CtvString(" - ") + PreferencesKernelText(kProgressive);
    return text;
}

CtvString CtvPreferencesKernel::GetPNGDescription() const
{
    // A compression of 6 gives "Compression 6", followed by the interlace text only when that flag
    // is set.
    CtvString text = FormatCatalogueMessage(kPNGDescription, {m_live.GetPNGCompression()});
    if (m_live.GetPNGInterlace())
        text += CtvString(" - ") + PreferencesKernelText(kInterlaced);
    return text;
}

CtvString CtvPreferencesKernel::GetTGADescription() const
{
    return PreferencesKernelText(m_live.GetTGACompression() ? kCompressed : kUncompressed);
}

CtvString CtvPreferencesKernel::GetTIFFDescription() const
{
    // A value that names no compression is written uncompressed, and so described.
    const int32_t compression = m_live.GetTIFFCompression();
    // The test keeps the catalogue id within the three names: 1 gives "LZW", while 7 falls back to
    // the first name instead of fetching an unrelated text.
    const int32_t named = compression >= 0 && compression <= 2 ? compression : 0;
    return FormatCatalogueMessage(kTIFFDescription, {PreferencesKernelText(kTIFFNone + named)});
}

CtvString CtvPreferencesKernel::GetSW3DDescription() const
{
    // Only the texture quality is named; the geometry quality does not appear in the text.
    return FormatCatalogueMessage(kSW3DDescription, {m_live.GetSW3DQuality()});
}

// Changes the live record directly, without an edit or a save. Both notifications follow the
// change, so listeners read the new state.
void CtvPreferencesKernel::ToggleDisplayGrid()
{
    m_live.SetSTDisplayGrid(!m_live.GetSTDisplayGrid());
    Publish(Ctv2DPrefsChangeNotifier());
    Publish(Ctv3DPrefsChangeNotifier());
}

// Changes the live record without a notification or a save.
void CtvPreferencesKernel::ToggleLookAtAfterStitch() { m_live.SetSTLookAtAfterStitch(!m_live.GetSTLookAtAfterStitch()); }

// Stores the number as given; the limits of 0 to 100 belong to the control's path through Store.
// Only the 3D notification is published.
void CtvPreferencesKernel::SetObjectTransparency(int32_t transparency)
{
    m_live.SetObjectTransparency(transparency);
    Publish(Ctv3DPrefsChangeNotifier());
}

void CtvPreferencesKernel::SetClearUndoBufferOnSave(bool clear) { m_live.SetClearUndoBufferOnSave(clear); }

// Sets the live annotation only; an edit in progress keeps its own text until BeginGroup loads the
// record again.
void CtvPreferencesKernel::SetSoftwareAnnotation(const CtvString& software) { m_live.SetAnnotationSoftware(software); }

// Values are refreshed through Refresh and commands through RefreshData, so the two helpers are
// not interchangeable.
void CtvPreferencesKernel::NotifyValue(int id) { Refresh(id, kPreferencesKernelAllFlags); }

void CtvPreferencesKernel::NotifyCommand(int id) { RefreshData(id, kPreferencesKernelAllFlags); }

CtvPreferencesKernel& GetPreferencesKernel()
{
    // Created at the first call, with the language guaranteeing a single creation even across
    // threads. It is not deleted, so it can still be used while other static objects are being
    // destroyed at exit.
    static CtvPreferencesKernel* const kernel = new CtvPreferencesKernel();
    return *kernel;
}

// Hands out a reference that can be written to. A change made through it bypasses the
// notifications and the save of ApplyGroup.
CtvPreferences& GetPreferences() { return GetPreferencesKernel().GetPreferences(); }
