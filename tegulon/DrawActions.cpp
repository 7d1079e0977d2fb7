/*
 * Keeps the editor's working mode in step with the engine and carries one guide line from first
 * click to last. All steps share a single static record: the first point creates the line, pointer
 * moves update it, and the second point clears its temporary flag. EndGuideLine deletes the line
 * only while that flag is set.
 */
#include "tegulon/DrawActions.h"

#include <cstring>

#include "tegulon/FSpiegel.h"
#include "tegulon/Program.h"
#include "tegulon/ZudedorBinding.h"

namespace tegulon {

namespace {

// The engine's guide-line slot; the editor writes the kind, the two points, the unbounded field
// and the temporary flag, the engine the slot index at offset 0.
constexpr size_t kGuideLineSize = 44;
constexpr size_t kKindAt = 4, kX1At = 16, kY1At = 20, kX2At = 24, kY2At = 28, kUnboundedAt = 32, kTemporaryAt = 34;
constexpr int32_t kLineThroughTwoPoints = 4;
// The flag is compared with exactly this value, so storing 1 would not count as pending.
constexpr int16_t kTrue = -1;

struct GuideLineRecord {
    alignas(4) unsigned char bytes[kGuideLineSize] = {};

    // The width of T matters: the unbounded and temporary fields are two bytes each and adjacent,
    // so a four-byte value put at 32 would overwrite the flag at 34.
    template <class T>
    void Put(size_t at, T value) { std::memcpy(bytes + at, &value, sizeof value); }
    int16_t Temporary() const
    {
        int16_t value;
        std::memcpy(&value, bytes + kTemporaryAt, sizeof value);
        return value;
    }
};

GuideLineRecord& Pending()
{
    static GuideLineRecord record;
    return record;
}

void ShowStatus(const char* text)
{
    if (FSpiegel* editor = Editor())
        editor->ShowMsg(text);
}

}  // namespace

void SetWorkingMode(int32_t mode)
{
    ProgramState& program = Program();
    // Going from 124 to zoom (129) stores 124, and leaving zoom keeps it, so the mode before the
    // zoom is still known. The modes go up to 136 and fit in one byte.
    if (program.lWorkingMode != kModeZoom)
        program.bytPreviousMode = static_cast<uint8_t>(program.lWorkingMode);
    program.lWorkingMode = mode;
    Zudedor().fwSetMouseMode(mode);
    int32_t shown = 0;
    Zudedor().ExchangeLongValue(kSettingGuideLinesShown, &shown);
    if (!shown) {
        int32_t on = 1;
        Zudedor().ExchangeLongValue(kSettingGuideLinesShown + 1, &on);
    }
}

void TrackingOff() { Zudedor().fwSetMouseTrack(0, 0, 0); }

void ResetGuideLine()
{
    // Zeroing the whole record also clears the temporary flag and the slot index.
    Pending() = GuideLineRecord();
    Pending().Put<int32_t>(kKindAt, kLineThroughTwoPoints);
    Pending().Put<int16_t>(kUnboundedAt, kTrue);
}

bool GuideLinePending() { return Pending().Temporary() == kTrue; }

void GuideLineFirstPoint()
{
    const ProgramState& program = Program();
    GuideLineRecord& record = Pending();
    record.Put<int32_t>(kKindAt, kLineThroughTwoPoints);
    record.Put<int16_t>(kUnboundedAt, kTrue);
    record.Put<int16_t>(kTemporaryAt, kTrue);
    // Both ends start at the same position, so the line has no length until the pointer moves.
    for (size_t at : {kX1At, kX2At})
        record.Put(at, program.fLastX);
    for (size_t at : {kY1At, kY2At})
        record.Put(at, program.fLastY);
    Zudedor().fwCreateGuideLine(record.bytes, 0);
    ShowStatus("Cliquez sur le deuxième point de la ligne d'aide");
    SetWorkingMode(kModeGuideSecond);
}

void GuideLineRubberBand()
{
    GuideLineRecord& record = Pending();
    record.Put(kX2At, Program().fLastX);
    record.Put(kY2At, Program().fLastY);
    Zudedor().fwUpdateGuideLine(record.bytes);
}

void GuideLineSecondPoint()
{
    // The record reaches the engine with the temporary flag cleared: the line stays.
    Pending().Put<int16_t>(kTemporaryAt, 0);
    // Stores the final pointer position as the second point and sends the whole record.
    GuideLineRubberBand();
}

void EndGuideLine()
{
    GuideLineRecord& record = Pending();
    // After a second click the flag is already clear, so the finished line is kept and only the
    // mode ends.
    if (record.Temporary() == kTrue) {
        Zudedor().fwDeleteGuideLine(record.bytes);
        record.Put<int16_t>(kTemporaryAt, 0);
    }
    TrackingOff();
    SetWorkingMode(kModeNone);
    ShowStatus("Disponible");
}

}  // namespace tegulon
