// Material polygons in DXF files: one POLYLINE on layer "SLAP" with the thickness as group 39 and
// x, y in metres per VERTEX. The reader hands what it finds to a target, so that the drawing
// window takes the points at its own scale.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "hvdlg/core/HvDlgApi.h"
#include "hvdlg/core/SlapPolygon.h"

class HVDLG_API CSlapDxf {
public:
    class Ziel {
    public:
        virtual ~Ziel() = default;
        virtual void Dicke(double metres) = 0;
        virtual void Punkt(double x, double y) = 0;  // metres
        // The polyline is flagged closed: the first point once more.
        virtual void Schliesse() = 0;
    };

    static constexpr int kMaxGruppenZeile = 256;
    static constexpr int kMaxWertZeile = 508;
    static constexpr int kMaxWert = 255;  // longer values end the reading
    static constexpr int kLangerWert = 128;  // longer values are reported and taken

    explicit CSlapDxf(Ziel& ziel) : m_ziel(ziel) {}

    // -1 when the file cannot be opened; else 0, with whatever was read before a fault.
    int32_t LiesDxf(const char* windowsPath);
    // The group code, or -1 when no group could be read (the end, a code that is no number, a value
    // too long); the value line in `wert`.
    int32_t LiesGruppe(std::string& wert);

    // Writes the polygon as it stands; -1 when the file cannot be written (the old one then stays).
    static int32_t SchreibeDxf(const char* windowsPath, double dicke, const SlapPunkt* punkte, int32_t anzahl);

private:
    // Both false when the reading failed.
    bool LiesPolylinie();
    int32_t LiesVertices();  // 1 at SEQEND, -1 when the reading failed

    Ziel& m_ziel;
    FILE* m_datei = nullptr;
};
