// The exports of the tile list.
#include <string>

#include "com/Bstr.h"
#include "fliesen/EngineState.h"
#include "fliesen/TileRecord.h"
#include "fliesen/Zudedor.h"
#include "win/WinWindowGeometry.h"

using namespace fliesen;

namespace {

// Control codes that arrive in the size argument. Both are negative, so neither can be mistaken
// for a byte count.
constexpr int32_t kClearList = -1;
constexpr int32_t kStartLoader = -2;
constexpr int32_t kSmallestSize = 10;

}  // namespace

int32_t fwAddFliesenMetaData(const void* record, int32_t size, int32_t tileId, int32_t seriesId,
                             const char* description)
{
    // The control codes must be compared before the smallest-size test, because -1 and -2 are also
    // below 10 and would otherwise be refused with a trace.
    EngineState& engine = Engine();
    if (size == kClearList) {
        engine.tileList.ClearFliesen();
        return 0;
    }
    if (size == kStartLoader) {
        // A repeated start request leaves a loader that has already started alone, and the caller
        // gets 0 either way.
        if (!engine.loader.Started())
            engine.loader.Start(engine.tileList, engine.textures);
        return 0;
    }
    // This turns away 0 to 9 and the remaining negative sizes. A size from 10 up to just under a
    // whole record still goes on to AddFliese.
    if (size < kSmallestSize) {
        TraceRefusal("fwAddFliesenMetaData", "tile " + std::to_string(tileId) + ": a record of " +
                                                 std::to_string(size) + " bytes; a tile record has " +
                                                 std::to_string(kTileRecordSize));
        return 0;
    }
    return engine.tileList.AddFliese(record, size, tileId, seriesId, description);
}

int32_t GetAnzFliesenInList() { return static_cast<int32_t>(Engine().tileList.Count()); }

// Nothing sets the tile status: an empty text, new for each caller.
BSTR fwGetTileStatus() { return SysAllocString(u""); }

int32_t GetCurrentToolbarPicture(char*) { return 0; }

int32_t PaintFlieseInPropPage(HWND window, HDC dc, int32_t tileId)
{
    const EngineState& engine = Engine();
    const int32_t index = engine.tileList.FindFlieseById(tileId);
    RECT client;
    // The short-circuit order matters: GetClientRect runs last and fills client, so the drawing
    // below is reached only with a valid rectangle.
    if (!dc || index < 0 || !window || !GetClientRect(window, &client))
        return 0;
    engine.tileList.DrawActiveTilePreview(dc, client, index);
    return 1;
}
