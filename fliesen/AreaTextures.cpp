/*
 * Turns tile layouts into bitmap files in the temporary folder and empties the engine's texture
 * stores. WriteElementTexture looks up an area in the current plan and passes its layout to
 * WriteLayoutTexture, which renders and saves the cell only when asked to write and the named file
 * does not exist. Layouts merely borrow textures that the cache owns. ClearAllTextures therefore
 * takes them from the areas and the preview first, then clears, then builds them again.
 */
#include "fliesen/AreaTextures.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <vector>

#include "fliesen/EngineState.h"
#include "fliesen/PlanImage.h"
#include "fliesen/PlanStore.h"
#include "fliesen/SystemChores.h"
#include "fliesen/TileLayouter.h"
#include "win/WinFile.h"
#include "win/WinPaint.h"

namespace fliesen {

namespace {

constexpr size_t kNameBufferSize = 260;  // the host's path buffers
constexpr float kCentimetresToMetres = 0.01f;

// The joint width in hundredths of a centimetre, truncated; widths no int can hold give 0.
int JointWidthHundredths(float jointWidth)
{
    const float hundredths = std::trunc(jointWidth * 100.0f);
    // The comparisons are negated so that a NaN gives 0 too. They are strict because the largest
    // int rounds up to 2^31 as a float, which no int holds.
    if (!(hundredths > static_cast<float>(std::numeric_limits<int>::min())) ||
        !(hundredths < static_cast<float>(std::numeric_limits<int>::max())))
        return 0;
    return static_cast<int>(hundredths);
}

}  // namespace

std::string TempTexturName(const std::string& directory, int32_t tileIndex, COLORREF jointColour, float jointWidth)
{
    char name[64];
    // Tile index 26, joint colour 0xFF8040 and joint width 0.25 give "~VQFE001AFF80400025.bmp".
    std::snprintf(name, sizeof name, "~VQFE%04X%06X%04d.bmp", static_cast<unsigned>(tileIndex),
                  static_cast<unsigned>(jointColour), JointWidthHundredths(jointWidth));
    return directory + name;
}

int32_t WriteLayoutTexture(const TileLayout& layout, char* buffer, bool write)
{
    EngineState& engine = Engine();
    if (!buffer || !engine.tileList.At(layout.tileIndex))
        return 0;
    const std::string name =
        TempTexturName(engine.settings.tmpTexturDir, layout.tileIndex, layout.jointColour, layout.jointWidth);
    // A name may have at most 259 characters, which leaves room for the terminating zero.
    if (name.size() >= kNameBufferSize)
        return 0;
    // Without `write` the name is handed out whether or not the file exists.
    if (write && GetFileAttributesA(name.c_str()) == INVALID_FILE_ATTRIBUTES) {
        // The textures stay the cache's: this layout only borrows them.
        TileLayout cell;
        if (!BuildTileTextures(cell, layout.tileIndex, layout.jointWidth, layout.jointColour, kBuildTileTexture) ||
            !cell.tileTexture || !engine.render.lmSaveTex)
            return 0;
        // The bitmap covers one repeat cell, whose size the file carries in metres.
        if (!engine.render.lmSaveTex(cell.tileTexture, cell.cellWidth * kCentimetresToMetres,
                                     cell.cellHeight * kCentimetresToMetres, name.c_str()))
            return 0;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    return static_cast<int32_t>(name.size());
}

int32_t WriteElementTexture(int32_t elementId, int32_t elementKey, int32_t layerId, char* buffer, bool write)
{
    PlanContent plan;
    if (!ReadCurrentPlan(plan))
        return 0;
    const PlanElement* element = FindPlanElement(plan, static_cast<uint32_t>(elementId), static_cast<uint32_t>(elementKey));
    if (!element)
        return 0;
    const PlanArea* area = nullptr;
    for (const PlanArea& candidate : element->areas)
        if (candidate.layerId == static_cast<uint32_t>(layerId)) {
            area = &candidate;
            break;
        }
    if (!area || area->tileIds.empty())
        return 0;
    TileLayout layout;
    layout.tileIndex = Engine().tileList.FindFlieseById(static_cast<int32_t>(area->tileIds.front()));
    if (layout.tileIndex < 0)
        return 0;
    // Only the tile index and the joint's width and colour decide the file; angle and origin do
    // not enter its name or the rendered cell.
    layout.jointWidth = area->jointWidth;
    layout.jointColour = area->jointColour;
    layout.angle = area->angle;
    layout.originX = area->originX;
    layout.originY = area->originY;
    return WriteLayoutTexture(layout, buffer, write);
}

void ClearTempTextures()
{
    EngineState& engine = Engine();
    engine.renderedTextures.Clear();
    DeleteFilesMatching(engine.settings.tmpTexturDir, kTempTexturPattern);
}

void ClearAllTextures()
{
    EngineState& engine = Engine();
    struct Held {
        CBereich* area;
        int which;
    };
    std::vector<Held> held;
    auto giveUp = [&held](CBereich* area) {
        TileLayout& layout = area->layout;
        // Remembers which of the two textures the area held, so that only those are built again.
        const int which = (layout.tileTexture ? kBuildTileTexture : 0) | (layout.contourTexture ? kBuildContourTexture : 0);
        if (!which)
            return;
        // The plain pointer stays valid because no area is added or removed before the rebuild
        // below.
        held.push_back({area, which});
        layout.tileTexture = nullptr;
        layout.contourTexture = nullptr;
    };
    for (size_t i = 0; i < engine.areas.Size(); ++i)
        giveUp(engine.areas.At(i));
    for (const auto& area : engine.areas.ImportedPolygons())
        giveUp(area.get());
    std::string previewName;
    if (engine.previewCanvas && engine.previewCanvas->Texture()) {
        // The name is copied before the release, since it is needed to load the preview again.
        previewName = engine.previewCanvas->Name();
        engine.previewCanvas->Release();
    }

    ClearTempTextures();
    {
        // Held just for the clearing and free again before the preview and the areas ask for new
        // textures.
        std::lock_guard lock(engine.textures.Lock());
        engine.textures.Clear();
    }

    if (!previewName.empty())
        engine.previewCanvas->SetTextur(previewName);
    for (const Held& h : held) {
        TileLayout& layout = h.area->layout;
        // Rebuilds from the values the layout still carries; giving up the textures left its tile
        // index and joint untouched.
        BuildTileTextures(layout, layout.tileIndex, layout.jointWidth, layout.jointColour, h.which);
    }
    if (engine.tileWindow)
        InvalidateRect(engine.tileWindow, nullptr, FALSE);
}

}  // namespace fliesen
