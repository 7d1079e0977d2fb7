// The exports of the plan's object list.
#include "fliesen/EngineState.h"
#include "fliesen/PlanStore.h"
#include "fliesen/Zudedor.h"

using namespace fliesen;

int32_t IsBereichSelected() { return Engine().selectedArea ? 1 : 0; }

int32_t HasSelectedBereichTextur()
{
    const CBereich* area = Engine().selectedArea;
    return area && area->layout.tileTexture ? 1 : 0;
}

int32_t IsSelectedBereichMoveable()
{
    const CBereich* area = Engine().selectedArea;
    return area && area->HasFlag(kBereichMovable) ? 1 : 0;
}

// Removable means that kBereichFixed is absent, while movable needs a flag that is present.
// Without a selection both answer 0.
int32_t IsSelectedBereichRemoveable()
{
    const CBereich* area = Engine().selectedArea;
    return area && !area->HasFlag(kBereichFixed) ? 1 : 0;
}

int32_t GetAnzBereiche() { return Engine().areas.GetAnzBereiche(); }

int32_t ChangeZOrderOfBereich(int32_t toFront)
{
    EngineState& engine = Engine();
    if (!engine.selectedArea)
        return 0;
    return engine.areas.ChangeZOrder(engine.selectedArea, toFront != 0);
}

void RecalcZOrder() { Engine().areas.RecalcZOrder(); }

int32_t IsDirty() { return Engine().dirty ? 1 : 0; }

// Answers 1 even when no plan can be read; the working area and the layer ids are set up in either
// case.
int32_t FPInitialize(int32_t startLayerId)
{
    EngineState& engine = Engine();
    PlanContent plan;
    if (ReadCurrentPlan(plan))
        LoadElementFromPlan(plan, true);
    engine.areas.CreateWorkingArea(engine.workingArea.outline.get());
    // The search below compares layer ids, so they have to be assigned first.
    engine.areas.AssignLayerIds();
    if (startLayerId != 0) {
        const uint32_t id = static_cast<uint32_t>(startLayerId);
        // An id of 65536 or more carries the layer in its upper half: 0x00050000 gives 5, while a
        // plain 7 stays 7.
        const uint16_t wanted = static_cast<uint16_t>(id >= 65536 ? id >> 16 : id);
        // Runs from the last area down, so among equal layer ids the one with the highest index is
        // selected.
        for (int i = static_cast<int>(engine.areas.Size()) - 1; i >= 0; --i) {
            CBereich* area = engine.areas.At(static_cast<size_t>(i));
            if (area->layerId != wanted)
                continue;
            if (engine.selectedArea && engine.selectedArea != area)
                engine.selectedArea->SetSelected(false);
            area->SetSelected(true);
            engine.selectedArea = area;
            SendEvent(kEventSelectionChanged);
            break;
        }
    }
    // Cleared last, so that setting up the plan does not count as an edit.
    engine.dirty = false;
    return 1;
}
