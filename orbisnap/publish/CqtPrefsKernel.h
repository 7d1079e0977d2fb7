// The QuickTime side of publishing: the toolbox, its compressors, and the QuickTime VR and preview
// settings (block 9000000).
#pragma once

#include <cstdint>

#include "CqtCodecSettings.h"
#include "CqtParametersPreview.h"
#include "CqtParametersQTVR.h"
#include "core/CtvString.h"
#include "kernel/CtvSubKernel.h"
#include "quicktime/Components.h"
#include "quicktime/ImageCompression.h"

class CqtPanoramaWriter;

// Starts the toolbox when it is made (installing the program's JPEG encoder as its 'jpeg'
// compressor) and stops it when it goes; without the toolbox every codec operation answers false
// or does nothing. Three codec slots (tiles, preview, hot spots) each hold a codec type and an
// open compressor. The pages edit group 9000001 (movie settings) and 9000002 (preview) through the
// value ids 9000005 to 9000045; beginning a group loads it from the live preferences, applying it
// writes it there.
class CqtPrefsKernel : public CtvSubKernel {
public:
    enum SlotKind { kTiles = 0, kPreview = 1, kHotSpots = 2 };

    CqtPrefsKernel();
    ~CqtPrefsKernel() override;

    void Attach(CtvKernel* mainKernel, CtvDataServer* server, CtvSubKernel* preferencesKernel) override;
    void DeclareIds() override;
    void SetValue(CtvDataControl* control) override;
    void GetValue(CtvDataControl* control) override;
    void ApplyGroup(int groupId) override;
    void BeginGroup(int groupId) override;

    bool IsQuickTimeAvailable() const { return m_quickTimeAvailable; }
    void LoadCodecList();
    int GetCodecCount() const;

    // Type 0 is 'jpeg' without a compressor; otherwise the first compressor of the type in the
    // list. False, changing nothing, when there is none, for another kind, or without the toolbox.
    bool SelectCodecByType(int kind, int32_t type);
    // Index 0 is 'cvid' without a compressor; 1 to the count the entry of the list.
    bool SelectCodecByIndex(int kind, int32_t index);

    // The settings of the tile or the preview compressor (empty without one).
    CqtCodecSettings GetCodecSettings(bool tiles);
    bool SetCodecSettings(bool tiles, int32_t size, const uint8_t* data);
    bool HasCodecSettings(bool tiles);
    // Asks the compressor's own settings dialog; the settings stay with the compressor.
    void ShowCodecSettings(bool tiles);

    // "Minimum" ... "Lossless" (the long form adds " Quality"), the index clamped to 0..5.
    CtvString GetQualityName(int32_t quality, bool longForm) const;
    // The tile codec's name and quality: "Photo - JPEG - High Quality".
    CtvString GetCodecDescription() const;
    void ReloadQtvrSettings();
    // Picks a JPEG photo compressor, else Sorenson, else Cinepak, else the default, and stores the
    // choice in the live preferences.
    void SelectDefaultCodec();
    // The writer's compressors and settings from the live preferences.
    void FillPanoramaWriter(CqtPanoramaWriter& writer);

private:
    struct CodecSlot {
        int32_t type = 0;
        Component component = nullptr;
        ComponentInstance instance = nullptr;
        int32_t listIndex = 0;  // 1-based in the codec list; 0 the default codec
        int32_t quality = 0;  // a quality index; tiles and preview only
    };
    enum class Outcome { kStored, kRefused };

    CodecSlot* SlotOf(int kind);
    CodecSlot& SlotOf(bool tiles) { return tiles ? m_tileSlot : m_previewSlot; }
    void OpenCompressor(CodecSlot& slot, int32_t type, int32_t listIndex);
    Outcome Store(CtvDataControl& request);
    Outcome StoreAngle(CtvDataControl& request);
    void NotifyValue(int id);

    bool m_quickTimeAvailable = false;
    CodecNameSpecListPtr m_codecList = nullptr;
    int16_t m_showAllCodecs = 1;
    CqtParametersQTVR m_qtvr;
    CqtParametersPreview m_preview;
    CodecSlot m_tileSlot;
    CodecSlot m_previewSlot;
    CodecSlot m_hotSpotSlot;
    bool m_hasPreferences = false;
};
