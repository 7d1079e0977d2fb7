// The exports of plans: building the building-wide plan image, moving it through files, the
// lookups by element, and the tile-plan file of the element being edited.
#include <string>
#include <vector>

#include "fliesen/EngineState.h"
#include "fliesen/MengenFile.h"
#include "fliesen/PlanRefusal.h"
#include "fliesen/PlanStore.h"
#include "fliesen/SurfaceObjects.h"
#include "fliesen/Zudedor.h"
#include "win/WinError.h"
#include "win/WinPaint.h"

using namespace fliesen;

namespace {

int32_t AreaCount(const PlanContent& plan, int32_t elementId, int32_t key)
{
    const PlanElement* element = FindPlanElement(plan, static_cast<uint32_t>(elementId), static_cast<uint32_t>(key));
    return element ? static_cast<int32_t>(element->areas.size()) : 0;
}

// The export's 0, with its reason left for the host as the thread's last error. Set last, as the
// trace and the window calls before it may change that value.
int32_t Refuse(PlanRefusal why)
{
    SetLastError(why);
    return 0;
}

}  // namespace

int32_t UpdateFP(int32_t force)
{
    EngineState& engine = Engine();
    if (!engine.dirty && force == 0)
        return 1;
    engine.areas.RecalcZOrder();
    if (engine.workingArea.outline) {
        const PlanContent element = CurrentElementPlan();
        // A plan that would not open again is not taken: the building keeps the element's plan
        // as it was, with its host surfaces, and the changes stay unsaved.
        if (WriteCheckedPlanImage(element).empty())
            return Refuse(kPlanBeyondLimits);
        // The host's surfaces of this element's old plan go with it.
        if (!engine.planImage.empty())
            ReleaseSurfaceObjects(SurfaceRelease::kCurrentElement);
        if (!ReplaceElementInPlan(element))
            return Refuse(kPlanBeyondLimits);
        PlanContent plan;
        if (ReadCurrentPlan(plan))
            WriteMengenFile(plan);
    }
    engine.dirty = false;
    return 1;
}

int32_t DoesFliesenPlanExist() { return Engine().planImage.empty() ? 0 : 1; }

intptr_t TransferFliesenplanInFile(const char* path, int32_t load)
{
    EngineState& engine = Engine();
    if (!path)
        return 0;
    if (load == 0) {
        if (engine.planImage.empty() || !WritePlanFile(path, engine.planImage))
            return 0;
        return static_cast<intptr_t>(engine.planImage.size());
    }
    engine.lastLoadedPlan.clear();
    engine.lastLoadedPlan.shrink_to_fit();
    std::vector<uint8_t> bytes;
    PlanContent content;
    std::string why;
    if (!ReadPlanFile(path, bytes, content, &why)) {
        DebugTrace("TransferFliesenplanInFile: %s refused: %s\n", path, why.c_str());
        return 0;
    }
    ReleaseSurfaceObjects(SurfaceRelease::kAll);
    engine.planImage.clear();
    // Host objects are the engine's run-time knowledge; whatever a file holds there means nothing.
    ClearPlanHostObjectSlots(bytes, content);
    engine.planImage = bytes;
    engine.lastLoadedPlan = std::move(bytes);
    return reinterpret_cast<intptr_t>(engine.lastLoadedPlan.data());
}

void FreeLastLoadedPlan()
{
    EngineState& engine = Engine();
    engine.lastLoadedPlan.clear();
    engine.lastLoadedPlan.shrink_to_fit();
}

int32_t HasElementIDInFliesenplan(int32_t elementId)
{
    PlanContent plan;
    if (!ReadCurrentPlan(plan))
        return 0;
    for (const PlanElement& element : plan.elements)
        if (element.id == static_cast<uint32_t>(elementId))
            return static_cast<int32_t>(element.key);
    return 0;
}

int32_t GetAnzBereicheForElement(int32_t elementId, int32_t key)
{
    PlanContent plan;
    return ReadCurrentPlan(plan) ? AreaCount(plan, elementId, key) : 0;
}

int32_t GetAnzBereicheInPlan(const void* image, int32_t elementId, int32_t key)
{
    PlanContent plan;
    return image && ReadHostPlan(image, plan) ? AreaCount(plan, elementId, key) : 0;
}

int32_t fwSaveFliesenplan(const char* path)
{
    const PlanContent element = CurrentElementPlan();
    if (!path)
        return Refuse(kPlanFileUnwritten);
    if (element.elements.empty())
        return Refuse(kPlanNoElement);
    const std::vector<uint8_t> image = WriteCheckedPlanImage(element);
    if (image.empty())
        return Refuse(kPlanBeyondLimits);
    return WritePlanFile(path, image) ? 1 : Refuse(kPlanFileUnwritten);
}

int32_t fwOpenFliesenplan(const char* path)
{
    std::vector<uint8_t> bytes;
    PlanContent content;
    std::string why;
    PlanRefusal refusal = kPlanFileUnreadable;
    if (!path || !ReadPlanFile(path, bytes, content, &why, &refusal)) {
        if (path)
            DebugTrace("fwOpenFliesenplan: %s refused: %s\n", path, why.c_str());
        return Refuse(refusal);
    }
    EngineState& engine = Engine();
    const bool allFound = LoadElementFromPlan(content, false);
    // The whole-surface area stays the last object even when the file had none.
    engine.areas.CreateWorkingArea(engine.workingArea.outline.get());
    if (engine.tileWindow)
        InvalidateRect(engine.tileWindow, nullptr, FALSE);
    return allFound ? 1 : Refuse(kPlanTilesMissing);
}
