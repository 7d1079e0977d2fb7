/*
 * Carries tile plans between the engine's live areas and guide lines, the plan image in the
 * engine's state, buffers of the host and files. Outward, CurrentElementPlan collects the edited
 * element and ReplaceElementInPlan merges it into the current image, which is replaced only after
 * the new bytes have been read back. Inward, ReadHostPlan, ReadCurrentPlan or ReadPlanFile checks
 * bytes into a PlanContent, from which LoadElementFromPlan rebuilds the objects. Saving and
 * loading mirror each other in the order of areas and guide lines, so a change to one side needs
 * its counterpart on the other.
 */
#include "fliesen/PlanStore.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "fliesen/EngineState.h"
#include "fliesen/TileLayouter.h"
#include "win/AtomicFile.h"
#include "win/ByteOrder.h"
#include "win/WinPath.h"

namespace fliesen {

namespace {

// Whether the element's areas, texture origins and guide lines moved by (dx, dy) stay within what
// a plan holds.
bool ElementMoveStaysInPlan(const PlanElement& element, float dx, float dy)
{
    auto moved = [dx, dy](float x, float y) { return IsPlanPoint(PointF{x + dx, y + dy}); };
    for (const PlanArea& area : element.areas) {
        if (!moved(area.originX, area.originY))
            return false;
        for (const PointF& p : area.outline)
            if (!moved(p.x, p.y))
                return false;
        for (const auto& piece : area.pieces)
            for (const PointF& p : piece)
                if (!moved(p.x, p.y))
                    return false;
    }
    for (const PlanGuideLine& g : element.guideLines)
        if (!moved(g.x1, g.y1) || !moved(g.x2, g.y2))
            return false;
    return true;
}

// A piece's corner computed a rounding step beyond the bound is put back on it.
PointF WithinPlan(PointF p)
{
    // NaN compares false with both bounds, so std::clamp alone would let it through. NaN and the
    // infinities become 0; a finite value beyond a bound becomes that bound.
    auto clamp = [](float v) { return std::isfinite(v) ? std::clamp(v, -kPlanLargestValue, kPlanLargestValue) : 0.0f; };
    return PointF{clamp(p.x), clamp(p.y)};
}

PlanArea AreaOf(const CBereich& object, const CFliesenListe& tiles)
{
    PlanArea area;
    area.layerId = object.layerId;
    area.flags = object.flags;
    area.jointWidth = object.layout.jointWidth;
    area.jointColour = object.layout.jointColour;
    area.angle = object.layout.angle;
    area.originX = object.layout.originX;
    area.originY = object.layout.originY;
    area.outline = object.outline;
    area.pieces = object.pieces;
    // Only the copies are clamped; the live object keeps its corners. Outline and origin are
    // passed on as they are, for the read-back in WriteCheckedPlanImage to judge.
    for (auto& piece : area.pieces)
        for (PointF& p : piece)
            p = WithinPlan(p);
    const CFliese* tile = tiles.At(object.layout.tileIndex);
    // The list gets one id, 0 when the area has no article. ObjectOf skips that 0, so such an area
    // loads again without being reported as missing its tile.
    area.tileIds.push_back(tile ? static_cast<uint32_t>(tile->tileId) : 0);
    if (tile) {
        area.cellWidth = object.layout.cellWidth;
        area.cellHeight = object.layout.cellHeight;
    }
    return area;
}

// A stored area as an object of the list, moved by (dx, dy); its tile index stays -1 when the
// article is not in the tile list, and the article's id joins `missingTiles`.
std::unique_ptr<CBereich> ObjectOf(const PlanArea& area, float dx, float dy, const EngineState& engine,
                                   std::set<uint32_t>& missingTiles)
{
    // The cast keeps the low 16 bits of the flags, and the selection bit is dropped so that a
    // loaded area does not start out selected.
    auto object = std::make_unique<CBereich>(kKindTiled, static_cast<uint16_t>(area.flags & ~kBereichSelected));
    object->SetPolygon(area.outline.data(), static_cast<int>(area.outline.size()));
    const uint16_t layerId = static_cast<uint16_t>(area.layerId);
    // Only the low half of the stored id is used: 0x00020005 asks for 5, and gets the next free id
    // if 5 is taken.
    object->layerId = engine.areas.LayerIdUsed(layerId) ? engine.areas.NextFreeLayerId() : layerId;
    object->pieces = area.pieces;
    // Pieces and texture origin take the same shift as the outline; left behind, the tiles would
    // lie beside the area or their joints would run differently in it.
    if (dx != 0 || dy != 0) {
        object->Translate(dx, dy);
        object->RecomputeBoundingBox();
        for (auto& piece : object->pieces)
            for (PointF& p : piece)
                p = PointF{p.x + dx, p.y + dy};
    }
    TileLayout& layout = object->layout;
    layout.jointWidth = area.jointWidth;
    layout.jointColour = area.jointColour;
    layout.angle = area.angle;
    layout.originX = area.originX + dx;
    layout.originY = area.originY + dy;
    layout.cellWidth = area.cellWidth;
    layout.cellHeight = area.cellHeight;
    for (uint32_t id : area.tileIds) {
        if (id == 0)
            continue;
        layout.tileIndex = engine.tileList.FindFlieseById(static_cast<int32_t>(id));
        if (layout.tileIndex < 0)
            missingTiles.insert(id);
    }
    return object;
}

}  // namespace

PlanContent CurrentElementPlan()
{
    const EngineState& engine = Engine();
    PlanContent plan;
    if (!engine.workingArea.outline)
        return plan;
    PlanElement element;
    element.id = static_cast<uint32_t>(engine.workingArea.elementId);
    element.key = static_cast<uint32_t>(engine.workingArea.elementKey);
    element.box = engine.workingArea.outline->boundingBox;
    for (size_t i = 0; i < engine.areas.Size(); ++i) {
        const CBereich& object = *engine.areas.At(i);
        if (object.kind != kKindTiled)
            continue;
        element.areas.push_back(AreaOf(object, engine.tileList));
        if (const CFliese* tile = engine.tileList.At(object.layout.tileIndex))
            plan.strings.emplace(static_cast<uint32_t>(tile->tileId),
                                 MakePlanArticleText(tile->description, tile->TexturFile()));
    }
    for (size_t slot = engine.guideLines.SlotCount(); slot-- > 0;) {
        const CHilfslinie& line = engine.guideLines.Slot(slot);
        if (!line.IsPermanent())
            continue;
        PlanGuideLine g;
        g.x1 = line.record.x1;
        g.y1 = line.record.y1;
        g.x2 = line.record.x2;
        g.y2 = line.record.y2;
        g.colour = line.record.colour;
        g.style = static_cast<uint16_t>(line.record.style);
        g.kind = static_cast<uint16_t>(line.record.kind);
        g.unbounded = line.record.unbounded != 0;
        element.guideLines.push_back(g);
    }
    plan.elements.push_back(std::move(element));
    return plan;
}

std::vector<uint8_t> WriteCheckedPlanImage(const PlanContent& content)
{
    std::string why;
    std::vector<uint8_t> image = WritePlanImage(content, &why);
    PlanContent readBack;
    // An empty image means WritePlanImage has already put its reason in `why`; the || then skips
    // the read, which could replace it. What was read back is dropped, since only the verdict
    // counts.
    if (image.empty() || !ReadPlanImage(image.data(), image.size(), readBack, &why)) {
        DebugTrace("a plan that would not open again is not written: %s\n", why.c_str());
        image.clear();
    }
    return image;
}

bool ReplaceElementInPlan(const PlanContent& element)
{
    EngineState& engine = Engine();
    if (element.elements.empty())
        return false;
    PlanContent old;
    std::vector<uint8_t> image;
    // Also false for an image that does not check; in both cases the new image holds the given
    // element alone.
    if (!ReadCurrentPlan(old)) {
        image = WriteCheckedPlanImage(element);
    } else {
        const PlanElement& replaced = element.elements.front();
        image = WriteCheckedPlanImage(MergePlans(std::move(old), element, replaced.id, replaced.key));
    }
    if (image.empty())
        return false;
    // The old buffer goes here, so an address taken from it earlier no longer names the current
    // image in ReadHostPlan.
    engine.planImage = std::move(image);
    return true;
}

bool ReadCurrentPlan(PlanContent& content)
{
    const std::vector<uint8_t>& image = Engine().planImage;
    return !image.empty() && ReadPlanImage(image.data(), image.size(), content);
}

bool ReadHostPlan(const void* image, PlanContent& content)
{
    const EngineState& engine = Engine();
    // The engine's own addresses are compared before a byte is read, so their lengths come from
    // the vectors. For a host buffer the size field decides, so at least 8 bytes must be readable
    // for magic and size.
    if (!image || image == engine.planImage.data())
        return ReadCurrentPlan(content);
    if (image == engine.lastLoadedPlan.data())
        return ReadPlanImage(engine.lastLoadedPlan.data(), engine.lastLoadedPlan.size(), content);
    const auto* bytes = static_cast<const uint8_t*>(image);
    if (std::memcmp(bytes, "VQFE", 4) != 0)
        return false;
    return ReadPlanImage(bytes, win::ReadLittleEndian32(bytes + 4), content);
}

bool LoadElementFromPlan(const PlanContent& plan, bool fromCurrentImage, std::set<uint32_t>* missingTiles)
{
    EngineState& engine = Engine();
    engine.hoveredArea = nullptr;  // may be one of the areas deleted here
    // Runs even if `plan` has no matching element: the tiled areas are then gone, nothing is
    // loaded and the answer is true. Guide lines are not cleared by this function, so the loaded
    // ones are added to those present.
    engine.areas.DeleteTiledAreas();
    std::set<uint32_t> missing;
    const CBereich* working = engine.workingArea.outline.get();
    const uint32_t id = static_cast<uint32_t>(engine.workingArea.elementId);
    const uint32_t key = static_cast<uint32_t>(engine.workingArea.elementKey);
    const bool wasLoading = engine.areas.loading;
    engine.areas.loading = true;  // stored layer ids are kept
    for (const PlanElement& element : plan.elements) {
        if (element.id != id || element.key != key)
            continue;
        // The working area may have moved since the plan was stored: its areas follow it, unless
        // that would carry them beyond what a plan holds; then they stay where they were stored.
        float dx = working ? working->boundingBox.minX - element.box.minX : 0;
        float dy = working ? working->boundingBox.minY - element.box.minY : 0;
        // With the stored box's corner at (1, 2) and the working area's at (4, 2), dx is 3 and dy
        // is 0. The whole element takes this shift or none of it, since moving some parts alone
        // would pull areas and guide lines apart.
        if (!ElementMoveStaysInPlan(element, dx, dy)) {
            DebugTrace("element %u: its plan stays where it was stored; following the working area would carry "
                       "it beyond %.0f m\n", element.id, static_cast<double>(kPlanLargestValue));
            dx = dy = 0;
        }
        // Stored topmost first, so the bottom area is inserted first and the topmost last.
        for (size_t i = element.areas.size(); i-- > 0;) {
            const PlanArea& area = element.areas[i];
            if (fromCurrentImage && (area.layerId >> 16) != 0)
                continue;
            engine.areas.Insert(ObjectOf(area, dx, dy, engine, missing));
        }
        // The block runs from the highest slot down: created from its end, the lines take their
        // slots in the order they had, and the plan saves again to the same bytes.
        for (auto line = element.guideLines.rbegin(); line != element.guideLines.rend(); ++line) {
            const PlanGuideLine& g = *line;
            HilfslinieRecord record;
            record.kind = g.kind;
            record.style = g.style;
            record.colour = g.colour;
            record.x1 = g.x1 + dx;
            record.y1 = g.y1 + dy;
            record.x2 = g.x2 + dx;
            record.y2 = g.y2 + dy;
            record.unbounded = g.unbounded ? 1 : 0;
            engine.guideLines.Create(record, true);
        }
    }
    engine.areas.loading = wasLoading;
    // While events are suppressed, the areas keep the pieces and the contour flag stored in the
    // plan. Otherwise areas with an article are laid out anew, and those without one keep their
    // stored pieces.
    if (!(engine.flags & kFlagEventsSuppressed)) {
        const bool contour = (engine.flags & kFlagContour) != 0;
        for (size_t i = 0; i < engine.areas.Size(); ++i) {
            CBereich& area = *engine.areas.At(i);
            if (!area.IsTiled())
                continue;
            area.SetFlags(kBereichContour, contour);
            if (area.layout.tileIndex >= 0)
                Relayout(area);
        }
    }
    // Asked before the move below, after which the content of `missing` is unspecified.
    const bool allFound = missing.empty();
    if (missingTiles)
        *missingTiles = std::move(missing);
    return allFound;
}

bool ReadPlanFile(const std::string& path, std::vector<uint8_t>& bytes, PlanContent& content, std::string* why,
                  PlanRefusal* refusal)
{
    // Answers false in each case, so a check can return it directly; both outputs may be null.
    auto fail = [&](PlanRefusal kind, const std::string& reason) {
        if (why)
            *why = reason;
        if (refusal)
            *refusal = kind;
        return false;
    };
    std::string posix;
    if (!win::ToPosixPath(path, posix))
        return fail(kPlanFileUnreadable, "the path names no file");
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(posix.c_str(), "rb"), &std::fclose);
    if (!file)
        return fail(kPlanFileUnreadable, "the file cannot be opened");
    uint8_t header[kPlanHeaderSize];
    // Read before the sizes are compared, so a 10-byte file is reported as no plan rather than as
    // cut.
    if (std::fread(header, 1, sizeof header, file.get()) != sizeof header)
        return fail(kPlanFileNotAPlan, "the file is shorter than a plan header");
    if (std::memcmp(header, "VQFE", 4) != 0)
        return fail(kPlanFileNotAPlan, "the file is not a tile plan");
    if (std::fseek(file.get(), 0, SEEK_END) != 0)
        return fail(kPlanFileUnreadable, "the file cannot be read");
    const long size = std::ftell(file.get());
    // Compared before the buffer is allocated, so a wrong size field cannot set its length. A
    // header saying 500 for a file of 480 bytes is refused; a negative size is ftell's failure.
    if (size < 0 || static_cast<uint64_t>(size) != win::ReadLittleEndian32(header + 4))
        return fail(kPlanFileSizeDiffers, "the header's size differs from the file's size");
    std::vector<uint8_t> read(static_cast<size_t>(size));
    // The position is at the end after the seek; without this the read would get nothing.
    std::rewind(file.get());
    if (std::fread(read.data(), 1, read.size(), file.get()) != read.size())
        return fail(kPlanFileUnreadable, "the file could not be read whole");
    PlanContent checked;
    std::string error;
    if (!ReadPlanImage(read.data(), read.size(), checked, &error))
        return fail(kPlanFileDamaged, error);
    bytes = std::move(read);
    content = std::move(checked);
    return true;
}

// Writes the bytes as they come; checking them is the task of WriteCheckedPlanImage.
bool WritePlanFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* why)
{
    std::string posix;
    if (!win::ToPosixPath(path, posix)) {
        if (why)
            *why = "the path names no file";
        return false;
    }
    // Library calls do not reset errno to 0 on success, so an older error could otherwise be
    // reported as this one's. If it is still 0 after a failure, the general text is used.
    errno = 0;
    if (win::WriteFileAtomically(posix,
                                 std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
        return true;
    if (why)
        *why = std::string("the file cannot be written: ") + (errno ? std::strerror(errno) : "the write failed");
    return false;
}

}  // namespace fliesen
