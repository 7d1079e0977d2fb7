/*
 * Fills the descriptors of the straight and quarter-turn stair dialogs, in a wooden and a concrete
 * form. One builder per stair shape takes the material flag and returns a finished record:
 * captions, type number, exchange order and the lists of fields and controls the dialog frame
 * works from. The builders run once, on the first request for the list, and lookups then hand out
 * pointers to those records. The lists of a record are written out separately, so a new field has
 * to be entered by hand in the exchange, write, take-back and restore lists, and its controls in
 * the unit, edit, lock and page lists.
 */
#include "HvFitout/HvFitout.h"
#include "hvdlg/stairs/StairResources.h"
#include "hvdlg/stairs/TreppenBausteine.h"
#include "hvdlg/stairs/TreppenBeschreibung.h"

namespace {

using namespace hvdlg::bausteine;

// ---- Straight, one flight ----

TreppenBeschreibung Gerade(bool beton)
{
    // The concrete record is also the base of the polygon stairs: Polygon() copies it whole and
    // overrides some members. A change made here to the exchange, the angle limits or the write
    // and restore lists therefore reaches those dialogs too.
    TreppenBeschreibung d;
    d.dialogId = beton ? IDD_TREPPE_GERADE_BETON : IDD_TREPPE_GERADE_HOLZ;
    d.titel = beton ? "Paramètres d'escalier droit simple volée (béton)"
                    : "Paramètres d'escalier droit simple volée (bois)";
    // Type numbers come in pairs, wood even and concrete odd: 0 and 1 here, 2 and 3 in Podest(), 6
    // and 7 in Gewendelt(), 8 and 9 in Radial().
    d.treppenTyp = beton ? 1 : 0;
    d.texturen = beton ? kBetonTexturen : kHolzTexturen;
    // Stored standards are found by this text, so a changed spelling would leave standards already
    // saved unread.
    d.standardAbschnitt = beton ? "Escalier droit simple volée (béton)" : "Escalier droit simple volée (bois)";
    // Nine entries shared by both materials; the branch below appends three more, so either form
    // exchanges twelve.
    d.austausch = {Auftritt(kAuftrittMax), kSchrittmass, kStufen, kSteigung, kHoehe, kBreite, kLinks, kRechts,
                   kRund};
    // Concrete exchanges the start level before the two angles and bounds them to plus or minus
    // kWinkelBeton. Wood takes the angles first and passes no limits for them.
    if (beton) {
        d.austausch.push_back(kStartNiveau);
        d.austausch.push_back(Winkel(IDC_TR_START_WINKEL, FELD(fStartWinkel), -kWinkelBeton, kWinkelBeton));
        d.austausch.push_back(Winkel(IDC_TR_END_WINKEL, FELD(fEndWinkel), -kWinkelBeton, kWinkelBeton));
    } else {
        d.austausch.push_back(Winkel(IDC_TR_START_WINKEL, FELD(fStartWinkel)));
        d.austausch.push_back(Winkel(IDC_TR_END_WINKEL, FELD(fEndWinkel)));
        d.austausch.push_back(kStartNiveau);
    }
    // fSteigung stands in this write list but not in those of the other three builders, where it
    // is only taken back.
    d.schreibeInfo = {FELD(fLauflaenge), FELD(fLaufbreite), FELD(fStartNiveau),  FELD(fGesamthoehe),
                      FELD(lAnzahlStufen), FELD(fAuftritt), FELD(fSchrittmass), FELD(fSteigung),
                      FELD(fStartWinkel), FELD(fEndWinkel)};
    // The same ten fields as in the write list, so whatever a recalculation does to a value handed
    // over is seen by the dialog.
    d.zuruecknehmen = {FELD(fLauflaenge),  FELD(lAnzahlStufen), FELD(fLaufbreite), FELD(fAuftritt),
                       FELD(fStartWinkel), FELD(fStartNiveau),  FELD(fEndWinkel),  FELD(fSteigung),
                       FELD(fGesamthoehe), FELD(fSchrittmass)};
    // The run length is not shown, yet it is carried and restored with the others.
    d.ausgangswerte = {FELD(fLauflaenge),  FELD(fLaufbreite),  FELD(lAnzahlStufen), FELD(fAuftritt),
                       FELD(fStartNiveau), FELD(fGesamthoehe), FELD(fStartWinkel),  FELD(fEndWinkel)};
    d.einheitLabels = {IDC_TR_BREITE_EINHEIT, IDC_TR_AUFTRITT_EINHEIT, IDC_TR_HOEHE_EINHEIT,
                       IDC_TR_START_NIVEAU_EINHEIT, IDC_TR_STEIGUNG_EINHEIT, IDC_TR_SCHRITTMASS_EINHEIT};
    // The riser height and the step measure are missing here, so leaving their edits starts no
    // recalculation.
    d.bearbeitet = {IDC_TR_BREITE,     IDC_TR_HOEHE,      IDC_TR_START_NIVEAU, IDC_TR_AUFTRITT,
                    IDC_TR_END_WINKEL, IDC_TR_START_WINKEL, IDC_TR_STUFEN};
    // The seven edits of the list above plus IDC_TR_OPTIMAL. Neither list is derived from the
    // other, so an edit the lock should cover has to be named in both.
    d.gesperrt = {IDC_TR_BREITE,       IDC_TR_STUFEN,    IDC_TR_HOEHE,    IDC_TR_START_NIVEAU,
                  IDC_TR_START_WINKEL, IDC_TR_END_WINKEL, IDC_TR_AUFTRITT, IDC_TR_OPTIMAL};
    d.seite = {SEITE_KOPF, SEITE_STUFEN, SEITE_AUFTRITT, SEITE_HOEHEN, IDC_TR_START_WINKEL_TEXT,
               IDC_TR_START_WINKEL, IDC_TR_START_WINKEL_GRAD, IDC_TR_END_WINKEL_TEXT, IDC_TR_END_WINKEL,
               IDC_TR_END_WINKEL_GRAD, SEITE_ENDE};
    // Has to follow the same flag as texturen, because the texture parts name combo boxes of this
    // column. Polygon() likewise swaps the two together for its wooden forms.
    d.rechts = beton ? kRechtsBeton : kRechtsHolz;
    if (!beton) {
        d.hostDaten = true;
        // Eleven controls are acknowledged without an effect; IDC_TR_RUNDSTAEBE is not among them.
        // The concrete form keeps hostDaten false and this list empty.
        d.hostDatenOhneWirkung = {IDC_TR_BREITE, IDC_TR_HOEHE, IDC_TR_START_NIVEAU, IDC_TR_AUFTRITT,
                                  IDC_TR_STEIGUNG, IDC_TR_END_WINKEL, IDC_TR_START_WINKEL, IDC_TR_STUFEN,
                                  IDC_TR_SCHRITTMASS, IDC_TR_RECHTS, IDC_TR_LINKS};
    }
    return d;
}

// ---- Radiating quarter turn ----

TreppenBeschreibung Radial(bool beton)
{
    TreppenBeschreibung d;
    d.dialogId = beton ? IDD_TREPPE_VIERTEL_RADIAL_BETON : IDD_TREPPE_VIERTEL_RADIAL_HOLZ;
    d.titel = beton ? "Paramètres d'escalier un quart tournant rayonnant (béton)"
                    : "Paramètres d'escalier un quart tournant rayonnant (bois)";
    d.treppenTyp = beton ? 9 : 8;
    d.texturen = beton ? kBetonTexturen : kHolzTexturen;
    d.standardAbschnitt =
        beton ? "Escalier un quart tournant rayonnant (béton)" : "Escalier un quart tournant rayonnant (bois)";
    const TreppenFeld bogen = Winkel(IDC_TR_BOGENWINKEL, FELD(fBogenwinkel), kBogenMin, kBogenMax);
    // Both branches name the same seven fields. The outer radius and the arc angle come last for
    // concrete and right after the step measure for wood; with the five entries appended below,
    // either form has twelve.
    if (beton)
        d.austausch = {Auftritt(kAuftrittMax), kSchrittmass, kSteigung, kHoehe, kBreite, kAussenradius, bogen};
    else
        d.austausch = {Auftritt(kAuftrittMax), kSchrittmass, kAussenradius, bogen, kSteigung, kHoehe, kBreite};
    d.austausch.insert(d.austausch.end(), {kLinks, kRechts, kRund, kStufen, kStartNiveau});
    // Eight fields go out and nine come back: the riser height is taken back after a recalculation
    // but never written.
    d.schreibeInfo = {FELD(fGesamthoehe),  FELD(fLaufbreite),   FELD(fAuftritt),    FELD(fAussenradius),
                      FELD(fBogenwinkel),  FELD(lAnzahlStufen), FELD(fStartNiveau), FELD(fSchrittmass)};
    d.zuruecknehmen = {FELD(fAuftritt),    FELD(fAussenradius), FELD(fLaufbreite),
                       FELD(fBogenwinkel), FELD(fGesamthoehe),  FELD(fStartNiveau),
                       FELD(lAnzahlStufen), FELD(fSteigung),    FELD(fSchrittmass)};
    // The step measure and the riser height are not saved at opening, so "Valeurs d´origine" puts
    // back these seven values and not those two.
    d.ausgangswerte = {FELD(fLaufbreite),  FELD(lAnzahlStufen), FELD(fAuftritt),   FELD(fAussenradius),
                       FELD(fBogenwinkel), FELD(fStartNiveau),  FELD(fGesamthoehe)};
    // The arc angle has no label here, since degrees are not converted when the dialog unit
    // changes.
    d.einheitLabels = {IDC_TR_BREITE_EINHEIT,       IDC_TR_AUFTRITT_EINHEIT, IDC_TR_AUSSENRADIUS_EINHEIT,
                       IDC_TR_HOEHE_EINHEIT,        IDC_TR_START_NIVEAU_EINHEIT, IDC_TR_STEIGUNG_EINHEIT,
                       IDC_TR_SCHRITTMASS_EINHEIT};
    d.bearbeitet = {IDC_TR_BREITE, IDC_TR_HOEHE,        IDC_TR_START_NIVEAU, IDC_TR_AUFTRITT,
                    IDC_TR_STUFEN, IDC_TR_AUSSENRADIUS, IDC_TR_BOGENWINKEL};
    d.gesperrt = {IDC_TR_BREITE,       IDC_TR_AUFTRITT, IDC_TR_STUFEN,       IDC_TR_START_NIVEAU,
                  IDC_TR_HOEHE,        IDC_TR_AUSSENRADIUS, IDC_TR_BOGENWINKEL, IDC_TR_OPTIMAL};
    d.seite = {SEITE_KOPF, SEITE_AUFTRITT, SEITE_STUFEN, SEITE_AUSSENRADIUS, IDC_TR_BOGENWINKEL_TEXT,
               IDC_TR_BOGENWINKEL, IDC_TR_BOGENWINKEL_GRAD, SEITE_HOEHEN, SEITE_ENDE};
    d.rechts = beton ? kRechtsBeton : kRechtsHolz;
    return d;
}

// ---- Quarter turn with a landing ----

TreppenBeschreibung Podest(bool beton)
{
    TreppenBeschreibung d;
    d.dialogId = beton ? IDD_TREPPE_VIERTEL_PODEST_BETON : IDD_TREPPE_VIERTEL_PODEST_HOLZ;
    d.titel = beton ? "Paramètres d'escalier un quart tournant deux volées (béton)"
                    : "Paramètres d'escalier un quart tournant deux volées (bois)";
    d.treppenTyp = beton ? 3 : 2;
    d.texturen = beton ? kBetonTexturen : kHolzTexturen;
    d.standardAbschnitt = beton ? "Escalier un quart tournant deux volées (béton)"
                                : "Escalier un quart tournant deux volées (bois)";
    // Two flights mean two step counts. lAnzahlStufen2 has to accompany lAnzahlStufen in the
    // write, take-back and restore lists, or a recalculation or restore would update one flight
    // and leave the other with an old count.
    d.austausch = {Auftritt(kAuftrittMax), kSchrittmass, kStufen, kStufen2, kSteigung, kHoehe, kBreite, kLinks,
                   kRechts, kRund, kStartNiveau};
    d.schreibeInfo = {FELD(fLaufbreite),    FELD(fGesamthoehe), FELD(fStartNiveau), FELD(lAnzahlStufen),
                      FELD(lAnzahlStufen2), FELD(fAuftritt),    FELD(fSchrittmass)};
    d.zuruecknehmen = {FELD(fLaufbreite),  FELD(lAnzahlStufen), FELD(lAnzahlStufen2), FELD(fAuftritt),
                       FELD(fStartNiveau), FELD(fGesamthoehe),  FELD(fSteigung),      FELD(fSchrittmass)};
    d.ausgangswerte = {FELD(fLaufbreite), FELD(lAnzahlStufen), FELD(lAnzahlStufen2),
                       FELD(fAuftritt),   FELD(fStartNiveau),  FELD(fGesamthoehe)};
    d.einheitLabels = {IDC_TR_BREITE_EINHEIT, IDC_TR_AUFTRITT_EINHEIT,  IDC_TR_START_NIVEAU_EINHEIT,
                       IDC_TR_HOEHE_EINHEIT,  IDC_TR_STEIGUNG_EINHEIT, IDC_TR_SCHRITTMASS_EINHEIT};
    d.bearbeitet = {IDC_TR_BREITE, IDC_TR_HOEHE, IDC_TR_START_NIVEAU, IDC_TR_AUFTRITT, IDC_TR_STUFEN2, IDC_TR_STUFEN};
    d.gesperrt = {IDC_TR_BREITE,       IDC_TR_STUFEN, IDC_TR_STUFEN2, IDC_TR_AUFTRITT,
                  IDC_TR_START_NIVEAU, IDC_TR_HOEHE,  IDC_TR_OPTIMAL};
    d.seite = {SEITE_KOPF, SEITE_STUFEN, SEITE_STUFEN2, SEITE_AUFTRITT, SEITE_HOEHEN, SEITE_ENDE};
    d.rechts = beton ? kRechtsBeton : kRechtsHolz;
    return d;
}

// ---- Quarter turn through winders ----

TreppenBeschreibung Gewendelt(bool beton)
{
    TreppenBeschreibung d;
    d.dialogId = beton ? IDD_TREPPE_VIERTEL_GEWENDELT_BETON : IDD_TREPPE_VIERTEL_GEWENDELT_HOLZ;
    d.titel = beton ? "Paramètres d'escalier un quart tournant balancé (béton)"
                    : "Paramètres d'escalier un quart tournant balancé (bois)";
    d.treppenTyp = beton ? 7 : 6;
    d.texturen = beton ? kBetonTexturen : kHolzTexturen;
    d.standardAbschnitt =
        beton ? "Escalier un quart tournant balancé (béton)" : "Escalier un quart tournant balancé (bois)";
    // The going is limited by kAuftrittGewendeltMax here, while the other three builders use
    // kAuftrittMax.
    d.austausch = {Auftritt(kAuftrittGewendeltMax), kSchrittmass, kLauflaenge, kAustrittslaenge, kSteigung, kHoehe,
                   kBreite, kLinks, kRechts, kRund, kStufen, kStartNiveau};
    d.schreibeInfo = {FELD(fGesamthoehe), FELD(fStartNiveau),      FELD(fLaufbreite),   FELD(fAuftritt),
                      FELD(fLauflaenge),  FELD(fAustrittslaenge), FELD(lAnzahlStufen), FELD(fSchrittmass)};
    d.zuruecknehmen = {FELD(fLaufbreite),      FELD(fAuftritt),    FELD(lAnzahlStufen),
                       FELD(fLauflaenge),      FELD(fAustrittslaenge), FELD(fGesamthoehe),
                       FELD(fStartNiveau),     FELD(fSteigung),    FELD(fSchrittmass)};
    d.ausgangswerte = {FELD(fLaufbreite),      FELD(fAuftritt),    FELD(lAnzahlStufen), FELD(fLauflaenge),
                       FELD(fAustrittslaenge), FELD(fGesamthoehe), FELD(fStartNiveau)};
    d.einheitLabels = {IDC_TR_BREITE_EINHEIT,       IDC_TR_AUFTRITT_EINHEIT, IDC_TR_LAUFLAENGE_EINHEIT,
                       IDC_TR_AUSTRITTSLAENGE_EINHEIT, IDC_TR_START_NIVEAU_EINHEIT, IDC_TR_HOEHE_EINHEIT,
                       IDC_TR_STEIGUNG_EINHEIT,     IDC_TR_SCHRITTMASS_EINHEIT};
    d.bearbeitet = {IDC_TR_BREITE, IDC_TR_HOEHE,      IDC_TR_START_NIVEAU,   IDC_TR_AUFTRITT,
                    IDC_TR_STUFEN, IDC_TR_LAUFLAENGE, IDC_TR_AUSTRITTSLAENGE};
    d.gesperrt = {IDC_TR_BREITE, IDC_TR_LAUFLAENGE, IDC_TR_AUSTRITTSLAENGE, IDC_TR_AUFTRITT,
                  IDC_TR_STUFEN, IDC_TR_HOEHE,      IDC_TR_START_NIVEAU,    IDC_TR_OPTIMAL};
    d.seite = {SEITE_KOPF, SEITE_LAUFLAENGE, SEITE_AUSTRITTSLAENGE, SEITE_AUFTRITT, SEITE_STUFEN, SEITE_HOEHEN,
               SEITE_ENDE};
    d.rechts = beton ? kRechtsBeton : kRechtsHolz;
    return d;
}

}  // namespace

namespace hvdlg {

const std::vector<const TreppenBeschreibung*>& TreppenBeschreibungen()
{
    // The array owns the records and never moves, so the pointers gathered from it stay valid
    // until the program ends. It has to be declared before the list built from it. Both straight
    // stairs must stay in it, because Polygon() dereferences their lookups without a null check.
    static const TreppenBeschreibung alle[] = {Gerade(false),    Gerade(true),     Podest(false), Podest(true),
                                               Gewendelt(false), Gewendelt(true), Radial(true),  Radial(false)};
    static const std::vector<const TreppenBeschreibung*> liste = bausteine::Zeiger(alle);
    return liste;
}

const TreppenBeschreibung* TreppenBeschreibungVon(int32_t dialogId)
{
    // Going through the accessor makes the first lookup build all eight records, so callers need
    // no setup call.
    return bausteine::BeschreibungVon(TreppenBeschreibungen(), dialogId);
}

}  // namespace hvdlg
