/*
 * Translates one roof face between the values a person edits (overhang, two slopes, two heights)
 * and the levels stored in the record, and works out which type a stored face has. FlaecheLesen
 * goes from record to values through Hoehe1Ermitteln and Hoehe2Ermitteln; FlaecheSchreiben goes
 * back through Traufbezug and KnickhoeheBerechnen, then snaps the heights to those of other faces.
 * The edited heights and the stored ones differ by the construction and covering thickness,
 * measured along the slope. Finding the type works on the record's current face, lAktKante, which
 * has to be set first.
 */
#include "hvdlg/roof/Dachflaechen.h"

#include <cmath>

#include "HvRoof/HvRoof.h"
#include "hvdlg/core/Geometrie.h"
#include "hvdlg/roof/DachFelder.h"
#include "hvdlg/roof/DachPruefung.h"

namespace hvdlg {
namespace {

constexpr double kKlein = 1e-6;  // a cosine or tangent this small makes a slope unusable here
constexpr double kWalmUeberhoehung = 80;  // cm: a hip face's eaves lie more than this above its neighbours
constexpr double kFlach = 0.0001;  // degrees: a flat roof's slope
constexpr double kNeigungenZuNah = 0.1;  // degrees
constexpr double kLinienLaenge = 100;  // cm: the length of the slope lines in the face's section
constexpr double kKurzeStrecke = 0.001;  // cm: a shorter line is not moved
constexpr double kMindestHoehe2 = 1;  // cm, type 1743
constexpr double kErsatzHoehe2 = 15;  // cm, type 1743
constexpr double kKnickAbstand = 5;  // cm above h1, types 1738 and 1739
constexpr double kSchnittToleranz = 1e-6;

double Rad(double grad) { return grad * dach::kGradInRad; }
bool Gleich(double a, double b) { return std::fabs(a - b) < dach::kNeigungGleich; }
// Turns NaN and infinity into 0, so that a formula that breaks down cannot put such a number into
// the record.
double Endlich(double value) { return std::isfinite(value) ? value : 0; }

const DACH_EBENE* Ebene(const DACH_Struktur& dach, int32_t flaeche, int32_t ebene)
{
    // Null stands for a face or level that does not exist; the loops below rely on it to skip
    // faces with fewer levels.
    if (flaeche < 0 || flaeche >= dach.lAnzahlFlaechen || !dach.pTraufen)
        return nullptr;
    const DACH_TRAUFE& f = dach.pTraufen[flaeche];
    return ebene >= 0 && ebene < f.lAnzahlNeigungen && f.pFlaeche ? &f.pFlaeche[ebene] : nullptr;
}

// The eaves height of the face at that index, by the roof library's query.
bool TraufeVon(DACH_Struktur& dach, int32_t flaeche, double& hoehe)
{
    // The query works on the current face, so the index is swapped in for the call and put back
    // whether or not it succeeds. This is why the record cannot be const here.
    const int32_t aktuell = dach.lAktKante;
    dach.lAktKante = flaeche;
    double neigung = 0;
    const bool hat = bDach32TraufeUeberGrundrissSeite(&dach, &neigung, &hoehe) != 0;
    dach.lAktKante = aktuell;
    return hat;
}

bool IstWalmFlaeche(DACH_Struktur& dach)
{
    const int32_t n = dach.lAnzahlFlaechen;
    const int32_t i = dach.lAktKante;
    double hier = 0, vorher = 0, nachher = 0;
    if (n <= 0 || !TraufeVon(dach, i, hier))
        return false;
    // The faces form a ring: with four faces, the neighbours of face 0 are 3 and 1.
    if (!TraufeVon(dach, i <= 0 ? n - 1 : i - 1, vorher) || !TraufeVon(dach, i >= n - 1 ? 0 : i + 1, nachher))
        return false;
    // Both differences must exceed 80: eaves at 300 between neighbours at 200 make a hip face,
    // eaves at 280 do not.
    return hier - vorher > kWalmUeberhoehung && hier - nachher > kWalmUeberhoehung;
}

bool IstFlachdachFlaeche(const DACH_Struktur& dach)
{
    for (int32_t i = 0; i < dach.lAnzahlFlaechen; ++i) {
        if (i == dach.lAktKante)
            continue;
        const DACH_EBENE* e = Ebene(dach, i, 0);
        if (!e || dach.pTraufen[i].lAnzahlNeigungen != 1 || !Gleich(e->dNeigung, 90))
            return false;
    }
    const DACH_EBENE* e = Ebene(dach, dach.lAktKante, 0);
    // Reached only when all other faces are single vertical levels, the state
    // AndereFlaechenAlsGiebel produces.
    return !e || e->dNeigung <= kFlach;
}

// A line of the face's section through (x, y) at that slope, moved across by `versatz` (positive:
// up the slope's normal (-sin n, cos n)).
void Linie(double x, double y, double n, double versatz, geoPunkt2D& a, geoPunkt2D& b)
{
    // The second point only gives the direction, as callers intersect the endless lines. At slope
    // 0 a shift of 10 moves the line straight up by 10.
    a = {x, y};
    b = {x + kLinienLaenge * std::cos(Rad(n)), y + kLinienLaenge * std::sin(Rad(n))};
    geoPunkt2D a2{}, b2{};
    // geoParallelStrecke2D moves to the right of a->b; the normal up the slope is to its left.
    if (geoParallelStrecke2D(a, b, -versatz, kKurzeStrecke, &a2, &b2)) {
        a = a2;
        b = b2;
    }
}

// The horizontal distance from the foot of the lower level to the break.
double Knickabstand(double n1, double hoeheUnten, double hoeheOben)
{
    // At 90 degrees the cosine vanishes and at 0 the tangent; both cases answer 0 instead of a
    // huge or undefined distance. At 45 degrees, a break 200 above the foot lies 200 away.
    const double t = std::tan(Rad(n1));
    if (std::fabs(std::cos(Rad(n1))) <= kKlein || std::fabs(t) <= kKlein)
        return 0;
    return (hoeheOben - hoeheUnten) / t;
}

}  // namespace

int32_t EbenenDesTyps(int32_t typ)
{
    return typ == kCroupeAjouree || typ == kMansart || typ == kCoyautes ? 2 : 1;
}

Dickenwerte DickenAus(const DACH_Struktur& dach)
{
    return {dach.generell.dKonstruktionsdicke, dach.generell.dDeckungsdicke, dach.generell.dDrempelAbstand};
}

bool HatGeneigteFlaechen(const DACH_Struktur& dach)
{
    int geneigt = 0;
    for (int32_t i = 0; i < dach.lAnzahlFlaechen; ++i)
        if (const DACH_EBENE* e = Ebene(dach, i, 0); e && !Gleich(e->dNeigung, 90))
            ++geneigt;
    // A shed with one sloping and three vertical faces therefore answers false.
    return geneigt >= 2;
}

int32_t FlaechentypErmitteln(DACH_Struktur& dach, int32_t& ebenen)
{
    const int32_t i = dach.lAktKante;
    // Leaves `ebenen` untouched on this path, so the caller has to give it a value beforehand.
    if (i < 0 || i >= dach.lAnzahlFlaechen || !dach.pTraufen || dach.pTraufen[i].lAnzahlNeigungen <= 0)
        return kVersantSimple;
    const DACH_TRAUFE& f = dach.pTraufen[i];
    if (f.lAnzahlNeigungen == 1) {
        ebenen = 1;
        // Tested before the hip, so a vertical face is a gable however high its eaves lie.
        if (Gleich(f.pFlaeche[0].dNeigung, 90))
            return kPignon;
        if (IstWalmFlaeche(dach))
            return kCroupe;
        return IstFlachdachFlaeche(dach) ? kTerrasse : kVersantSimple;
    }
    if (IstWalmFlaeche(dach) && Gleich(f.pFlaeche[1].dNeigung, 90)) {
        ebenen = 2;
        return kCroupeAjouree;
    }
    // An upper level under 1 degree does not count, and the face is treated as having one slope.
    if (f.pFlaeche[1].dNeigung < 1) {
        ebenen = 1;
        return kVersantSimple;
    }
    ebenen = 2;
    // Slopes of 70 below and 30 above give kMansart, 30 below and 50 above kCoyautes. Three or
    // more levels give kCoyautes whatever their slopes.
    const bool mansart = f.lAnzahlNeigungen == 2 && f.pFlaeche[0].dNeigung > f.pFlaeche[1].dNeigung;
    return mansart ? kMansart : kCoyautes;
}

double Traufbezug(int32_t typ, const Dickenwerte& d, const Flaechenwerte& w)
{
    const double c1 = std::cos(Rad(w.n1));
    if (std::fabs(c1) <= kKlein)
        return 0;
    if (typ == kCoyautes) {
        // Both the upper slope's cosine and the lower slope's tangent divide here.
        const double c2 = std::cos(Rad(w.n2));
        const double t1 = std::tan(Rad(w.n1));
        if (std::fabs(c2) <= kKlein || std::fabs(t1) <= kKlein)
            return 0;
        return Endlich(d.tCon / c2 + w.h1 + std::tan(Rad(w.n2)) * (w.h2 / t1 - (d.a + w.ueberstand)) - w.h2 + d.tCov);
    }
    // With n1 45, h1 100, a plus overhang 50, tCon 10 and tCov 5 this is 14.14 + 5 + 100 - 50 =
    // 69.14. Snapping takes tCov off again, so 64.14 is stored.
    return Endlich(d.tCon / c1 + d.tCov + w.h1 - (d.a + w.ueberstand) * std::tan(Rad(w.n1)));
}

double KnickhoeheBerechnen(const Dickenwerte& d, const Flaechenwerte& w)
{
    geoPunkt2D a{}, b{}, c{}, e{};
    Linie(0, w.h1, w.n1, d.tCon, a, b);
    const double abstand = Knickabstand(w.n1, w.h1, w.h2);
    // Before the shift both lines meet at the break, h2 high. Shifting each by the construction
    // thickness moves the meeting point, and its height is the result.
    Linie(abstand, w.h2, w.n2, d.tCon, c, e);
    double x = 0, y = 0;
    // Parallel slopes have no meeting point; the single-slope reference height stands in.
    if (!geoSchnittGeraden2D(a, b, c, e, &x, &y, kSchnittToleranz) || !std::isfinite(y))
        return Traufbezug(kCroupeAjouree, d, w);
    return y;
}

double Hoehe1Ermitteln(int32_t typ, const Dickenwerte& d, const Flaechenwerte& w, double h0, double h1Ebene)
{
    const double c1 = std::cos(Rad(w.n1));
    if (std::fabs(c1) <= kKlein)
        return 0;
    if (typ == kCoyautes) {
        const double c2 = std::cos(Rad(w.n2));
        const double t1 = std::tan(Rad(w.n1));
        if (std::fabs(c2) <= kKlein || std::fabs(t1) <= kKlein)
            return 0;
        const double hoehe = h1Ebene - h0;
        return Endlich(h0 + hoehe - (hoehe / t1 - (d.a + w.ueberstand)) * std::tan(Rad(w.n2)) - d.tCon / c2);
    }
    // Solves Traufbezug for h1, the covering already taken off: 50 + 64.14 - 14.14 gives back 100.
    // A change to one formula needs the same change in the other.
    return Endlich(std::tan(Rad(w.n1)) * (d.a + w.ueberstand) + h0 - d.tCon / c1);
}

double Hoehe2Ermitteln(const Dickenwerte& d, const Flaechenwerte& w, int32_t ebenen, double h0, double h1Ebene)
{
    if (ebenen < 2)
        return 0;
    geoPunkt2D a{}, b{}, c{}, e{};
    // Moved the other way: from the roof's upper side down to the reference line.
    Linie(0, h0, w.n1, -d.tCon, a, b);
    Linie(Knickabstand(w.n1, h0, h1Ebene), h1Ebene, w.n2, -d.tCon, c, e);
    double x = 0, y = 0;
    if (!geoSchnittGeraden2D(a, b, c, e, &x, &y, kSchnittToleranz) || !std::isfinite(y))
        return h1Ebene + d.tCov;
    return d.tCov + y;
}

double EbenenHoeheEinrasten(const DACH_Struktur& dach, int32_t ebene, double x)
{
    // The covering thickness comes off first, because stored heights do not include it. The face
    // being written is compared too, so its own old height is kept when the new one is nearly
    // equal, and small rounding errors do not add up.
    const double hoehe = x - dach.generell.dDeckungsdicke;
    for (int32_t i = 0; i < dach.lAnzahlFlaechen; ++i)
        if (const DACH_EBENE* e = Ebene(dach, i, ebene); e && std::fabs(e->dTraufhoehe - hoehe) < dach::kHoeheGleich)
            return e->dTraufhoehe;
    return hoehe;
}

bool FlaecheSchreiben(DACH_Struktur& dach, int32_t index, int32_t typ, Flaechenwerte& w, bool& korrigiert)
{
    korrigiert = false;
    if (!FlaecheGueltig(dach, index, "Dachflaechen.cpp", __LINE__))
        return false;
    DACH_TRAUFE& f = dach.pTraufen[index];
    const int32_t ebenen = EbenenDesTyps(typ);
    // Grows the level array before anything in the face is changed, so a failed allocation leaves
    // the record as it was.
    if (f.lAnzahlNeigungen < ebenen) {
        void* block = f.pFlaeche;
        if (!Dach32Realloc(&block, static_cast<int32_t>((ebenen + 1) * sizeof(DACH_EBENE))))
            return false;
        f.pFlaeche = static_cast<DACH_EBENE*>(block);
    }
    const Dickenwerte d = DickenAus(dach);
    const double traufe = Traufbezug(typ, d, w);
    f.dUeberstand = Endlich(w.ueberstand);
    f.pFlaeche[0].dNeigung = Endlich(w.n1);
    f.pFlaeche[0].dTraufhoehe = EbenenHoeheEinrasten(dach, 0, traufe);
    if (typ == kCoyautes) {
        // Slopes too close together are set 10 degrees apart: with both at 75 the upper becomes
        // 65, with both at 40 it becomes 50. The new value goes back to the caller through `w`.
        if (std::fabs(w.n1 - w.n2) < kNeigungenZuNah) {
            w.n2 = w.n1 >= 70 ? w.n1 - 10 : w.n1 + 10;
            korrigiert = true;
        }
        if (w.h2 < kMindestHoehe2) {
            w.h2 = kErsatzHoehe2;
            korrigiert = true;
        }
        f.pFlaeche[1].dNeigung = Endlich(w.n2);
        // Level index 2 as the snapping of this type asks: faces without a third level pass.
        f.pFlaeche[1].dTraufhoehe = EbenenHoeheEinrasten(dach, 2, traufe + w.h2);
    } else if (typ == kCroupeAjouree || typ == kMansart) {
        // Equal slopes would be parallel lines without a break, so n2 and h2 are corrected before
        // KnickhoeheBerechnen uses them.
        if (std::fabs(w.n1 - w.n2) < kNeigungenZuNah) {
            w.n2 = w.n1 <= 30 ? w.n1 + 10 : w.n1 - 10;
            korrigiert = true;
        }
        if (w.h2 < w.h1 + kKnickAbstand) {
            w.h2 = w.h1 + kKnickAbstand;
            korrigiert = true;
        }
        f.pFlaeche[1].dNeigung = Endlich(w.n2);
        f.pFlaeche[1].dTraufhoehe = EbenenHoeheEinrasten(dach, 1, KnickhoeheBerechnen(d, w));
    }
    // Set last: until then the snapping does not see a newly added level that has no values yet.
    f.lAnzahlNeigungen = ebenen;
    return true;
}

bool FlaecheLesen(const DACH_Struktur& dach, int32_t index, int32_t typ, Flaechenwerte& w)
{
    const DACH_EBENE* unten = Ebene(dach, index, 0);
    if (!unten)
        return false;
    const DACH_TRAUFE& f = dach.pTraufen[index];
    const Dickenwerte d = DickenAus(dach);
    w.ueberstand = f.dUeberstand;
    w.n1 = unten->dNeigung;
    // For a face with one level, n2 and h2 keep whatever the caller had in them.
    const DACH_EBENE* oben = f.lAnzahlNeigungen == 2 ? &f.pFlaeche[1] : nullptr;
    if (oben)
        w.n2 = oben->dNeigung;
    // Overhang and slopes must already be in `w`, since the height formulas take them from there.
    w.h1 = Hoehe1Ermitteln(typ, d, w, unten->dTraufhoehe, oben ? oben->dTraufhoehe : 0);
    // For kCoyautes h2 is the plain difference of the stored heights: 340 over 300 gives 40.
    if (oben)
        w.h2 = typ == kCoyautes ? oben->dTraufhoehe - unten->dTraufhoehe
                                : Hoehe2Ermitteln(d, w, f.lAnzahlNeigungen, unten->dTraufhoehe, oben->dTraufhoehe);
    return true;
}

void AndereFlaechenAlsGiebel(DACH_Struktur& dach, int32_t index)
{
    for (int32_t i = 0; i < dach.lAnzahlFlaechen && dach.pTraufen; ++i) {
        DACH_TRAUFE& f = dach.pTraufen[i];
        if (i == index || f.lAnzahlNeigungen <= 0 || !f.pFlaeche)
            continue;
        // Lowers only the count: the upper levels stay allocated, and eaves height and overhang
        // are kept.
        f.lAnzahlNeigungen = 1;
        f.pFlaeche[0].dNeigung = 90;
    }
}

}  // namespace hvdlg
