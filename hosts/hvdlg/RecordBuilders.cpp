/*
 * Makes the records that a host hands over: fittings and roofs come from the HvFitoutTest and
 * HvRoofTest functions and are wrapped in holder types, while person and project records are
 * filled here from strings. These two keep their texts in a vector beside the record and let the
 * entries point into it, so the vector must not change once the pointers are set.
 */
#include "hvdlg_host/RecordBuilders.h"

#include <cstring>

#include "HvFitout/HvFitoutTest.h"
#include "HvRoof/HvRoofTest.h"

namespace hvdlg_host {

namespace {

constexpr double kRoofLength = 1000, kRoofDepth = 800, kRoofSlope = 35, kRoofHeight = 250;  // cm, degrees
constexpr int32_t kGableRoof = 2;

// A text of the host's record: pointers into the strings the record owns.
char* Text(std::string& text) { return text.data(); }

}  // namespace

int32_t FreeStair(TREPPE** stair) { return Treppen32FreeHandle(*stair); }

int32_t FreeDormer(GAUBE** dormer) { return GaubenFreeHandle(*dormer); }

WindowRecord MakeWindow(int32_t kind) { return WindowRecord(HvFitoutTest_MakeWindow(kind)); }

WindowRecord MakeCatalogueWindow(const std::string& modelFile)
{
    return WindowRecord(HvFitoutTest_MakeCatalogueWindow(modelFile.c_str(), 0));
}

WindowRecord MakeRoofWindow(const std::string& modelFile)
{
    return WindowRecord(HvFitoutTest_MakeRoofWindow(modelFile.c_str()));
}

DoorRecord MakeDoor(const std::string& modelFile) { return DoorRecord(HvFitoutTest_MakeDoor(modelFile.c_str())); }

RoofRecord MakeRoof(int32_t type)
{
    return RoofRecord(HvRoofTest_MakeRectangularRoof(type, kRoofLength, kRoofDepth, kRoofSlope, kRoofHeight));
}

// A kind outside 1 to 8 or a failed step gives an empty record. The result holds the roof as well
// as the dormer copied from it.
DormerRecord MakeDormer(int32_t kind)
{
    DormerRecord made;
    made.roof = MakeRoof(kGableRoof);
    if (!made.roof || kind < 1 || kind > 8)
        return {};
    GAUBE* onRoof = HvRoofTest_AddDormer(made.roof.get(), 0, kRoofLength / 2, 150);
    GAUBE* copy = nullptr;
    if (!onRoof || !GaubenCopyHandle(onRoof, &copy))
        return {};
    // Only the copy gets the requested kind; the dormer on the roof stays as it was added.
    copy->lGaubenArt = kind;
    made.dormer = HeldRecord<GAUBE, FreeDormer>(copy);
    return made;
}

StairRecord MakeStair(int32_t kind) { return StairRecord(HvFitoutTest_MakeStair(kind)); }

PersonRecord::PersonRecord(const std::vector<std::string>& entries) : m_texts(entries)
{
    // Sized before any pointer is taken, since a resize could move the strings. Surplus entries
    // are dropped.
    m_texts.resize(std::size(m_record.entries));
    for (size_t i = 0; i < entries.size() && i < std::size(m_record.entries); ++i)
        m_record.entries[i] = Text(m_texts[i]);
}

ProjectRecord::ProjectRecord(const std::vector<std::string>& entries, int32_t value40, int32_t value44,
                             int32_t value1780)
    : m_texts(entries), m_record(std::make_unique<RB_Projektdaten_TYP>())
{
    // Entries without a text thus stay null.
    std::memset(m_record.get(), 0, sizeof(RB_Projektdaten_TYP));
    m_texts.resize(std::size(m_record->entries));
    for (size_t i = 0; i < entries.size() && i < std::size(m_record->entries); ++i)
        m_record->entries[i] = Text(m_texts[i]);
    m_record->value40 = value40;
    m_record->value44 = value44;
    m_record->value1780 = value1780;
}

}  // namespace hvdlg_host
