/*
 * Keeps the QuickTime toolbox running and lets the pages edit the codec, movie and preview
 * settings of a QuickTime VR export. BeginGroup copies a group from the preferences into a codec
 * slot and a parameter object, GetValue and SetValue work on these copies, and ApplyGroup writes
 * them back. A compressor holds its own settings, which travel to and from the preferences as
 * plain bytes. FillPanoramaWriter reloads both groups and hands the open compressors to the
 * writer, while the slots go on owning them.
 */
#include "CqtPrefsKernel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

#include "CqtPanoramaWriter.h"
#include "CtvPreferences.h"
#include "core/CtvDataControl.h"
#include "image/CtvQTJPEGCompressor.h"
#include "kernel/CatalogueMessage.h"
#include "kernel/CtvDataRejectedNotifier.h"
#include "quicktime/Memory.h"
#include "quicktime/MovieToolbox.h"

namespace {

constexpr int kAllFlags = 31;

constexpr int kQtvrGroup = 9000001;
constexpr int kPreviewGroup = 9000002;

// Values.
constexpr int kCodecChoiceId = 9000005;
constexpr int kCodecItemsId = 9000006;
constexpr int kQualityId = 9000007;
constexpr int kQualityNameId = 9000008;
constexpr int kCodecSettingsId = 9000009;
constexpr int kRenderQualityItemsId = 9000010;
constexpr int kRenderQualityStaticId = 9000011;
constexpr int kRenderQualityMotionId = 9000012;
// The nine angle ids must stay consecutive and in this order, because kind and role are computed
// from the offset: 9000018 has offset 5, so 5 / 3 = 1 means tilt and 5 % 3 = 2 means default.
constexpr int kFirstAngleId = 9000013;  // pan, tilt, field of view: minimum, maximum, default
constexpr int kLastAngleId = 9000021;
constexpr int kFovMinimumId = 9000019;
constexpr int kFovDefaultId = 9000021;
constexpr int kOptimalMinFovId = 9000022;
constexpr int kOptimalDefFovId = 9000023;
constexpr int kFovMinZoomId = 9000024;
constexpr int kFovDefZoomId = 9000025;
constexpr int kWindowWidthId = 9000026;
constexpr int kWindowHeightId = 9000027;
constexpr int kTileColumnsId = 9000028;
constexpr int kTileRowsId = 9000029;
constexpr int kAutoTilingId = 9000030;
constexpr int kAutoTileSizeId = 9000031;
constexpr int kMakePreviewId = 9000033;
constexpr int kPreviewSourceId = 9000034;
constexpr int kPreviewFileId = 9000035;
constexpr int kPreviewFileLabelId = 9000036;
constexpr int kPreviewSizeId = 9000037;
constexpr int kBlurPreviewId = 9000038;
constexpr int kGrayPreviewId = 9000039;
constexpr int kPreviewCodecLabelId = 9000040;
constexpr int kPreviewCodecChoiceId = 9000041;
constexpr int kPreviewQualityId = 9000042;
constexpr int kPreviewQualityNameId = 9000043;
constexpr int kPreviewCodecSettingsId = 9000044;

// Catalogue texts.
constexpr int kDefaultComponent = 9000000;
// Catalogue numbers and value ids are separate series that overlap: 9000008 is kQualityNameId
// above and the first long quality name here.
constexpr int kUnknownCodec = 9000001;
constexpr int kFirstShortQuality = 9000002;  // "Minimum" ... "Lossless"
constexpr int kFirstLongQuality = 9000008;  // "Minimum Quality" ...
constexpr int kNormalRendering = 9000014;
constexpr int kHighRendering = 9000015;
// Nine labels in the same order as the angle ids, so that StoreAngle can compute a label from an
// id.
constexpr int kFirstAngleLabel = 9000016;  // "Minimum Pan Angle" ... "Default FOV Angle"
constexpr int kMinZoomLabel = 9000025;
constexpr int kDefZoomLabel = 9000026;
constexpr int kPreviewWidthLabel = 9000032;

constexpr int32_t kLargestPreview = 1000000;
constexpr OSType kDefaultTypeCodec = FourCharCode("jpeg");  // what a codec type of 0 means
constexpr OSType kDefaultIndexCodec = FourCharCode("cvid");  // what a list index of 0 means

CtvString Text(int id) { return FormatCatalogueMessage(id); }

// The name is a Pascal string: its first byte is the length and the text follows without a
// terminator, as in 12 and then "Photo - JPEG". A zero byte inside that length ends the name
// early; with none, find gives npos and substr keeps it all.
std::string TypeName(const CodecNameSpec& entry)
{
    const std::string name(reinterpret_cast<const char*>(entry.typeName + 1), entry.typeName[0]);
    return name.substr(0, name.find('\0'));
}

// The integer values that must be at least 1, with their labels.
struct CountValue {
    int id;
    int label;
    // The member pointer lets GetValue and Store handle all these values with one loop; a new
    // count needs just a row in the table.
    int32_t CqtParametersQTVR::*field;
};
constexpr CountValue kCountValues[] = {
    {kWindowWidthId, 9000027, &CqtParametersQTVR::windowWidth},
    {kWindowHeightId, 9000028, &CqtParametersQTVR::windowHeight},
    {kTileColumnsId, 9000029, &CqtParametersQTVR::tileColumns},
    {kTileRowsId, 9000030, &CqtParametersQTVR::tileRows},
    {kAutoTileSizeId, 9000031, &CqtParametersQTVR::autoTileSize},
};

// The three angles of each kind, in the order of their ids, and their ranges.
struct AngleKind {
    double CqtParametersQTVR::*values[3];  // minimum, maximum, default
    // Both limits are themselves allowed values.
    double low;
    double high;
};
constexpr AngleKind kAngleKinds[] = {
    {{&CqtParametersQTVR::panMinimum, &CqtParametersQTVR::panMaximum, &CqtParametersQTVR::panDefault}, -180, 180},
    {{&CqtParametersQTVR::tiltMinimum, &CqtParametersQTVR::tiltMaximum, &CqtParametersQTVR::tiltDefault}, -90, 90},
    {{&CqtParametersQTVR::fovMinimum, &CqtParametersQTVR::fovMaximum, &CqtParametersQTVR::fovDefault}, 5, 180},
};

}  // namespace

// The order matters: LoadCodecList reads m_quickTimeAvailable and leaves the list empty while that
// is false, so the toolbox must be started first.
CqtPrefsKernel::CqtPrefsKernel()
{
    // The toolbox compresses JPEG through the program's own encoder.
    QTSetJPEGCompressor(CtvQTJPEGCompress);
    m_quickTimeAvailable = InitializeQTML(0) == noErr;
    LoadCodecList();
}

// Compressors and the list belong to the toolbox, so they are released before it is stopped.
CqtPrefsKernel::~CqtPrefsKernel()
{
    for (CodecSlot* slot : {&m_tileSlot, &m_previewSlot, &m_hotSpotSlot})
        if (slot->instance)
            CloseComponent(slot->instance);
    if (m_codecList)
        DisposeCodecNameList(m_codecList);
    TerminateQTML();
}

void CqtPrefsKernel::Attach(CtvKernel* mainKernel, CtvDataServer* server, CtvSubKernel* preferencesKernel)
{
    // BeginGroup, ApplyGroup and FillPanoramaWriter test this flag before they call
    // GetPreferences. It stays false when no preferences kernel is given or when this kernel is
    // passed as its own.
    m_hasPreferences = preferencesKernel && preferencesKernel != this;
    CtvSubKernel::Attach(mainKernel, server, preferencesKernel);
}

// Groups 9000001 and 9000002, values 9000005 to 9000045, no command.
void CqtPrefsKernel::DeclareIds() { CtvSubKernel::DeclareIds(9000000, 9000003, 9000004, 9000046, 9000047, 9000048); }

// Can be called again at any time to refresh the list; the old one is disposed first so that it
// does not leak. After a failure the pointer is null and GetCodecCount answers 0, which lets the
// loops over the list run without a test of their own.
void CqtPrefsKernel::LoadCodecList()
{
    if (m_codecList) {
        DisposeCodecNameList(m_codecList);
        m_codecList = nullptr;
    }
    if (!m_quickTimeAvailable || GetCodecNameList(&m_codecList, m_showAllCodecs) != noErr)
        m_codecList = nullptr;
}

int CqtPrefsKernel::GetCodecCount() const { return m_codecList ? m_codecList->count : 0; }

// Takes a SlotKind, unlike the bool overload, and the two number the slots differently: kTiles is
// 0, but true means tiles. Passing kTiles to a method with a bool parameter, such as
// GetCodecSettings, would therefore pick the preview slot.
CqtPrefsKernel::CodecSlot* CqtPrefsKernel::SlotOf(int kind)
{
    switch (kind) {
    case kTiles: return &m_tileSlot;
    case kPreview: return &m_previewSlot;
    case kHotSpots: return &m_hotSpotSlot;
    default: return nullptr;
    }
}

// Type and list index are set even if no compressor can be found or opened. The instance is then
// null, which is why the settings methods test it rather than the type.
void CqtPrefsKernel::OpenCompressor(CodecSlot& slot, int32_t type, int32_t listIndex)
{
    slot.type = type;
    slot.listIndex = listIndex;
    // The zeros leave subtype maker and flags open, so the first compressor of this type is taken,
    // whichever list entry named it.
    const ComponentDescription wanted{compressorComponentType, static_cast<OSType>(type), 0, 0, 0};
    slot.component = FindNextComponent(nullptr, &wanted);
    // The instance the slot held before is of no further use.
    if (slot.instance)
        CloseComponent(slot.instance);
    slot.instance = slot.component ? OpenComponent(slot.component) : nullptr;
}

bool CqtPrefsKernel::SelectCodecByType(int kind, int32_t type)
{
    CodecSlot* slot = SlotOf(kind);
    if (!m_quickTimeAvailable || !slot)
        return false;
    // The default needs no search of the list, so it succeeds even when the list is empty.
    if (type == 0) {
        slot->type = static_cast<int32_t>(kDefaultTypeCodec);
        slot->component = nullptr;
        slot->listIndex = 0;
        return true;
    }
    // The first entry with this type wins. Its position is stored plus one, because list index 0
    // is kept for the default codec: a match at i = 0 is stored as 1.
    for (int i = 0; i < GetCodecCount(); ++i)
        if (static_cast<int32_t>(m_codecList->list[i].cType) == type) {
            OpenCompressor(*slot, type, i + 1);
            return true;
        }
    return false;
}

bool CqtPrefsKernel::SelectCodecByIndex(int kind, int32_t index)
{
    CodecSlot* slot = SlotOf(kind);
    if (!m_quickTimeAvailable || !slot)
        return false;
    // This default is another codec than that of SelectCodecByType(kind, 0). Its type goes to the
    // preferences as 'cvid', so a later load looks that type up in the list and, if it is there,
    // shows its entry rather than index 0.
    if (index == 0) {
        slot->type = static_cast<int32_t>(kDefaultIndexCodec);
        slot->component = nullptr;
        slot->listIndex = 0;
        return true;
    }
    // With no list the count is 0 and each index but 0 is refused, so the access below stays
    // within the list.
    if (index < 1 || index > GetCodecCount())
        return false;
    OpenCompressor(*slot, static_cast<int32_t>(m_codecList->list[index - 1].cType), index);
    return true;
}

// Asks the open compressor for its current settings, which may have changed in its own dialog
// since they were loaded. ApplyGroup depends on this to save them.
CqtCodecSettings CqtPrefsKernel::GetCodecSettings(bool tiles)
{
    CqtCodecSettings settings;
    const CodecSlot& slot = SlotOf(tiles);
    if (!m_quickTimeAvailable || !slot.instance)
        return settings;
    // The handle starts empty and the compressor resizes it to fit, so its size is read after the
    // call. The bytes must be passed on before the handle is disposed.
    Handle bytes = NewHandle(0);
    if (bytes && ImageCodecGetSettings(slot.instance, bytes) == noErr)
        settings.Set(reinterpret_cast<const uint8_t*>(*bytes), GetHandleSize(bytes));
    DisposeHandle(bytes);
    return settings;
}

// Answers true when the compressor accepts the bytes. With null data or a size of 0 or less, as
// when no settings are stored, the compressor is not called and keeps what it has.
bool CqtPrefsKernel::SetCodecSettings(bool tiles, int32_t size, const uint8_t* data)
{
    const CodecSlot& slot = SlotOf(tiles);
    if (!m_quickTimeAvailable || !slot.instance || !data || size <= 0)
        return false;
    Handle bytes = NewHandle(size);
    if (!bytes)
        return false;
    std::memcpy(*bytes, data, static_cast<size_t>(size));
    const bool taken = ImageCodecSetSettings(slot.instance, bytes) == noErr;
    DisposeHandle(bytes);
    return taken;
}

// Decides whether the settings button is enabled: the compressor must answer the request and
// return at least one byte.
bool CqtPrefsKernel::HasCodecSettings(bool tiles)
{
    const CodecSlot& slot = SlotOf(tiles);
    // These two types answer no without the compressor being asked.
    if (!m_quickTimeAvailable || !slot.instance || slot.type == static_cast<int32_t>(FourCharCode("WRLE")) ||
        slot.type == static_cast<int32_t>(FourCharCode("SVQ3")))
        return false;
    Handle bytes = NewHandle(0);
    const bool has = bytes && ImageCodecGetSettings(slot.instance, bytes) == noErr && GetHandleSize(bytes) > 0;
    DisposeHandle(bytes);
    return has;
}

// The dialog opens with the current settings, so they are fetched first; if that fails, no dialog
// appears. Nothing reaches the preferences here: ApplyGroup reads the result from the compressor
// later.
void CqtPrefsKernel::ShowCodecSettings(bool tiles)
{
    const CodecSlot& slot = SlotOf(tiles);
    if (!m_quickTimeAvailable || !slot.instance)
        return;
    Handle bytes = NewHandle(0);
    if (bytes && ImageCodecGetSettings(slot.instance, bytes) == noErr)
        ImageCodecRequestSettings(slot.instance, bytes, nullptr, nullptr);
    DisposeHandle(bytes);
}

// The six names of each form are consecutive in the catalogue. Quality 7 in the long form is
// clamped to 5 and gives text 9000008 + 5 = 9000013.
CtvString CqtPrefsKernel::GetQualityName(int32_t quality, bool longForm) const
{
    return Text((longForm ? kFirstLongQuality : kFirstShortQuality) + std::clamp(quality, 0, 5));
}

// The unknown-codec text remains when no list entry has the slot's type, which includes an empty
// list. A slot type of 0, before any codec was selected, takes the name of the first entry.
CtvString CqtPrefsKernel::GetCodecDescription() const
{
    CtvString name = Text(kUnknownCodec);
    for (int i = 0; i < GetCodecCount(); ++i)
        if (m_tileSlot.type == 0 || static_cast<int32_t>(m_codecList->list[i].cType) == m_tileSlot.type) {
            name = CtvString(TypeName(m_codecList->list[i]));
            break;
        }
    return name + CtvString(" - ") + GetQualityName(m_tileSlot.quality, true);
}

// The qualified name calls this class's own BeginGroup directly, without virtual dispatch.
void CqtPrefsKernel::ReloadQtvrSettings() { CqtPrefsKernel::BeginGroup(kQtvrGroup); }

// Replaces the edited copies with the stored values, so edits not yet applied are lost. Another
// group id, or a kernel without preferences, changes nothing.
void CqtPrefsKernel::BeginGroup(int groupId)
{
    if (!m_hasPreferences || (groupId != kQtvrGroup && groupId != kPreviewGroup))
        return;
    const CtvPreferences& preferences = GetPreferences();
    const uint8_t* settings = nullptr;
    int32_t size = 0;
    if (groupId == kQtvrGroup) {
        // The codec must be selected before its settings are handed over, because SetCodecSettings
        // writes into the compressor that the selection opens.
        SelectCodecByType(kTiles, preferences.GetQTCodecType());
        m_tileSlot.quality = preferences.GetQTCodecQuality();
        preferences.GetQTCodecSettings(settings, size);
        SetCodecSettings(true, size, settings);
        m_qtvr.LoadFromPreferences(preferences);
    } else {
        SelectCodecByType(kPreview, preferences.GetQTPreviewCodecType());
        m_previewSlot.quality = preferences.GetQTPreviewCodecQuality();
        preferences.GetQTPreviewCodecSettings(settings, size);
        SetCodecSettings(false, size, settings);
        m_preview.LoadFromPreferences(preferences);
    }
}

// Writes the codec type, quality, compressor settings and parameters of one group; the other
// group's preferences stay as they are.
void CqtPrefsKernel::ApplyGroup(int groupId)
{
    if (!m_hasPreferences || (groupId != kQtvrGroup && groupId != kPreviewGroup))
        return;
    CtvPreferences& preferences = GetPreferences();
    const bool tiles = groupId == kQtvrGroup;
    // Without an open compressor this is empty, and the empty settings are stored as well.
    const CqtCodecSettings settings = GetCodecSettings(tiles);
    const uint8_t* bytes = nullptr;
    int32_t size = 0;
    settings.Get(bytes, size);
    if (tiles) {
        // The type stored is the one in the slot: a preference of 0 that BeginGroup turned into
        // 'jpeg' comes back as 'jpeg', not as 0.
        preferences.SetQTCodecType(m_tileSlot.type);
        preferences.SetQTCodecQuality(m_tileSlot.quality);
        preferences.SetQTCodecSettings(bytes, size);
        m_qtvr.SaveToPreferences(preferences);
    } else {
        preferences.SetQTPreviewCodecType(m_previewSlot.type);
        preferences.SetQTPreviewCodecQuality(m_previewSlot.quality);
        preferences.SetQTPreviewCodecSettings(bytes, size);
        m_preview.SaveToPreferences(preferences);
    }
}

// Searches the codec names and ranks what it finds, whatever order the list has. Without
// preferences the tile slot still changes, but nothing is stored.
void CqtPrefsKernel::SelectDefaultCodec()
{
    // Loading first matters because ApplyGroup at the end writes the whole group: without it, old
    // copies of the angles, window and tiles would overwrite the stored ones.
    BeginGroup(kQtvrGroup);
    if (!m_codecList)
        LoadCodecList();
    int32_t jpegIndex = 0, sorensonIndex = 0, cinepakIndex = 0;
    for (int i = 0; i < GetCodecCount(); ++i) {
        // Names are compared in lower case. The cast to unsigned char is needed because tolower is
        // undefined for negative values, which plain char can give for accented letters.
        std::string name = TypeName(m_codecList->list[i]);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        auto has = [&name](const char* part) { return name.find(part) != std::string::npos; };
        // Both words are required, so that a name with "jpeg" alone, such as a Motion JPEG codec,
        // does not count. The test for 0 keeps the first match of each family.
        if (jpegIndex == 0 && has("jpeg") && has("photo"))
            jpegIndex = i + 1;
        if (sorensonIndex == 0 && has("sorenson"))
            sorensonIndex = i + 1;
        if (cinepakIndex == 0 && has("cinepak"))
            cinepakIndex = i + 1;
    }
    // If none of the three was found the index is 0, which selects the default codec without a
    // compressor.
    SelectCodecByIndex(kTiles, jpegIndex ? jpegIndex : sorensonIndex ? sorensonIndex : cinepakIndex);
    ApplyGroup(kQtvrGroup);
}

// Gives the writer what is stored, not what is being edited: both groups are loaded again first,
// which also opens their compressors. The instances still belong to the slots, so the writer must
// not use them after another codec is selected or this kernel is destroyed.
void CqtPrefsKernel::FillPanoramaWriter(CqtPanoramaWriter& writer)
{
    if (!m_hasPreferences)
        return;
    BeginGroup(kQtvrGroup);
    BeginGroup(kPreviewGroup);
    const CtvPreferences& preferences = GetPreferences();
    // The type comes from the preferences and not from the slot, so a stored 0 reaches the writer
    // as 0.
    writer.tileCodec = {preferences.GetQTCodecType(), QualityToCodecQ(preferences.GetQTCodecQuality()),
                        m_tileSlot.component, m_tileSlot.instance};
    writer.previewCodec = {preferences.GetQTPreviewCodecType(), QualityToCodecQ(preferences.GetQTPreviewCodecQuality()),
                           m_previewSlot.component, m_previewSlot.instance};
    // The hot spot codec is fixed and has no preference. Its quality is index 5, the highest,
    // which the catalogue calls lossless. If the type is not in the list, the slot keeps what it
    // had.
    SelectCodecByType(kHotSpots, static_cast<int32_t>(FourCharCode("smc ")));
    writer.hotSpotCodec = {m_hotSpotSlot.type, QualityToCodecQ(5), m_hotSpotSlot.component, m_hotSpotSlot.instance};
    writer.qtvr.LoadFromPreferences(preferences);
    writer.preview.LoadFromPreferences(preferences);
    writer.annotations.LoadFromPreferences(preferences);
}

// Fills a control with the current value and decides whether it is enabled. Values that depend on
// a flag are still delivered while disabled. Angles and counts are answered from the tables first,
// the rest in the switch.
void CqtPrefsKernel::GetValue(CtvDataControl* control)
{
    CtvDataControl& request = *control;
    const int id = request.GetData();
    const bool previewOn = m_preview.makePreview;
    // Size, blur and gray apply to a preview reduced from the panorama, so they are disabled when
    // the preview is an image file.
    const bool reducedPreview = previewOn && m_preview.previewSource == 0;
    if (id >= kFirstAngleId && id <= kLastAngleId) {
        const int offset = id - kFirstAngleId;
        request.SetDouble(m_qtvr.*kAngleKinds[offset / 3].values[offset % 3]);
        // The optimal flags switch between two ways to give a field of view: while one is set, the
        // angle is disabled here and the matching zoom is enabled further down.
        if (id == kFovMinimumId)
            request.SetEnabled(!m_qtvr.optimalMinFov);
        if (id == kFovDefaultId)
            request.SetEnabled(!m_qtvr.optimalDefFov);
        return;
    }
    for (const CountValue& value : kCountValues)
        if (value.id == id) {
            request.SetInt(m_qtvr.*value.field);
            // Automatic tiling swaps the inputs: columns and rows are open while it is off, the
            // tile size while it is on.
            if (id == kTileColumnsId || id == kTileRowsId)
                request.SetEnabled(!m_qtvr.autoTiling);
            if (id == kAutoTileSizeId)
                request.SetEnabled(m_qtvr.autoTiling);
            return;
        }
    switch (id) {
    case kCodecChoiceId: request.SetIntValue2(m_tileSlot.listIndex); break;
    case kCodecItemsId:
        if (!m_codecList)
            LoadCodecList();
        // Item numbers equal the slot's listIndex, so the chosen item can go straight to
        // SelectCodecByIndex: 0 is the default and list entry i is item i + 1.
        request.AddItem(0, Text(kDefaultComponent));
        for (int i = 0; i < GetCodecCount(); ++i)
            request.AddItem(i + 1, TypeName(m_codecList->list[i]));
        break;
    case kQualityId:
        request.SetInt(m_tileSlot.quality);
        if (request.HasStateBit5Or6())
            request.SetRange(0, 5);
        break;
    case kQualityNameId: request.SetString(GetQualityName(m_tileSlot.quality, false)); break;
    case kCodecSettingsId:
        // This control starts a dialog and has no value to show; it just has to be enabled and not
        // marked as undefined.
        request.SetEnabled(HasCodecSettings(true));
        request.SetUndefined(false);
        break;
    case kRenderQualityItemsId:
        // Two of the quality indexes are offered, 2 as normal and 3 as high. The item number is
        // the index that gets stored.
        request.AddItem(2, Text(kNormalRendering));
        request.AddItem(3, Text(kHighRendering));
        break;
    case kRenderQualityStaticId: request.SetIntValue2(m_qtvr.renderQualityStatic); break;
    case kRenderQualityMotionId: request.SetIntValue2(m_qtvr.renderQualityMotion); break;
    case kOptimalMinFovId: request.SetByte(m_qtvr.optimalMinFov ? 1 : 0); break;
    case kOptimalDefFovId: request.SetByte(m_qtvr.optimalDefFov ? 1 : 0); break;
    case kFovMinZoomId:
        request.SetDouble(m_qtvr.fovMinZoom);
        request.SetEnabled(m_qtvr.optimalMinFov);
        break;
    case kFovDefZoomId:
        request.SetDouble(m_qtvr.fovDefZoom);
        request.SetEnabled(m_qtvr.optimalDefFov);
        break;
    case kAutoTilingId: request.SetByte(m_qtvr.autoTiling ? 1 : 0); break;
    case kMakePreviewId: request.SetByte(previewOn ? 1 : 0); break;
    case kPreviewSourceId:
        request.SetIntValue2(m_preview.previewSource);
        request.SetEnabled(previewOn);
        break;
    case kPreviewFileId:
        request.SetString(m_preview.previewFile);
        request.SetEnabled(previewOn && m_preview.previewSource == 1);
        break;
    case kPreviewFileLabelId:
    case kPreviewCodecLabelId: request.SetEnabled(previewOn); break;
    case kPreviewSizeId:
        request.SetInt(m_preview.previewSize);
        request.SetEnabled(reducedPreview);
        break;
    case kBlurPreviewId:
        request.SetByte(m_preview.blurPreview ? 1 : 0);
        request.SetEnabled(reducedPreview);
        break;
    case kGrayPreviewId:
        request.SetByte(m_preview.grayPreview ? 1 : 0);
        request.SetEnabled(reducedPreview);
        break;
    case kPreviewCodecChoiceId:
        request.SetIntValue2(m_previewSlot.listIndex);
        request.SetEnabled(previewOn);
        break;
    case kPreviewQualityId:
        request.SetInt(m_previewSlot.quality);
        if (request.HasStateBit5Or6())
            request.SetRange(0, 5);
        request.SetEnabled(previewOn);
        break;
    case kPreviewQualityNameId:
        request.SetString(GetQualityName(m_previewSlot.quality, false));
        request.SetEnabled(previewOn);
        break;
    case kPreviewCodecSettingsId:
        request.SetEnabled(previewOn && HasCodecSettings(false));
        request.SetUndefined(false);
        break;
    default: break;  // ids without content
    }
}

// Stores the value, then refreshes it and the others whose content or enabled state depends on it.
// When GetValue gains a new dependency, the matching refresh belongs in this switch.
void CqtPrefsKernel::SetValue(CtvDataControl* control)
{
    const int id = control->GetData();
    // A refused value leaves the stored one unchanged, so nothing needs a refresh.
    if (Store(*control) == Outcome::kRefused)
        return;
    NotifyValue(id);
    switch (id) {
    case kCodecChoiceId:
        // Another compressor may have no settings of its own, so the button's state has to be
        // worked out again.
        NotifyValue(kCodecSettingsId);
        NotifyValue(kCodecChoiceId);
        break;
    case kQualityId: NotifyValue(kQualityNameId); break;
    case kOptimalMinFovId:
        // The flag enables one of these two and disables the other, so both are refreshed.
        NotifyValue(kFovMinimumId);
        NotifyValue(kFovMinZoomId);
        break;
    case kOptimalDefFovId:
        NotifyValue(kFovDefaultId);
        NotifyValue(kFovDefZoomId);
        break;
    case kAutoTilingId:
        NotifyValue(kTileColumnsId);
        NotifyValue(kTileRowsId);
        NotifyValue(kAutoTileSizeId);
        break;
    case kMakePreviewId:
    case kPreviewSourceId:
        // Nearly every preview control depends on these two values, so the whole run of ids from
        // 9000033 to 9000044 is refreshed. A new preview id outside that run would be missed.
        for (int preview = kMakePreviewId; preview <= kPreviewCodecSettingsId; ++preview)
            NotifyValue(preview);
        break;
    case kPreviewCodecChoiceId:
        NotifyValue(kPreviewCodecSettingsId);
        NotifyValue(kPreviewCodecChoiceId);
        break;
    case kPreviewQualityId: NotifyValue(kPreviewQualityNameId); break;
    default: break;
    }
}

// Checks the value and puts it into the edited copies, not into the preferences. A refusal
// publishes a message that names the value and its limit.
CqtPrefsKernel::Outcome CqtPrefsKernel::Store(CtvDataControl& request)
{
    const int id = request.GetData();
    if (id >= kFirstAngleId && id <= kLastAngleId)
        return StoreAngle(request);
    const bool flag = request.GetByte() != 0;
    for (const CountValue& value : kCountValues)
        if (value.id == id) {
            // Zero and negative counts are refused; there is no upper limit here.
            if (request.GetInt() < 1) {
                CtvDataRejectedNotifier refusal(request);
                refusal.SetMustBeIntegerAtLeast(Text(value.label), 1);
                Publish(refusal);
                return Outcome::kRefused;
            }
            m_qtvr.*value.field = request.GetInt();
            return Outcome::kStored;
        }
    switch (id) {
    // An index outside the list leaves the slot as it was but is not reported as refused, so
    // SetValue still refreshes the choice.
    case kCodecChoiceId: SelectCodecByIndex(kTiles, request.GetIntValue2()); break;
    case kQualityId: m_tileSlot.quality = request.GetInt(); break;
    // Setting this value opens the compressor's dialog; the value in the request is not read.
    case kCodecSettingsId: ShowCodecSettings(true); break;
    case kRenderQualityStaticId: m_qtvr.renderQualityStatic = request.GetIntValue2(); break;
    case kRenderQualityMotionId: m_qtvr.renderQualityMotion = request.GetIntValue2(); break;
    case kOptimalMinFovId: m_qtvr.optimalMinFov = flag; break;
    case kOptimalDefFovId: m_qtvr.optimalDefFov = flag; break;
    case kFovMinZoomId:
    case kFovDefZoomId: {
        const double zoom = request.GetDouble();
        // Written as a negation so that NaN, which fails every comparison, is refused along with
        // zero and negative zooms.
        if (!(zoom > 0)) {
            CtvDataRejectedNotifier refusal(request);
            refusal.SetMustBeGreaterThan(Text(id == kFovMinZoomId ? kMinZoomLabel : kDefZoomLabel), 0.0);
            Publish(refusal);
            return Outcome::kRefused;
        }
        (id == kFovMinZoomId ? m_qtvr.fovMinZoom : m_qtvr.fovDefZoom) = zoom;
        break;
    }
    case kAutoTilingId: m_qtvr.autoTiling = flag; break;
    case kMakePreviewId: m_preview.makePreview = flag; break;
    case kPreviewSourceId: m_preview.previewSource = request.GetDataBuffer(); break;
    case kPreviewFileId: m_preview.previewFile = request.GetString(); break;
    case kPreviewSizeId: {
        const int32_t size = request.GetInt();
        // Checked before the assignment, so previewSize keeps its old value on refusal. Both 1 and
        // 1000000 are accepted.
        if (size < 1 || size > kLargestPreview) {
            CtvDataRejectedNotifier refusal(request);
            refusal.SetMustBeIntegerBetween(Text(kPreviewWidthLabel), 1, kLargestPreview);
            Publish(refusal);
            return Outcome::kRefused;
        }
        m_preview.previewSize = size;
        break;
    }
    case kBlurPreviewId: m_preview.blurPreview = flag; break;
    case kGrayPreviewId: m_preview.grayPreview = flag; break;
    case kPreviewCodecChoiceId: SelectCodecByIndex(kPreview, request.GetIntValue2()); break;
    case kPreviewQualityId: m_previewSlot.quality = request.GetInt(); break;
    case kPreviewCodecSettingsId: ShowCodecSettings(false); break;
    default: break;  // ids that only announce themselves
    }
    return Outcome::kStored;
}

// An angle must lie in its range, and a minimum stay at or below the default and the maximum, a
// maximum at or above the minimum and the default, a default between the two; the first rule it
// breaks refuses it.
CqtPrefsKernel::Outcome CqtPrefsKernel::StoreAngle(CtvDataControl& request)
{
    // Since each angle is checked against the stored other two, moving a range takes the right
    // order. From -90 to 90 with default 0, a minimum of 100 is refused at first; with the maximum
    // set to 170 and then the default to 150, it is accepted.
    const int offset = request.GetData() - kFirstAngleId;
    const AngleKind& kind = kAngleKinds[offset / 3];
    const int role = offset % 3;  // 0 minimum, 1 maximum, 2 default
    // The label of the kind's minimum; maximum and default follow it. Id 9000018 has offset 5, so
    // this is 9000016 + 3 = 9000019, and role 2 makes the label 9000021.
    const int firstLabel = kFirstAngleLabel + 3 * (offset / 3);
    const double value = request.GetDouble();
    const double minimum = m_qtvr.*kind.values[0];
    const double maximum = m_qtvr.*kind.values[1];
    const double byDefault = m_qtvr.*kind.values[2];
    const CtvString label = Text(firstLabel + role);

    // Prepared in advance so that each branch just fills in its message; it is published only if a
    // rule was broken.
    CtvDataRejectedNotifier refusal(request);
    bool refused = true;
    // The negated test also refuses NaN, which would pass all the comparisons below.
    if (!(value >= kind.low && value <= kind.high))
        refusal.SetMustBeBetween(label, kind.low, kind.high);
    else if (role == 0 && value > byDefault)
        refusal.SetCannotBeGreaterThanValue(label, Text(firstLabel + 2));
    else if (role == 0 && value > maximum)
        refusal.SetCannotBeGreaterThanValue(label, Text(firstLabel + 1));
    else if (role == 1 && value < minimum)
        refusal.SetCannotBeLowerThanValue(label, Text(firstLabel));
    else if (role == 1 && value < byDefault)
        refusal.SetCannotBeLowerThanValue(label, Text(firstLabel + 2));
    else if (role == 2 && value < minimum)
        refusal.SetCannotBeLowerThanValue(label, Text(firstLabel));
    else if (role == 2 && value > maximum)
        refusal.SetCannotBeGreaterThanValue(label, Text(firstLabel + 1));
    else
        refused = false;
    if (refused) {
        Publish(refusal);
        return Outcome::kRefused;
    }
    m_qtvr.*kind.values[role] = value;
    return Outcome::kStored;
}

// Refreshes a single id; dependent values have to be named one by one by the caller.
void CqtPrefsKernel::NotifyValue(int id) { Refresh(id, kAllFlags); }
