// The height calculator that the roof assistant dialog and the first page of its sheet share: for
// the selected plan edge it ties the eaves-line height (ht), the height at the top of the wall
// (ha), the rafter underside at the wall (hs), the knee-wall height (hk) and the knee-wall
// distance (a), moves the others when one is changed, and offers the roof's eaves, kick and ridge
// heights in a list. It works on the owner's controls; the owner exchanges the five fields and Δv
// in its DoDataExchange and forwards its focus, selection, paint and mouse events here.
//
// The ten length members are in the dialog unit while the owner shows them and in cm inside each
// calculation; φ is in degrees and never converted. The members are floats: the tolerances of
// 0.001 and 0.006 are meant for them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hvdlg/core/CEinheitUmrechner.h"
#include "hvdlg/core/CSteuerelementHalter.h"
#include "hvdlg/core/HvDlgApi.h"
#include "mfc/CPoint.h"
#include "mfc/CWnd.h"

class CMassSkizze;
struct DACH_Struktur;

class HVDLG_API CDachAssistentRechner {
public:
    // rundung: the decimal exponent heights are rounded to (-2 hundredths, -3 thousandths).
    explicit CDachAssistentRechner(int32_t rundung);
    ~CDachAssistentRechner();
    CDachAssistentRechner(const CDachAssistentRechner&) = delete;
    CDachAssistentRechner& operator=(const CDachAssistentRechner&) = delete;

    // Reads the roof (null: a flat roof at height 0 without lines), labels the units, builds the
    // sketch over the owner's placeholder and the heights list; the owner then shows the fields.
    void Oeffne(CWnd* owner, UINT templateId, DACH_Struktur* roof, int32_t unit);
    // The owner's window is going: the sketch and the control wrappers go with it.
    void Schliesse();

    // Multiplies the ten length members by the unit's factor.
    void NachCm();
    void VonCm();
    // f(x): the roof reference plane at horizontal distance x from the eaves line, rounded, in the
    // unit the members are in.
    float F(float x) const;

    // The rule of the field left (its control id), as on losing the focus: gives false when the
    // fields could not be read (the owner's exchange said why); the fields show the members after.
    bool Regel(int feld);
    // The rule of whichever of the five fields has the focus; true when none has.
    bool RegelDesFokus();
    static bool IstFeld(int id);
    // A list entry was chosen: its height becomes the eaves height.
    void OnHoeheGewaehlt();
    void DvAktualisieren();
    // The fields from the members. Their change notices while it writes are not edits.
    void Zeige();
    // The five fields into the members; false, with the members as they were, when one is refused.
    bool Lies();

    // The owner's field notices. regeln: whether a rule may run now (not while cancelling).
    void OnFeldGeaendert(int id);
    void OnFeldVerlassen(int id, bool regeln);
    void OnFeldFokus(int id);
    void OnPaint();
    void MarkiereFokus();
    void OnKlick(CPoint point);
    // A value entered at a marker of the sketch counts as an edit of the focused field.
    void OnDoppelklick(CPoint point, bool regeln);

    // The heights list of the roof's edge lines (cm above the base height) and their kind labels.
    void BaueHoehenliste();
    void FuelleHoehenliste();

    // Asks which eaves lines follow a changed eaves height (the question of dialog 200, or 1 when
    // the roof has fewer than two eaves lines); 0 when the question was cancelled.
    static int32_t FrageVerschiebung(const DACH_Struktur* roof, double ht0Cm);

    CEinheitUmrechner m_umrechner;
    DACH_Struktur* m_pDach = nullptr;
    int32_t m_einheit = EINHEIT_CM;
    CMassSkizze* m_pSkizze = nullptr;
    float m_phi = 0;
    float m_K = 0;
    float m_ov = 0;
    float m_ht0 = 0;
    std::vector<double> m_hoehen;
    std::vector<std::string> m_beschriftungen;
    float m_ha = 0;
    float m_hk = 0;
    float m_ht = 0;
    float m_a = 0;
    float m_dv = 0;
    float m_hs = 0;
    float m_S = 0;
    double m_basis = 0;  // cm: the roof's base height, added to the heights it reports
    bool m_bearbeitet = false;  // a field was changed since the last rule
    bool m_schreibt = false;  // the fields are being written from the members

private:
    void Multipliziere(float factor);

    const int32_t m_rundung;
    CWnd* m_pOwner = nullptr;
    CSteuerelementHalter m_halter;
};
