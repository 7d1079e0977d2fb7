// The exports of guide lines; records are the host's 36 bytes.
#include "fliesen/EngineState.h"
#include "fliesen/Zudedor.h"

using namespace fliesen;

int32_t fwCreateGuideLine(void* record, int32_t keepPen)
{
    if (!record)
        return -1;
    HilfslinieRecord line = ReadGuideLineRecord(record);
    const int32_t index = Engine().guideLines.Create(line, keepPen != 0);
    // A refused line takes no slot; its record names none, so that the host's later updates of
    // it touch no other line.
    line.index = index;
    WriteGuideLineRecord(line, record);
    return index;
}

int32_t fwUpdateGuideLine(const void* record)
{
    return record ? Engine().guideLines.Update(ReadGuideLineRecord(record)) : 0;
}

int32_t fwDeleteGuideLine(const void* record)
{
    return record ? Engine().guideLines.Delete(ReadGuideLineRecord(record).index) : 0;
}

int32_t GetAnzHilfslinien() { return Engine().guideLines.GetAnzHilfslinien(); }

int32_t IsHilfslinieSelected() { return Engine().selectedGuideLine >= 0 ? 1 : 0; }

void SetGuideLineValues(COLORREF colour, int32_t style, int32_t asDefault, int32_t selected, int32_t all)
{
    Engine().guideLines.SetGuideLineValues(colour, style, asDefault != 0, selected != 0, all != 0);
}
