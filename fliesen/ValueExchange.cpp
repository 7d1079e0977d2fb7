// The host reads and changes single settings by numeric id: integers and flags, f32 values, and
// texts. Unknown ids answer 0 and change nothing.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "fliesen/EngineState.h"
#include "fliesen/PlanBounds.h"
#include "fliesen/TileLayouter.h"
#include "fliesen/Zudedor.h"
#include "win/WinPaint.h"
#include "win/WinProfile.h"

using namespace fliesen;

namespace {

// Bytes a caller's text buffer must be ready to take, terminator included; the exchange is given
// no buffer length to check against.
constexpr size_t kExchangeTextSize = 260;
constexpr float kJointWidthLimit = 100;  // cm, exclusive

int32_t Bit(uint32_t flags, uint32_t bit) { return (flags & bit) ? 1 : 0; }

// Sets or clears a state bit; true when it changed.
bool SetStateBit(uint32_t bit, int32_t value)
{
    uint32_t& flags = Engine().flags;
    const uint32_t before = flags;
    flags = value ? flags | bit : flags & ~bit;
    return flags != before;
}

// The FALSE leaves the background unerased before the paint. With no window there is nothing to
// invalidate and the call does nothing.
void RepaintTileWindow()
{
    if (const HWND window = Engine().tileWindow)
        InvalidateRect(window, nullptr, FALSE);
}

// The selected area when it carries a tile texture; its layout values are exchanged only then.
CBereich* SelectedTiledArea()
{
    CBereich* area = Engine().selectedArea;
    return area && area->layout.tileTexture ? area : nullptr;
}

// Copies at most 259 characters and then the terminator, and answers the count without it. A text
// of 300 characters is cut to 259 and answers 259; an empty one writes only the terminator and
// answers 0.
int32_t CopyText(const std::string& text, char* buffer)
{
    const size_t length = std::min(text.size(), kExchangeTextSize - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return static_cast<int32_t>(length);
}

// The 0 of an id the exchange does not know, traced so that the host sees which.
int32_t UnknownId(const char* caller, int32_t id)
{
    TraceRefusal(caller, "id " + std::to_string(id) + " is none of the values it exchanges");
    return 0;
}

}  // namespace

// `value` serves both directions: a reading id overwrites it, a setting id takes its input from
// it, as 5 reads the default joint colour and 6 sets it. A 1 means that the id is known, not that
// a setting was accepted. The ids for the contour, tile list and grid bits change only the bit and
// ask for no repaint.
int32_t ExchangeLongValue(int32_t id, int32_t* value)
{
    if (!value)
        return 0;
    EngineState& engine = Engine();
    int32_t& v = *value;
    switch (id) {
    case 5: v = static_cast<int32_t>(engine.defaultJointColour); return 1;
    case 6: engine.defaultJointColour = static_cast<COLORREF>(v); return 1;
    case 11: v = Bit(engine.flags, kFlagActiveTile); return 1;
    case 12:
        // Repaints only when the bit really changed, so a host that sends the same state again
        // causes no paint.
        if (SetStateBit(kFlagActiveTile, v))
            RepaintTileWindow();
        return 1;
    case 13: v = Bit(engine.flags, kFlagContour); return 1;
    case 14: SetStateBit(kFlagContour, v); return 1;
    case 15: v = Bit(engine.flags, kFlagTileList); return 1;
    case 16: SetStateBit(kFlagTileList, v); return 1;
    case 17: v = engine.workingMode; return 1;
    // Keeps the low 16 bits, so 0x10003 sets mode 3. Only the mode changes here; fwSetMouseMode
    // also resets the hovered area and the picked base points.
    case 18: engine.workingMode = static_cast<uint16_t>(v & 0xFFFF); return 1;
    case 19: v = Bit(engine.flags, kFlagGrid); return 1;
    case 20: SetStateBit(kFlagGrid, v); return 1;
    case 21:
    case 22:
        // The host's selectors, given by their 32-bit handles; 0 gives the procedure back.
        engine.formHooks.Subclass(id == 21 ? FormHooks::kManufacturerSelector : FormHooks::kSeriesSelector,
                                  reinterpret_cast<HWND>(static_cast<intptr_t>(v)));
        return 1;
    case 23:
    case 24:
        // The -1 is the default for a missing key or file, which lets the host tell "nothing
        // stored" from a stored 0.
        v = static_cast<int32_t>(GetPrivateProfileIntA("Letzte Einstellungen", id == 23 ? "Hersteller" : "Serie", -1,
                                                       engine.iniPath.c_str()));
        return 1;
    case 25: engine.tileList.Reload(); return 1;
    // A new series filter takes several calls: 26 empties the set, 27 adds one id per call, and 25
    // reloads the list. Neither 26 nor 27 reloads by itself.
    case 26: engine.tileList.SeriesSet().clear(); return 1;
    case 27: engine.tileList.SeriesSet().insert(v); return 1;
    case 34: v = Bit(engine.flags, kFlagCaller); return 1;
    case 35: SetStateBit(kFlagCaller, v); return 1;
    case 36: {
        // The caller's value holds 32 bits: a handle that does not fit is not handed out cut.
        const intptr_t handle = reinterpret_cast<intptr_t>(engine.moveCursor);
        if (handle < INT32_MIN || handle > INT32_MAX)
            return 0;
        v = static_cast<int32_t>(handle);
        return 1;
    }
    case 37: v = engine.guideLineStyle; return 1;
    case 38: return 1;
    case 39: v = static_cast<int32_t>(engine.guideLineColour); return 1;
    case 40: engine.guideLineColour = static_cast<COLORREF>(v); return 1;
    case 41: v = Bit(engine.flags, kFlagGuideLines); return 1;
    case 42:
        SetStateBit(kFlagGuideLines, v);
        // The repaint depends on whether guide lines exist, not on whether the bit changed: with
        // none there is nothing to show or hide.
        if (engine.guideLines.GetAnzHilfslinien() > 0)
            RepaintTileWindow();
        return 1;
    case 43: v = Bit(engine.flags, kFlagRubberBand); return 1;
    case 44: SetStateBit(kFlagEventsSuppressed, v); return 1;
    case 45: v = engine.snapDistance; return 1;
    case 46:
        // Answered 1 either way, as an ignored joint width is; the zone stays as it was.
        if (v < 0 || v > kLargestSnapDistance) {
            TraceRefusal("ExchangeLongValue", "id 46: the snap distance " + std::to_string(v) +
                                                  " pixels is ignored; it takes 0 to " +
                                                  std::to_string(kLargestSnapDistance) + " pixels");
            return 1;
        }
        engine.snapDistance = v;
        // The call takes no argument, so the new pixel distance must already be stored in the
        // engine.
        RecomputeSnapDistance();
        return 1;
    case 47: v = engine.snapFlags; return 1;
    case 48: engine.snapFlags = v; return 1;
    default: return UnknownId("ExchangeLongValue", id);
    }
}

// Works as ExchangeLongValue does, with one f32 for both directions. The ids 28 to 33 act on the
// selected area and only while it carries a tile texture.
int32_t ExchangeNumValue(int32_t id, float* value)
{
    if (!value)
        return 0;
    EngineState& engine = Engine();
    float& v = *value;
    switch (id) {
    case 3: v = engine.defaultJointWidth; return 1;
    // The test is written so that NaN fails it as well: 0 and 99.5 are stored, while -1, 100 and
    // NaN leave the old width in place.
    case 4:
        // Answered 1 either way: the caller learns of an ignored width only from the trace.
        if (v >= 0 && v < kJointWidthLimit)
            engine.defaultJointWidth = v;
        else
            TraceRefusal("ExchangeNumValue", "id 4: the joint width " + RefusalNumber(v) +
                                                 " cm is ignored; the default joint width takes 0 <= w < " +
                                                 RefusalNumber(kJointWidthLimit) + " cm");
        return 1;
    case 28:
    case 30:
    case 32: {
        const CBereich* area = SelectedTiledArea();
        // Without a selected tiled area the answer is 0, which the caller cannot tell from a real
        // origin or angle of 0.
        v = !area ? 0 : id == 28 ? area->layout.originX : id == 30 ? area->layout.originY : area->layout.angle;
        return 1;
    }
    case 29:
    case 31:
        // Each id replaces one coordinate and passes the area's present value for the other: 29
        // with 0.5 on an origin of (0.2, 0.3) asks for (0.5, 0.3). Without a tiled selection
        // nothing happens, and the answer is still 1.
        if (CBereich* area = SelectedTiledArea())
            if (!SetUrsprung(*area, id == 29 ? v : area->layout.originX, id == 31 ? v : area->layout.originY, false))
                TraceRefusal("ExchangeNumValue", "id " + std::to_string(id) + ": " +
                                                     PlanValueRefusal(id == 29 ? "the texture origin x"
                                                                               : "the texture origin y",
                                                                      v, "m"));
        return 1;
    case 33:
        if (CBereich* area = SelectedTiledArea())
            if (!SetWinkel(*area, v, 0, false))
                TraceRefusal("ExchangeNumValue", "id 33: " + PlanValueRefusal("the texture angle", v, "degrees"));
        return 1;
    case 49:
    case 50: {
        const CBereich* working = engine.workingArea.outline.get();
        // With no working area set, the zero box makes both width and height 0.
        const BoxF box = working ? working->boundingBox : BoxF{0, 0, 0, 0};
        v = id == 49 ? box.maxX - box.minX : box.maxY - box.minY;
        return 1;
    }
    case 51:
    case 52: {
        const BoxF box = engine.areas.ImportedBox();
        // An empty box is recognised by its minimum lying beyond its maximum. Subtracting would
        // give a negative size, so 0 is answered; a box from x 1.5 to 4 answers 2.5 for id 51.
        const bool empty = box.minX > box.maxX;
        v = empty ? 0 : id == 51 ? box.maxX - box.minX : box.maxY - box.minY;
        return 1;
    }
    default: return UnknownId("ExchangeNumValue", id);
    }
}

int32_t ExchangeStrValue(int32_t id, char* buffer)
{
    if (!buffer)
        return 0;
    const EngineSettings& settings = Engine().settings;
    switch (id) {
    case 1: return CopyText(settings.database, buffer);
    case 7: return CopyText(settings.texturDir, buffer);
    case 9: {
        std::string folder = settings.tmpTexturDir;
        // Drops one trailing backslash from a copy, so "D:\tmp\" is handed out as "D:\tmp" and the
        // setting itself keeps its form. The empty check comes first because back() on an empty
        // string is undefined.
        if (!folder.empty() && folder.back() == '\\')
            folder.pop_back();
        return CopyText(folder, buffer);
    }
    case 2:
    case 8:
    case 10: return 1;
    default: return UnknownId("ExchangeStrValue", id);
    }
}
