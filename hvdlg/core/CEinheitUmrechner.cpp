/*
 * Converts lengths between centimetres and a dialog unit by way of one table, indexed by the
 * unit's number, with a name, two factors and a rounding code per unit. The factor methods look up
 * the entry and also store the rounding code in m_rundung, which GetGenauigkeit reports until the
 * next factor call. UmrechnenTreppe picks a factor by direction and SkaliereTreppe applies it to
 * the lengths of a stair record.
 */
#include "hvdlg/core/CEinheitUmrechner.h"

#include "HvFitout/HvFitout.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/core/CoreResources.h"

namespace {

struct UnitEntry {
    UINT nameId;
    float fromCm;  // stored as the float nearest the reciprocal, never divided at run time
    float toCm;
    // A power of ten in the unit itself. The metric entries all amount to 0.01 cm: 10^-1 mm, 10^-2
    // cm and 10^-4 m.
    int32_t rounding;
};

// mm, cm, m, in, yd, ft.
constexpr UnitEntry kUnits[] = {
    {IDS_EINHEIT_MM, 10.0f, 0.1f, -1},
    {IDS_EINHEIT_CM, 1.0f, 1.0f, -2},
    {IDS_EINHEIT_M, 0.01f, 100.0f, -4},
    {IDS_EINHEIT_IN, 0.39370078f, 2.54f, -3},
    {IDS_EINHEIT_YD, 0.010936133f, 91.44f, -3},
    {IDS_EINHEIT_FT, 0.032808397f, 30.48f, -3},
};
constexpr int32_t kCmRounding = -2;

// The unit is the index, so the order of kUnits must match MassEinheit. Null stands for an unknown
// unit.
const UnitEntry* Entry(int32_t unit)
{
    return unit >= 0 && unit < static_cast<int32_t>(std::size(kUnits)) ? &kUnits[unit] : nullptr;
}

// The twenty lengths of a stair record; its angles, counts and flags stay as they are.
float TREPPENINFO::* const kStairLengths[] = {
    &TREPPENINFO::fLaufbreite,          &TREPPENINFO::fPodestbreite,       &TREPPENINFO::fStartNiveau,
    &TREPPENINFO::fGesamthoehe,         &TREPPENINFO::fAuftritt,           &TREPPENINFO::fSteigung,
    &TREPPENINFO::fSchrittmass,         &TREPPENINFO::fAussenradius,       &TREPPENINFO::fGesamtbreite,
    &TREPPENINFO::fLauflaenge,          &TREPPENINFO::fAustrittslaenge,    &TREPPENINFO::fSpindeldurchmesser,
    &TREPPENINFO::fPlattenstaerke,      &TREPPENINFO::fPutzstaerke,        &TREPPENINFO::fWandLinksStaerke,
    &TREPPENINFO::fWandLinksHoehe,      &TREPPENINFO::fWandLinksUeberstand, &TREPPENINFO::fWandRechtsStaerke,
    &TREPPENINFO::fWandRechtsHoehe,     &TREPPENINFO::fWandRechtsUeberstand,
};

}  // namespace

int32_t CEinheitUmrechner::LadeEinheitName(int32_t unit, CString& name) const
{
    const UnitEntry* entry = Entry(unit);
    if (!entry)
        return 0;
    const CString text = LoadHvDlgString(entry->nameId);
    if (text.IsEmpty())
        return 0;
    name = text;
    return 1;
}

int32_t CEinheitUmrechner::GetFaktorVonCm(int32_t unit, float& factor)
{
    const UnitEntry* entry = Entry(unit);
    // For metres the factor is 0.01, so 250 cm become 2.5. An unknown unit gets 1 and the rounding
    // of cm.
    factor = entry ? entry->fromCm : 1.0f;
    m_rundung = entry ? entry->rounding : kCmRounding;
    return 1;
}

int32_t CEinheitUmrechner::GetFaktorUndGenauigkeit(int32_t unit, float& factor, int32_t& roundingCode)
{
    GetFaktorVonCm(unit, factor);
    roundingCode = m_rundung;
    return 1;
}

int32_t CEinheitUmrechner::GetFaktorNachCm(int32_t unit, float& factor)
{
    const UnitEntry* entry = Entry(unit);
    factor = entry ? entry->toCm : 1.0f;
    m_rundung = kCmRounding;
    return 1;
}

int32_t CEinheitUmrechner::SkaliereTreppe(TREPPENINFO* stair, float factor)
{
    if (!stair)
        return 0;
    // The record does not note its unit, so a second call scales it again; callers must keep track
    // of the direction.
    for (float TREPPENINFO::*field : kStairLengths)
        stair->*field = stair->*field * factor;
    return 1;
}

int32_t CEinheitUmrechner::UmrechnenTreppe(TREPPENINFO* stair, int32_t unit, int32_t toUnit)
{
    // The rounding code changes even when stair is null and the result is 0, because the factor is
    // fetched first.
    float factor = 1.0f;
    if (toUnit)
        GetFaktorVonCm(unit, factor);
    else
        GetFaktorNachCm(unit, factor);
    return SkaliereTreppe(stair, factor);
}
