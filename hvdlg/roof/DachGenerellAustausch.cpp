/*
 * Moves values between DachGenerellWerte and the controls, in the direction given by
 * m_bSaveAndValidate: into the members when it is set, into the controls otherwise. Switches and
 * plain lengths are only exchanged, while bounded lengths get a range check as well. The values
 * are in the dialog unit throughout, so limits kept in cm are multiplied by the factor before use.
 * The roof block itself is not touched here.
 */
#include "hvdlg/roof/DachGenerellAustausch.h"

#include "hvdlg/core/CHvDialog.h"
#include "hvdlg/roof/DachGenerellWerte.h"
#include "hvdlg/roof/DachResources.h"
#include "mfc/CDataExchange.h"

namespace hvdlg {

void DetailsAustauschen(CHvDialog& dialog, CDataExchange* exchange, DachGenerellWerte& w)
{
    using namespace dach;
    DDX_Check(exchange, IDC_DACH_RINNE, w.rinne);
    DDX_Check(exchange, IDC_DACH_TRAUFE_DETAILLIERT, w.detailliert);
    DDX_Check(exchange, IDC_DACH_FIRSTZIEGEL, w.firstziegel);
    // No checked picture is read as -1, and showing -1 clears all four radios.
    if (exchange->m_bSaveAndValidate)
        w.darstellung = RadioIndex(dialog.m_hWnd, kDarstellung, 4);
    else
        SetzeRadio(dialog.m_hWnd, kDarstellung, 4, w.darstellung);
    DDX_Check(exchange, IDC_DACH_PFETTENKOEPFE, w.pfettenkoepfe);
}

void TragwerkAustauschen(CHvDialog& dialog, CDataExchange* exchange, DachGenerellWerte& w, float f,
                         const DachGenerellGrenzen& grenzen)
{
    using namespace dach;
    auto length = [&](int id, float& member) { dialog.DDX_Float(exchange, id, member, 1); };
    // The check directly follows its own field's exchange, as is the rule in MFC, so that a
    // failure is tied to that field.
    auto ranged = [&](int id, float& member, float minimum, float maximum) {
        dialog.DDX_Float(exchange, id, member, 1);
        dialog.DDV_MinMaxFloat(exchange, member, minimum, maximum, 1);
    };
    length(IDC_DACH_FASE_LAENGE, w.fasenLaenge);
    length(IDC_DACH_FASE_HOEHE, w.fasenHoehe);
    length(IDC_DACH_ORTGANG, w.ortgang);
    // The only angle in this run: it passes 0 where the lengths pass 1.
    dialog.DDX_Float(exchange, IDC_DACH_GESIMS_WINKEL, w.gesimsWinkel, 0);
    DDX_Check(exchange, IDC_DACH_SPARREN, w.sparren);
    DDX_Check(exchange, IDC_DACH_KEHLBALKEN, w.kehlbalken);
    DDX_Check(exchange, IDC_DACH_GRATSPARREN, w.gratsparren);
    DDX_Check(exchange, IDC_DACH_FUSSPFETTEN, w.fusspfetten);
    DDX_Check(exchange, IDC_DACH_FIRSTPFETTEN, w.firstpfetten);
    DDX_Check(exchange, IDC_DACH_ZWISCHENPFETTEN, w.zwischenpfetten);
    // These bounds already are in the dialog unit and must not be multiplied by f.
    ranged(IDC_DACH_OBERKANTE, w.oberkante, grenzen.oberkanteMin, grenzen.oberkanteMax);
    // With f = 10 the limit of 1000 cm becomes 10000 in the dialog unit.
    ranged(IDC_DACH_UNTERKANTE, w.unterkante, 0, kLaengeMaxCm * f);
    length(IDC_DACH_SPARRENABSTAND, w.sparrenAbstand);
    length(IDC_DACH_GIEBELABSTAND, w.giebelAbstand);
    length(IDC_DACH_UEBERSTANDMAX, w.ueberstandMax);
    length(IDC_DACH_SPARREN_BREITE, w.sparrenBreite);
    length(IDC_DACH_SPARREN_DICKE, w.sparrenDicke);
    length(IDC_DACH_KEHLBALKEN_BREITE, w.kehlbalkenBreite);
    length(IDC_DACH_KEHLBALKEN_DICKE, w.kehlbalkenDicke);
    length(IDC_DACH_GRAT_BREITE, w.gratBreite);
    length(IDC_DACH_GRAT_DICKE, w.gratDicke);
    length(IDC_DACH_FUSSPFETTE_BREITE, w.fussBreite);
    length(IDC_DACH_FUSSPFETTE_DICKE, w.fussDicke);
    length(IDC_DACH_FIRSTPFETTE_BREITE, w.firstBreite);
    length(IDC_DACH_FIRSTPFETTE_DICKE, w.firstDicke);
    length(IDC_DACH_ZWISCHENPFETTE_BREITE, w.zwischenBreite);
    length(IDC_DACH_ZWISCHENPFETTE_DICKE, w.zwischenDicke);
    length(IDC_DACH_KEHLBOHLE_BREITE, w.kehlbohleBreite);
    length(IDC_DACH_KEHLBOHLE_DICKE, w.kehlbohleDicke);
    if (grenzen.konstruktionBegrenzt)
        ranged(IDC_DACH_KONSTRUKTION, w.konstruktion, 0, kKonstruktionMaxCm * f);
    else
        length(IDC_DACH_KONSTRUKTION, w.konstruktion);
    ranged(IDC_DACH_DECKUNG, w.deckung, kDeckungMinCm * f, kDeckungMaxCm * f);
    // With f = 1 the diameter may run from 5, or from 0 without the minimum, up to 50.
    ranged(IDC_DACH_RINNE_DURCHMESSER, w.rinneDurchmesser, grenzen.rinneMindestens ? kRinneMinCm * f : 0,
           kRinneMaxCm * f);
    DDX_Check(exchange, IDC_DACH_TRANSPARENT, w.transparent);
    DDX_Check(exchange, IDC_DACH_SCHNITT, w.schnitt);
    ranged(IDC_DACH_SCHNITTHOEHE, w.schnitthoehe, 0, kLaengeMaxCm * f);
}

}  // namespace hvdlg
