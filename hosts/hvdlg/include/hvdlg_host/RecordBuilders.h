// Sample elements and records for the host to hand the dialog library: made by the library that
// owns each kind (its test factories) and freed by it, so a test sees what the real host would pass.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "HvFitout/HvFitout.h"
#include "HvRoof/HvRoof.h"
#include "HvTitleMacro/HvTitleMacro.h"

namespace hvdlg_host {

// The host's variable holding an element of the fitout or roof library; frees what it holds
// (whatever a dialog left there after replacing it).
template <class Record, int32_t (*Free)(Record**)>
class HeldRecord {
public:
    HeldRecord() = default;
    explicit HeldRecord(Record* record) : m_record(record) {}
    ~HeldRecord() { Reset(); }
    HeldRecord(HeldRecord&& other) noexcept : m_record(other.m_record) { other.m_record = nullptr; }
    HeldRecord& operator=(HeldRecord&& other) noexcept
    {
        if (this != &other) {
            Reset();
            m_record = other.m_record;
            other.m_record = nullptr;
        }
        return *this;
    }
    Record* get() const { return m_record; }
    Record* operator->() const { return m_record; }
    explicit operator bool() const { return m_record != nullptr; }
    // The address the dialog exports take ("address of the host's record pointer").
    void** Address() { return reinterpret_cast<void**>(&m_record); }
    void Reset()
    {
        if (m_record)
            Free(&m_record);
        m_record = nullptr;
    }

private:
    Record* m_record = nullptr;
};

int32_t FreeStair(TREPPE** stair);
int32_t FreeDormer(GAUBE** dormer);

using WindowRecord = HeldRecord<FENSTERALLG, FensterLoesche>;
using DoorRecord = HeldRecord<TUER, TuerLoesche>;
using RoofRecord = HeldRecord<DACH_Struktur, Dach32FreeHandle>;
using StairRecord = HeldRecord<TREPPE, FreeStair>;

// A dormer lives on a roof: the record the host hands over is a copy of one the roof carries.
struct DormerRecord {
    RoofRecord roof;
    HeldRecord<GAUBE, FreeDormer> dormer;
};

// Parametric kinds 0-6; catalogue windows, roof windows and doors of a model file.
WindowRecord MakeWindow(int32_t kind);
WindowRecord MakeCatalogueWindow(const std::string& modelFile);
WindowRecord MakeRoofWindow(const std::string& modelFile);
DoorRecord MakeDoor(const std::string& modelFile);
// Roof types 1-14 over a 1000 x 800 cm plan at 35 degrees, eaves at 250 cm.
RoofRecord MakeRoof(int32_t type);
// Dormer kinds 1-8 on a gable roof.
DormerRecord MakeDormer(int32_t kind);
// Stair kinds 0-18.
StairRecord MakeStair(int32_t kind);

// The host's person and project records of the title block, owning their texts.
class PersonRecord {
public:
    explicit PersonRecord(const std::vector<std::string>& entries = {});
    PersonRecord(const PersonRecord&) = delete;  // the record points into its own texts
    PersonRecord& operator=(const PersonRecord&) = delete;
    const RB_Personendaten_TYP* get() const { return &m_record; }

private:
    std::vector<std::string> m_texts;
    RB_Personendaten_TYP m_record{};
};

class ProjectRecord {
public:
    explicit ProjectRecord(const std::vector<std::string>& entries = {}, int32_t value40 = 0, int32_t value44 = 0,
                           int32_t value1780 = 0);
    ProjectRecord(const ProjectRecord&) = delete;
    ProjectRecord& operator=(const ProjectRecord&) = delete;
    const RB_Projektdaten_TYP* get() const { return m_record.get(); }

private:
    std::vector<std::string> m_texts;
    std::unique_ptr<RB_Projektdaten_TYP> m_record;
};

}  // namespace hvdlg_host
