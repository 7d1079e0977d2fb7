#include <algorithm>
#include <cstdint>

#include "hvdlg/stairs/PolygonTreppenBeschreibungen.h"
#include "hvdlg/stairs/PolygonTreppenResources.h"

namespace {

// The stairs on a plan polygon show the fields of the straight concrete stair, ranges and angle
// limits included; "Étendu..." stands where "Balustres cylindr." stood, and the balusters are
// carried unseen. The wooden ones and the extra model take the wooden stair's textures.
TreppenBeschreibung Polygon(int32_t dialogId, const char* titel, int32_t treppenTyp, bool holz)
{
    TreppenBeschreibung d = *hvdlg::TreppenBeschreibungVon(IDD_TREPPE_GERADE_BETON);
    d.dialogId = dialogId;
    d.titel = titel;
    d.treppenTyp = treppenTyp;
    if (holz) {
        const TreppenBeschreibung& gerade = *hvdlg::TreppenBeschreibungVon(IDD_TREPPE_GERADE_HOLZ);
        d.texturen = gerade.texturen;
        d.rechts = gerade.rechts;
    }
    // The standard goes to the stair library, not to the suite's INI file.
    d.standardAbschnitt = nullptr;
    std::erase_if(d.austausch, [](const TreppenFeld& f) { return f.art == TreppenFeldArt::Rundstaebe; });
    std::replace(d.seite.begin(), d.seite.end(), static_cast<int>(IDC_TR_RUNDSTAEBE), static_cast<int>(IDC_TR_ERWEITERT));
    // The steps and their going must fit the plan: the lock keeps them; the other sizes stay open.
    d.gesperrt = {IDC_TR_STUFEN, IDC_TR_AUFTRITT, IDC_TR_OPTIMAL};
    d.hostDaten = false;
    d.hostDatenOhneWirkung.clear();
    return d;
}

}  // namespace

namespace hvdlg {

const TreppenBeschreibung* PolygonTreppenBeschreibungVon(int32_t dialogId)
{
    static const TreppenBeschreibung beton =
        Polygon(IDD_TREPPE_POLYGON_BETON, "Paramètres d'escalier polygonal balancé (béton)", 15, false);
    static const TreppenBeschreibung holz =
        Polygon(IDD_TREPPE_POLYGON_HOLZ, "Paramètres d'escalier polygonal balancé (bois)", 14, true);
    static const TreppenBeschreibung modell =
        Polygon(IDD_TREPPE_ZUSATZMODELL, "Paramètres de modèle d'escalier supplémentaire", 18, true);
    switch (dialogId) {
    case IDD_TREPPE_POLYGON_BETON:
        return &beton;
    case IDD_TREPPE_POLYGON_HOLZ:
        return &holz;
    case IDD_TREPPE_ZUSATZMODELL:
        return &modell;
    default:
        return nullptr;
    }
}

}  // namespace hvdlg
