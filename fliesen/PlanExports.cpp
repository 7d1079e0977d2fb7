// The exports of plans: building the building-wide plan image, moving it through files, the
// lookups by element, and the tile-plan file of the element being edited.
#include <algorithm>
#include <set>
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

// The export's 0, with its reason left for the host as the thread's last error, and in the
// person's words when there are more to say than the kind of refusal. Set last, as the trace and
// the window calls before it may change that value.
int32_t Refuse(PlanRefusal why, const std::string& forPerson = {})
{
    Engine().refusalForPerson = forPerson;
    SetLastError(why);
    return 0;
}

// "502", "502 and 503", "502, 503 and 504" in the trace's words, with "et" in the person's.
std::string IdList(const std::set<uint32_t>& ids, const char* lastJoin)
{
    std::string text;
    size_t i = 0;
    for (uint32_t id : ids) {
        if (i > 0)
            text += i + 1 == ids.size() ? std::string(" ") + lastJoin + " " : ", ";
        text += std::to_string(id);
        ++i;
    }
    return text;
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
        std::string why = "there is no plan image to write";
        if (engine.planImage.empty() || !WritePlanFile(path, engine.planImage, &why)) {
            DebugTrace("TransferFliesenplanInFile: %s refused: %s\n", path, why.c_str());
            return 0;
        }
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
    auto refuse = [path](PlanRefusal kind, const std::string& why) {
        DebugTrace("fwSaveFliesenplan: %s refused: %s\n", path, why.c_str());
        return Refuse(kind);
    };
    if (element.elements.empty())
        return refuse(kPlanNoElement, "no working area is set, so there is no plan to write");
    // Traced by the check itself.
    const std::vector<uint8_t> image = WriteCheckedPlanImage(element);
    if (image.empty())
        return Refuse(kPlanBeyondLimits);
    std::string why;
    return WritePlanFile(path, image, &why) ? 1 : refuse(kPlanFileUnwritten, why);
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
    // A file without the plan of the element being edited would empty the element and bring
    // nothing back in its place: it is refused, and the element keeps its areas.
    const uint32_t id = static_cast<uint32_t>(engine.workingArea.elementId);
    const uint32_t key = static_cast<uint32_t>(engine.workingArea.elementKey);
    if (!engine.workingArea.outline) {
        DebugTrace("fwOpenFliesenplan: %s refused: no working area is set\n", path);
        return Refuse(kPlanNoElement);
    }
    if (std::none_of(content.elements.begin(), content.elements.end(),
                     [&](const PlanElement& element) { return element.id == id && element.key == key; })) {
        DebugTrace("fwOpenFliesenplan: %s refused: the file holds no plan of element %u (key %u)\n", path, id, key);
        return Refuse(kPlanOtherElement);
    }
    std::set<uint32_t> missing;
    const bool allFound = LoadElementFromPlan(content, false, &missing);
    // The whole-surface area stays the last object even when the file had none.
    engine.areas.CreateWorkingArea(engine.workingArea.outline.get());
    if (engine.tileWindow)
        InvalidateRect(engine.tileWindow, nullptr, FALSE);
    if (allFound)
        return 1;
    const std::string ids = IdList(missing, "and");
    DebugTrace("fwOpenFliesenplan: %s: opened without the tile article%s %s: not in the tile list\n", path,
               missing.size() == 1 ? "" : "s", ids.c_str());
    return Refuse(kPlanTilesMissing, missing.size() == 1
                                         ? "la dalle d'identifiant " + IdList(missing, "et") +
                                               " manque au catalogue ; ses surfaces restent sans dalle"
                                         : "les dalles d'identifiants " + IdList(missing, "et") +
                                               " manquent au catalogue ; leurs surfaces restent sans dalle");
}
