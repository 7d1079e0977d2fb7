/*
 * Copies the general roof values between the block and the floats and switches that the dialogs
 * edit. A table of member pointers drives the lengths, while switches, angle and picture are
 * handled one by one. Lesen and Schreiben do not convert: a dialog in another unit has to call
 * Umrechnen after Lesen, and again with the inverse factor before Schreiben, or the block would
 * receive lengths that are not cm.
 */
#include "hvdlg/roof/DachGenerellWerte.h"

#include <cmath>

#include "HvRoof/HvRoof.h"
#include "hvdlg/roof/DachFelder.h"
#include "hvdlg/roof/DachPruefung.h"

namespace hvdlg {
namespace {

// The lengths by their place in the holder and in the block, in one table so that reading,
// writing and converting never miss one.
struct Laenge {
    // Pointers to members, not addresses: they are applied to whichever holder and block the loop
    // works on.
    float DachGenerellWerte::*wert;
    double DACH_GENERELLES::*feld;
};
// A new length needs an entry here, or it is neither read, scaled nor written. The cornice angle
// stays out because Umrechnen would scale it.
constexpr Laenge kLaengen[] = {
    {&DachGenerellWerte::konstruktion, &DACH_GENERELLES::dKonstruktionsdicke},
    {&DachGenerellWerte::deckung, &DACH_GENERELLES::dDeckungsdicke},
    {&DachGenerellWerte::rinneDurchmesser, &DACH_GENERELLES::dRinnendurchmesser},
    {&DachGenerellWerte::sparrenBreite, &DACH_GENERELLES::dSparrenBreite},
    {&DachGenerellWerte::sparrenDicke, &DACH_GENERELLES::dSparrenDicke},
    {&DachGenerellWerte::zwischenBreite, &DACH_GENERELLES::dZwischenpfetteBreite},
    {&DachGenerellWerte::zwischenDicke, &DACH_GENERELLES::dZwischenpfetteDicke},
    {&DachGenerellWerte::fussBreite, &DACH_GENERELLES::dFusspfetteBreite},
    {&DachGenerellWerte::fussDicke, &DACH_GENERELLES::dFusspfetteDicke},
    {&DachGenerellWerte::firstBreite, &DACH_GENERELLES::dFirstpfetteBreite},
    {&DachGenerellWerte::firstDicke, &DACH_GENERELLES::dFirstpfetteDicke},
    {&DachGenerellWerte::gratBreite, &DACH_GENERELLES::dGratsparrenBreite},
    {&DachGenerellWerte::gratDicke, &DACH_GENERELLES::dGratsparrenDicke},
    {&DachGenerellWerte::kehlbalkenBreite, &DACH_GENERELLES::dKehlbalkenBreite},
    {&DachGenerellWerte::kehlbalkenDicke, &DACH_GENERELLES::dKehlbalkenDicke},
    {&DachGenerellWerte::kehlbohleBreite, &DACH_GENERELLES::dKehlbohleBreite},
    {&DachGenerellWerte::kehlbohleDicke, &DACH_GENERELLES::dKehlbohleDicke},
    {&DachGenerellWerte::sparrenAbstand, &DACH_GENERELLES::dSparrenAbstandMax},
    {&DachGenerellWerte::giebelAbstand, &DACH_GENERELLES::dSparrenAbstandGiebelMax},
    {&DachGenerellWerte::ueberstandMax, &DACH_GENERELLES::dUeberstandMax},
    {&DachGenerellWerte::fasenLaenge, &DACH_GENERELLES::dFasenLaenge},
    {&DachGenerellWerte::fasenHoehe, &DACH_GENERELLES::dFasenHoehe},
    {&DachGenerellWerte::ortgang, &DACH_GENERELLES::dOrtgangHoehe},
    {&DachGenerellWerte::unterkante, &DACH_GENERELLES::dUnterkanteHoehe},
    {&DachGenerellWerte::oberkante, &DACH_GENERELLES::dOberkanteHoehe},
    {&DachGenerellWerte::schnitthoehe, &DACH_GENERELLES::dSchnitthoehe},
};

}  // namespace

// Works in place, so calls add up: 12 cm times 10 gives 120, and it takes a factor of 0.1 to get
// back to 12.
void DachGenerellWerte::Umrechnen(float faktor)
{
    for (const Laenge& l : kLaengen)
        this->*l.wert *= faktor;
}

// Sets every member, so nothing from an earlier block remains.
void DachGenerellWerte::Lesen(const DACH_GENERELLES& b)
{
    for (const Laenge& l : kLaengen)
        this->*l.wert = static_cast<float>(b.*l.feld);
    gesimsWinkel = static_cast<float>(b.dGesimsWinkel);
    pfettenkoepfe = b.bPfettenkoepfe == 1;
    // The timber switches keep the stored number, without a comparison with 1; Schreiben turns
    // nonzero into 1.
    sparren = b.bSparren;
    gratsparren = b.bGratsparren;
    fusspfetten = b.bFusspfetten;
    zwischenpfetten = b.bZwischenpfetten;
    firstpfetten = b.bFirstpfetten;
    kehlbalken = b.bKehlbalken;
    schnitt = b.bHorizontalschnitt == 1;
    transparent = b.bTransparent == 1;
    alleGebaeude = b.bAlleGebaeude == 1;
    rinne = b.bRinne == 1;
    detailliert = b.lTraufeDetailliert != 0;
    firstziegel = b.lFirstziegel != 0;
    darstellung = DarstellungLesen(b);
}

void DachGenerellWerte::Schreiben(DACH_GENERELLES& b) const
{
    // Tested entry by entry, so one NaN or infinity does not hold back the other lengths.
    for (const Laenge& l : kLaengen)
        if (std::isfinite(this->*l.wert))
            b.*l.feld = this->*l.wert;
    if (std::isfinite(gesimsWinkel))
        b.dGesimsWinkel = gesimsWinkel;
    b.dUnterkanteHoehe2 = 0;
    b.bPfettenkoepfe = pfettenkoepfe ? 1 : 0;
    b.bSparren = sparren ? 1 : 0;
    b.bGratsparren = gratsparren ? 1 : 0;
    b.bFusspfetten = fusspfetten ? 1 : 0;
    b.bZwischenpfetten = zwischenpfetten ? 1 : 0;
    b.bFirstpfetten = firstpfetten ? 1 : 0;
    b.bKehlbalken = kehlbalken ? 1 : 0;
    b.bHorizontalschnitt = schnitt ? 1 : 0;
    b.bTransparent = transparent ? 1 : 0;
    b.bAlleGebaeude = alleGebaeude ? 1 : 0;
    b.bRinne = rinne ? 1 : 0;
    // Reading takes any nonzero code as on, but writing knows one code per switch: detailed eaves
    // stored as 1 come back as 2.
    b.lTraufeDetailliert = detailliert ? dach::kTraufeDetailliertAn : 0;
    b.lFirstziegel = firstziegel ? dach::kFirstziegelAn : 0;
    DarstellungSchreiben(darstellung, b);
}

}  // namespace hvdlg
