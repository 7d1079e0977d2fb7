// The exports of the tile preview control.
#include <cstring>
#include <memory>

#include "fliesen/CFliesenVorschau.h"
#include "fliesen/EngineState.h"
#include "fliesen/Zudedor.h"
#include "win/ByteOrder.h"
#include "win/WinWindow.h"

using namespace fliesen;

namespace {

constexpr size_t kVersionAt = 8;  // 16 bits in the stored record

}  // namespace

// One entry point attaches and detaches: a window handle attaches the preview, null removes it.
// Only one control exists at a time, so a second attach returns 0 until a null call has released
// the first.
int32_t SubclassFliesenPreview(HWND window)
{
    EngineState& engine = Engine();
    if (window) {
        if (engine.previewControl || !IsWindow(window))
            return 0;
        engine.previewControl = std::make_unique<CFliesenVorschau>(window);
        return 1;
    }
    if (!engine.previewControl)
        return 0;
    engine.previewControl.reset();  // puts the window's previous procedure back
    return 1;
}

int32_t SetFliesenPreviewData(const void* record, int32_t size)
{
    CFliesenVorschau* control = Engine().previewControl.get();
    if (!control)
        return 0;
    // A negative size becomes 0 here; cast directly to size_t, -1 would turn into a huge length.
    control->SetData(record, size > 0 ? static_cast<size_t>(size) : 0);
    return 1;
}

int32_t CopyTileRecord(const void* record, void* copy)
{
    // No size is passed, so both buffers must hold kTileRecordSize bytes and must not overlap. Of
    // the content, just the version is tested.
    const auto* bytes = static_cast<const unsigned char*>(record);
    if (!bytes || !copy || win::ReadLittleEndian16(bytes + kVersionAt) > kTileRecordVersion)
        return 0;
    std::memcpy(copy, record, kTileRecordSize);
    return 1;
}
