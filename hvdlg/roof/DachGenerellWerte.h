// The values of the general roof block that the roof dialogs show on their detail, timber, section
// and general pages: lengths as floats in the dialog unit while shown (cm in the block), the
// cornice angle in degrees, switches 0/1 and the eaves picture by index. One holder for every
// dialog that edits them, so that each reads and writes the block the same way.
#pragma once

#include <cstdint>

struct DACH_GENERELLES;

namespace hvdlg {

struct DachGenerellWerte {
    float konstruktion = 0, deckung = 0, rinneDurchmesser = 0;
    float sparrenBreite = 0, sparrenDicke = 0, zwischenBreite = 0, zwischenDicke = 0;
    float fussBreite = 0, fussDicke = 0, firstBreite = 0, firstDicke = 0;
    float gratBreite = 0, gratDicke = 0, kehlbalkenBreite = 0, kehlbalkenDicke = 0;
    float kehlbohleBreite = 0, kehlbohleDicke = 0;
    float sparrenAbstand = 0, giebelAbstand = 0, ueberstandMax = 0;
    float fasenLaenge = 0, fasenHoehe = 0, ortgang = 0, gesimsWinkel = 0;
    float unterkante = 0, oberkante = 0, schnitthoehe = 0;
    int pfettenkoepfe = 0, sparren = 0, gratsparren = 0, fusspfetten = 0, zwischenpfetten = 0;
    int firstpfetten = 0, kehlbalken = 0, schnitt = 0, transparent = 0, alleGebaeude = 0;
    int rinne = 0, detailliert = 0, firstziegel = 0;
    int darstellung = -1;  // eaves picture 0-3, -1 when the stored pair names none

    // Multiplies every length (not the angle) by the factor.
    void Umrechnen(float faktor);
    // From the block as stored: purlin heads, gutter, cut and transparency are on when stored as 1,
    // ridge tiles and detailed eaves when nonzero; the caller adjusts what its dialog reads otherwise.
    void Lesen(const DACH_GENERELLES& block);
    // Into the block: switches as 1/0, ridge tiles and detailed eaves with their stored codes, the
    // second lower-edge height 0. Non-finite lengths leave the stored value.
    void Schreiben(DACH_GENERELLES& block) const;
};

}  // namespace hvdlg
