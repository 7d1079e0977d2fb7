/*
 * Reads and writes polygons as DXF groups, each a line with a code and a line with its value.
 * LiesDxf opens the file, lends it to LiesGruppe through m_datei and looks for the ENTITIES
 * section; a POLYLINE there goes to LiesPolylinie, which leaves the vertices to LiesVertices. All
 * of them pull from the same stream, so each carries on exactly where the one before stopped, and
 * the target is called while the reading is still under way. SchreibeDxf is static and shares none
 * of this state.
 */
#include "hvdlg/core/CSlapDxf.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "HvCommon/HvCommon.h"
#include "hvdlg/core/CLocaleText.h"
#include "win/AtomicFile.h"
#include "win/WinFile.h"
#include "win/WinPath.h"

namespace {

constexpr const char* kDxfQuelle = "mslapdlg";  // report source of the reader
constexpr int kZeileZuLang = 244, kZeileLang = 248;  // report lines of the two length checks
constexpr int kBitGeschlossen = 1, kBitGeschlossenN = 32;

std::string Getrimmt(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Takes the leading integer of the trimmed text: " 70" gives 70, and "10abc" gives 10. On failure
// `value` stays as it was, which LiesPolylinie relies on when it ignores the result for group 70.
bool Ganzzahl(const std::string& text, int32_t& value)
{
    const std::string t = Getrimmt(text);
    if (t.empty())
        return false;
    char* end = nullptr;
    // strtol reports an overflow through errno but does not clear it on success, so it has to be
    // zero beforehand. The explicit bounds below matter where long is wider than 32 bits.
    errno = 0;
    const long parsed = std::strtol(t.c_str(), &end, 10);
    if (end == t.c_str() || errno == ERANGE || parsed < INT32_MIN || parsed > INT32_MAX)
        return false;
    value = static_cast<int32_t>(parsed);
    return true;
}

}  // namespace

int32_t CSlapDxf::LiesGruppe(std::string& wert)
{
    char zeile[kMaxGruppenZeile + 1] = "";
    if (HvCommon_GetString(m_datei, sizeof zeile, zeile) != 0)
        return -1;
    int32_t code = 0;
    if (!Ganzzahl(zeile, code))
        return -1;
    std::vector<char> puffer(kMaxWertZeile + 1, '\0');
    if (HvCommon_GetString(m_datei, static_cast<int32_t>(puffer.size()), puffer.data()) != 0)
        return -1;
    wert = puffer.data();
    // Two limits apply: 300 characters are reported and end the reading, 200 are reported but
    // still returned, and 128 pass without a message.
    if (wert.size() > kMaxWert) {
        HvCommon_Message("String zu groß !!!", 0, 0, kDxfQuelle, kZeileZuLang);
        return -1;
    }
    if (wert.size() > kLangerWert)
        HvCommon_Message("String zu groß !!!", 0, 0, kDxfQuelle, kZeileLang);
    return code;
}

int32_t CSlapDxf::LiesDxf(const char* windowsPath)
{
    win::UniqueFile datei(win::OpenStdioFile(windowsPath, "rb"));
    if (!datei)
        return -1;
    m_datei = datei.get();
    // abschnitt starts true, so ENTITIES is accepted even before a SECTION was seen. After the
    // ENDSEC of ENTITIES it is false, and another ENTITIES counts only once a new SECTION has
    // come.
    bool abschnitt = true, objekte = false;
    std::string wert;
    for (;;) {
        const int32_t code = LiesGruppe(wert);
        if (code < 0)
            break;
        const std::string text = Getrimmt(wert);
        if (code == 0 && text == "EOF")
            break;
        if (code == 0 && text == "SECTION") {
            abschnitt = true;
            objekte = false;
            continue;
        }
        if (!objekte) {
            if (abschnitt && code == 2 && text == "ENTITIES")
                objekte = true;
            continue;
        }
        if (code == 0 && text == "POLYLINE") {
            if (!LiesPolylinie())
                break;
        } else if (code == 0 && text == "ENDSEC") {
            objekte = false;
            abschnitt = false;
        }
    }
    // The stream closes with `datei` on return, so the borrowed pointer must not outlive it.
    m_datei = nullptr;
    return 0;
}

bool CSlapDxf::LiesPolylinie()
{
    int32_t flags = 0;
    std::string wert;
    for (;;) {
        const int32_t code = LiesGruppe(wert);
        if (code < 0)
            return false;
        const std::string text = Getrimmt(wert);
        if (code == 39) {
            if (const auto dicke = hvdlg::ParseDoubleCLocale(text))
                m_ziel.Dicke(*dicke);
        } else if (code == 70) {
            Ganzzahl(text, flags);
        } else if (code == 0 && (text == "VERTEX" || text == "SEQEND")) {
            // The vertices run up to SEQEND, which ends the polyline too.
            if (text == "VERTEX" && LiesVertices() < 0)
                return false;
            // Either bit asks for closing: 1, 32 and 33 do, 8 does not, and a missing group 70
            // leaves 0. This has to wait for the vertices, because the target closes by repeating
            // its first point.
            if (flags & (kBitGeschlossen | kBitGeschlossenN))
                m_ziel.Schliesse();
            return true;
        }
    }
}

// Entered just after the first VERTEX, so the next group 0 completes a vertex. Groups 10 = 1, 20 =
// 2, 0 = VERTEX hand over (1, 2); if then 10 = 3 and 0 = SEQEND follow, the point is (3, 2), since
// a coordinate not given anew keeps its last value.
int32_t CSlapDxf::LiesVertices()
{
    double x = 0, y = 0;
    std::string wert;
    for (;;) {
        const int32_t code = LiesGruppe(wert);
        if (code < 0)
            return -1;
        const std::string text = Getrimmt(wert);
        if (code == 10) {
            if (const auto v = hvdlg::ParseDoubleCLocale(text))
                x = *v;
        } else if (code == 20) {
            if (const auto v = hvdlg::ParseDoubleCLocale(text))
                y = *v;
        } else if (code == 0) {
            m_ziel.Punkt(x, y);
            if (text == "SEQEND")
                return 1;
        }
    }
}

int32_t CSlapDxf::SchreibeDxf(const char* windowsPath, double dicke, const SlapPunkt* punkte, int32_t anzahl)
{
    std::string posix;
    if (!windowsPath || !win::ToPosixPath(windowsPath, posix))
        return -1;
    const bool geschrieben = win::WriteFileAtomically(posix, [&](FILE* datei) {
        bool ok = true;
        // `ok` latches the first failure: later lines are then skipped, and the false result
        // reaches WriteFileAtomically.
        auto zeile = [&](const std::string& text) { ok = ok && HvCommon_PutString(datei, text.c_str(), 0) == 0; };
        auto gruppe = [&](int code, const std::string& wert) {
            zeile(hvdlg::FormatCLocale("%3d", code));
            zeile(wert);
        };
        const std::string farbe = hvdlg::FormatCLocale("%6d", 1);
        gruppe(0, "SECTION");
        gruppe(2, "ENTITIES");
        gruppe(0, "POLYLINE");
        gruppe(8, "SLAP");
        gruppe(62, farbe);
        gruppe(39, hvdlg::FormatCLocale("%.2lf", dicke));
        gruppe(66, "1");
        // Written as open, so reading this file back does not call Schliesse; a closing point has
        // to be among `punkte` already.
        gruppe(70, "0");
        // This zero point belongs to the polyline's head. LiesPolylinie ignores codes 10, 20 and
        // 30, so it does not come back as a vertex.
        for (int code : {10, 20, 30})
            gruppe(code, hvdlg::FormatCLocale("%lf", 0.0));
        for (int32_t i = 0; i < anzahl; ++i) {
            gruppe(0, "VERTEX");
            gruppe(8, "SLAP");
            gruppe(62, farbe);
            gruppe(10, hvdlg::FormatCLocale("%.4lf", punkte[i].x));
            gruppe(20, hvdlg::FormatCLocale("%.4lf", punkte[i].y));
            gruppe(30, hvdlg::FormatCLocale("%.4lf", 0.0));
            gruppe(70, "0");
        }
        gruppe(0, "SEQEND");
        gruppe(8, "SLAP");
        gruppe(0, "ENDSEC");
        gruppe(0, "EOF");
        return ok;
    });
    return geschrieben ? 0 : -1;
}
