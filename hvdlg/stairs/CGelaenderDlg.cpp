/*
 * Runs a stair railing dialog over a TREPPENGELAENDER block that keeps its lengths in cm while the
 * fields show the unit given by m_einheit. OnInitDialog copies the block into members, scales them
 * to that unit, picks the post object and lets ZeigeTyp set up the controls; UpdateData then moves
 * values between members and fields. The radio handlers keep the clicked control's id as state and
 * enable the fields that fit it. OnOK reads the fields, scales the members back to cm and only
 * then writes the block, so a cancelled dialog leaves the block unchanged.
 */
#include "hvdlg/stairs/CGelaenderDlg.h"

#include <algorithm>
#include <cstring>

#include "HvCommon/HvCommon.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/core/CMassSkizze.h"
#include "hvdlg/core/CPfostenObjekt.h"
#include "hvdlg/stairs/CHandlaufDlg.h"
#include "hvdlg/stairs/PolygonTreppenResources.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CDC.h"
#include "mfc/CDataExchange.h"
#include "win/WinControlStyles.h"
#include "win/WinWindow.h"
#include "win/WinWindowTree.h"

// The library's newel-post list (its exports); the third size is the post's length.
HVDLG_EXPORT int32_t GetTreppenPfostenObjektAbmessungen(int32_t index, double* width, double* thickness,
                                                        double* length);

namespace {

// Block values.
constexpr int32_t kFormRund = 2, kFormEckig = 1, kFormModell = 5;
constexpr int32_t kErsterTyp = 8;  // "Angles adoucis"; 9-11 follow the radios 1005-1007
// These limits apply to the numbers as typed, in the shown unit, because the members hold that
// unit while the fields are checked.
constexpr double kGelaenderGrenze = 99999, kAbstandGrenze = 9999;
constexpr int kFaktorRundung = -6;  // the conversion factor is rounded to six decimals
constexpr int kGelaenderRasterX = 20, kGelaenderRasterY = 20;
constexpr size_t kNamenLaenge = 11;  // characters of the post object name the block keeps

// These labels receive the unit's name in OnInitDialog. A new measure also needs a row in
// DoDataExchange and an entry in Umrechnen, or it would not be exchanged or would stay unscaled.
const int kEinheitLabels[] = {IDC_GL_HANDLAUF_DURCHMESSER_EINHEIT, IDC_GL_HANDLAUF_BREITE_EINHEIT,
                              IDC_GL_HANDLAUF_DICKE_EINHEIT,       IDC_GL_HOEHE_EINHEIT,
                              IDC_GL_WANGE_BREITE_EINHEIT,         IDC_GL_PFOSTEN_DURCHMESSER_EINHEIT,
                              IDC_GL_PFOSTEN_BREITE_EINHEIT,       IDC_GL_PFOSTEN_DICKE_EINHEIT,
                              IDC_GL_WANGE_DICKE_EINHEIT,          IDC_GL_PFOSTEN_LAENGE_EINHEIT,
                              IDC_GL_STAEBE_DURCHMESSER_EINHEIT,   IDC_GL_STAEBE_BREITE_EINHEIT,
                              IDC_GL_STAEBE_DICKE_EINHEIT,         IDC_GL_NASENABSTAND_EINHEIT,
                              IDC_GL_STAEBE_ABSTAND_EINHEIT};
// The order must match the type radios: picture i goes to control IDC_GL_TYP_ADOUCIS + i.
const UINT kTypBilder[] = {IDB_GL_ADOUCIS, IDB_GL_CLASSIQUE, IDB_GL_PANNEAUX, IDB_GL_MODERNE};

}  // namespace

// The ranges need consecutive control ids. Each range handler receives the clicked id and stores
// it directly, so the ids double as the dialog's state values.
BEGIN_MESSAGE_MAP(CGelaenderDlg, CHvDialog)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_DESTROY()
    ON_CONTROL_RANGE(BN_CLICKED, IDC_GL_TYP_ADOUCIS, IDC_GL_TYP_MODERNE, OnTyp)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_GL_HANDLAUF_RUND, IDC_GL_HANDLAUF_ECKIG, OnHandlaufForm)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_GL_PFOSTEN_RUND, IDC_GL_PFOSTEN_MODELL, OnPfostenForm)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_GL_STAEBE_RUND, IDC_GL_STAEBE_ECKIG, OnStaebeForm)
    ON_CBN_SELCHANGE(IDC_GL_PFOSTEN_OBJEKT, OnPfostenWahl)
    ON_BN_CLICKED(IDC_GL_PARAMETER, OnParameter)
    ON_EN_SETFOCUS(IDC_GL_HOEHE, OnHoeheFokus)
    ON_EN_KILLFOCUS(IDC_GL_HOEHE, OnHoeheFokus)
END_MESSAGE_MAP()

CGelaenderDlg::CGelaenderDlg(CWnd* parent, TREPPENGELAENDER* block, int32_t einheit)
    : CHvDialog(IDD_GELAENDER, parent), m_pBlock(block), m_einheit(einheit)
{
}

// OnDestroy sets the pointer to null, which makes this delete do nothing after a normal close; it
// frees a sketch that is still there otherwise.
CGelaenderDlg::~CGelaenderDlg() { delete m_pSkizze; }

void CGelaenderDlg::OnDestroy()
{
    // The sketch was built with window pointers from m_halter, so it goes before LoeseAlle runs.
    // Setting it to null also stops later paint or focus messages from using it.
    delete m_pSkizze;
    m_pSkizze = nullptr;
    m_halter.LoeseAlle();
    CHvDialog::OnDestroy();
}

// Gives the factor for post sizes, which are loaded in cm after the other members have already
// been scaled.
double CGelaenderDlg::FaktorVonCm()
{
    float faktor = 1;
    m_umrechner.GetFaktorVonCm(m_einheit, faktor);
    // A float 0.01 is really about 0.0099999998; rounding it as a double gives 0.01 and keeps that
    // error out of the products.
    return HvCommon_PRound(faktor, kFaktorRundung);
}

// Direction 0 converts to cm, any other value from cm. The members are multiplied in place, so a
// second call in the same direction would scale them twice: with a factor of 10, a height of 90
// becomes 900, then 9000.
void CGelaenderDlg::Umrechnen(int richtung)
{
    float faktor = 1;
    if (richtung == 0)
        m_umrechner.GetFaktorNachCm(m_einheit, faktor);
    else
        m_umrechner.GetFaktorVonCm(m_einheit, faktor);
    const double gerundet = HvCommon_PRound(faktor, kFaktorRundung);
    // The list also holds the two panel intervals, which have no field in this dialog but are
    // passed to CHandlaufDlg in the shown unit.
    for (double* wert : {&m_handlaufBreite, &m_handlaufDicke, &m_handlaufDurchmesser, &m_hoehe, &m_wangenBreite,
                         &m_wangenDicke, &m_nasenAbstand, &m_pfostenBreite, &m_pfostenDicke, &m_pfostenLaenge,
                         &m_pfostenDurchmesser, &m_staebeBreite, &m_staebeDicke, &m_staebeDurchmesser,
                         &m_staebeMaxAbstand, &m_paneelLinks, &m_paneelRechts})
        *wert *= gerundet;
}

// Copies the block in cm, so Umrechnen(1) has to follow before anything is shown. The WANGE sizes,
// the nose distance and the panel values are not read here and keep what the members held before
// the dialog ran.
void CGelaenderDlg::LeseBlock()
{
    const TREPPENGELAENDER& b = *m_pBlock;
    m_handlaufForm = b.lHandlaufForm == kFormRund ? IDC_GL_HANDLAUF_RUND : IDC_GL_HANDLAUF_ECKIG;
    m_hoehe = b.dHoehe;
    m_handlaufDicke = b.dHandlaufDicke;
    m_handlaufBreite = b.dHandlaufBreite;
    m_handlaufDurchmesser = b.fHandlaufDurchmesser;
    // Types the dialog does not know show as "Angles adoucis" and are written back as such.
    m_typ = b.lGelaenderTyp >= kErsterTyp + 1 && b.lGelaenderTyp <= kErsterTyp + 3
                ? IDC_GL_TYP_ADOUCIS + (b.lGelaenderTyp - kErsterTyp)
                : IDC_GL_TYP_ADOUCIS;
    m_staebeForm = b.lStaebeForm == kFormRund ? IDC_GL_STAEBE_RUND : IDC_GL_STAEBE_ECKIG;
    m_staebeDicke = b.dStaebeDicke;
    m_staebeBreite = b.dStaebeBreite;
    m_staebeMaxAbstand = b.dStaebeMaxAbstand;
    m_staebeDurchmesser = b.dStaebeDurchmesser;
    // A form other than 2 or 5 shows as square: a stored 3 selects IDC_GL_PFOSTEN_ECKIG and is
    // written back as 1.
    m_pfostenForm = b.lPfostenForm == kFormRund     ? IDC_GL_PFOSTEN_RUND
                    : b.lPfostenForm == kFormModell ? IDC_GL_PFOSTEN_MODELL
                                                : IDC_GL_PFOSTEN_ECKIG;
    m_pfostenDicke = b.dPfostenDicke;
    m_pfostenBreite = b.dPfostenBreite;
    m_pfostenLaenge = b.dPfostenLaenge;
    m_pfostenDurchmesser = b.fPfostenDurchmesser;
    // The name need not be terminated within its twelve bytes.
    m_pfostenName = CString(b.szPfostenObjekt, static_cast<int>(strnlen(b.szPfostenObjekt, sizeof b.szPfostenObjekt)));
}

// Expects the members in cm, so OnOK calls Umrechnen(0) first.
void CGelaenderDlg::SchreibeBlock()
{
    TREPPENGELAENDER& b = *m_pBlock;
    b.lHandlaufForm = m_handlaufForm == IDC_GL_HANDLAUF_RUND ? kFormRund : kFormEckig;
    b.dHoehe = m_hoehe;
    b.dHandlaufDicke = m_handlaufDicke;
    b.dHandlaufBreite = m_handlaufBreite;
    b.fHandlaufDurchmesser = static_cast<float>(m_handlaufDurchmesser);
    // Reverses the mapping in LeseBlock: type 10 was read as radio offset 2 and returns as 8 + 2 =
    // 10, while an unknown type 3 was read as offset 0 and returns as 8.
    b.lGelaenderTyp = kErsterTyp + (m_typ - IDC_GL_TYP_ADOUCIS);
    b.lStaebeForm = m_staebeForm == IDC_GL_STAEBE_RUND ? kFormRund : kFormEckig;
    b.dStaebeDicke = m_staebeDicke;
    b.dStaebeBreite = m_staebeBreite;
    b.dStaebeMaxAbstand = m_staebeMaxAbstand;
    b.dStaebeDurchmesser = m_staebeDurchmesser;
    b.lPfostenForm = m_pfostenForm == IDC_GL_PFOSTEN_RUND ? kFormRund : m_pfostenForm == IDC_GL_PFOSTEN_MODELL ? kFormModell : kFormEckig;
    b.dPfostenDicke = m_pfostenDicke;
    b.dPfostenBreite = m_pfostenBreite;
    b.dPfostenLaenge = m_pfostenLaenge;
    b.fPfostenDurchmesser = static_cast<float>(m_pfostenDurchmesser);
    // Clearing the field first and copying at most 11 characters keeps the twelfth byte zero, so
    // the stored name is terminated and no rest of a longer old name remains.
    std::memset(b.szPfostenObjekt, 0, sizeof b.szPfostenObjekt);
    std::memcpy(b.szPfostenObjekt, static_cast<const char*>(m_pfostenName),
                std::min(kNamenLaenge, static_cast<size_t>(m_pfostenName.GetLength())));
}

// Serves both directions of UpdateData. When reading, a field that fails ends the exchange and
// UpdateData(TRUE) returns FALSE, which the handlers take as their sign to stop.
void CGelaenderDlg::DoDataExchange(CDataExchange* exchange)
{
    CHvDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_GL_PFOSTEN_OBJEKT, m_pfostenWahl);
    const struct {
        int id;
        double* wert;
        double grenze;
    } felder[] = {
        {IDC_GL_HANDLAUF_DURCHMESSER, &m_handlaufDurchmesser, kGelaenderGrenze},
        {IDC_GL_HANDLAUF_BREITE, &m_handlaufBreite, kGelaenderGrenze},
        {IDC_GL_HANDLAUF_DICKE, &m_handlaufDicke, kGelaenderGrenze},
        {IDC_GL_HOEHE, &m_hoehe, kGelaenderGrenze},
        {IDC_GL_WANGE_BREITE, &m_wangenBreite, kGelaenderGrenze},
        {IDC_GL_WANGE_DICKE, &m_wangenDicke, kGelaenderGrenze},
        {IDC_GL_NASENABSTAND, &m_nasenAbstand, kGelaenderGrenze},
        {IDC_GL_STAEBE_DURCHMESSER, &m_staebeDurchmesser, kGelaenderGrenze},
        {IDC_GL_STAEBE_BREITE, &m_staebeBreite, kGelaenderGrenze},
        {IDC_GL_STAEBE_DICKE, &m_staebeDicke, kGelaenderGrenze},
        {IDC_GL_STAEBE_ABSTAND, &m_staebeMaxAbstand, kAbstandGrenze},
        {IDC_GL_PFOSTEN_DURCHMESSER, &m_pfostenDurchmesser, kGelaenderGrenze},
        {IDC_GL_PFOSTEN_BREITE, &m_pfostenBreite, kGelaenderGrenze},
        {IDC_GL_PFOSTEN_DICKE, &m_pfostenDicke, kGelaenderGrenze},
        {IDC_GL_PFOSTEN_LAENGE, &m_pfostenLaenge, kGelaenderGrenze},
    };
    for (const auto& feld : felder) {
        DDX_Double(exchange, feld.id, *feld.wert, 1);
        // The range check has to follow its own field's exchange directly, because MFC sends the
        // focus back to the control exchanged last when a check fails.
        DDV_MinMaxDouble(exchange, *feld.wert, 0, feld.grenze, 1);
    }
    DDX_Check(exchange, IDC_GL_PANEELE, m_paneele);
}

// Takes over a post's sizes, converted from cm to the shown unit. With alleMasse false only the
// length is replaced, so the width and thickness read from the block survive the opening of the
// dialog.
void CGelaenderDlg::UebernehmePfosten(int32_t index, bool alleMasse)
{
    double breite = 0, dicke = 0, laenge = 0;
    const double faktor = FaktorVonCm();
    // The length comes from the library's list and not from m_pPfosten; if the lookup fails, the
    // present length stays.
    if (GetTreppenPfostenObjektAbmessungen(index, &breite, &dicke, &laenge))
        m_pfostenLaenge = laenge * faktor;
    if (!alleMasse || index < 0 || index >= m_pfostenAnzahl || !m_pPfosten)
        return;
    const CPfostenObjekt& pfosten = m_pPfosten[index];
    m_pfostenName = pfosten.GetObjektName();
    m_pfostenBezeichnung = pfosten.GetBezeichnung();
    m_pfostenBreite = pfosten.m_breite * faktor;
    m_pfostenDicke = pfosten.m_dicke * faktor;
}

BOOL CGelaenderDlg::OnInitDialog()
{
    // The combo box needs its DDX_Control binding before AddString is called below, and no other
    // exchange runs before that point.
    CHvDialog::OnInitDialog();
    CString name;
    if (m_umrechner.LadeEinheitName(m_einheit, name))
        for (int id : kEinheitLabels)
            SetDlgItemText(id, name);

    // Frees a sketch left from an earlier initialisation, so that the new one does not leak it.
    delete m_pSkizze;
    m_pSkizze = new CMassSkizze(IDD_GELAENDER, this, m_halter.Halte(this, IDC_GL_SKIZZE), IDB_GL_SKIZZE);
    m_pSkizze->SetzeAnzahlMasse(1);
    m_pSkizze->SetzeRaster(kGelaenderRasterX, kGelaenderRasterY);
    m_pSkizze->SetzeMass(1, 3, 7, m_halter.Halte(this, IDC_GL_HOEHE), m_halter.Halte(this, IDC_GL_HOEHE_TEXT),
                         m_halter.Halte(this, IDC_GL_HOEHE_MARKE), m_halter.Halte(this, IDC_GL_HOEHE_EINHEIT),
                         m_halter.Halte(this, IDC_GL_GRUPPE_HOEHE));
    m_pSkizze->SetzeWertDouble(IDC_GL_HOEHE, &m_hoehe);

    {
        // The bitmaps are resources of this module, so its state must be active while they load;
        // the braces restore the former state right after. The buttons do not own their pictures,
        // which is why the bitmaps live in m_bilder.
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        for (int i = 0; i < 4; ++i)
            if (m_bilder[i].LoadBitmap(kTypBilder[i]))
                SendDlgItemMessage(IDC_GL_TYP_ADOUCIS + i, BM_SETIMAGE, IMAGE_BITMAP,
                                   reinterpret_cast<LPARAM>(static_cast<HBITMAP>(m_bilder[i])));
    }
    // The disabled fields still take part in the exchange and in the conversion, so their values
    // pass through the dialog.
    if (!m_wangen)
        Aktiviere({IDC_GL_WANGE_BREITE, IDC_GL_WANGE_DICKE, IDC_GL_NASENABSTAND}, false);

    // The order matters: the block is read in cm, then everything is scaled once.
    // UebernehmePfosten below applies the factor itself and must come after this, or its length
    // would be scaled twice.
    LeseBlock();
    Umrechnen(1);

    if (m_pfostenAnzahl > 0 && m_pPfosten) {
        for (int32_t i = 0; i < m_pfostenAnzahl; ++i)
            m_pfostenWahl.AddString(m_pPfosten[i].GetBezeichnung());
        // The block names its post by object name; a name matching none selects the first.
        m_pfostenIndex = 0;
        for (int32_t i = 0; i < m_pfostenAnzahl; ++i)
            if (m_pPfosten[i].GetObjektName().CompareNoCase(m_pfostenName) == 0) {
                // The first match wins, and case is ignored.
                m_pfostenIndex = i;
                break;
            }
        // With no match this replaces the block's name by that of the first post, and OnOK stores
        // it whatever post form is chosen.
        m_pfostenBezeichnung = m_pPfosten[m_pfostenIndex].GetBezeichnung();
        m_pfostenName = m_pPfosten[m_pfostenIndex].GetObjektName();
        m_pfostenWahl.SetCurSel(m_pfostenIndex);
        UebernehmePfosten(m_pfostenIndex, false);
    } else {
        // Covers a count given without an array: the zero makes the later tests in
        // AktivierePfosten and OnPfostenWahl fail, so the missing array is not read.
        m_pfostenAnzahl = 0;
        Aktiviere({IDC_GL_PFOSTEN_OBJEKT, IDC_GL_PFOSTEN_MODELL}, false);
    }

    ZeigeTyp();
    return TRUE;
}

// Ids without a control in the dialog are skipped.
void CGelaenderDlg::Aktiviere(std::initializer_list<int> ids, bool an)
{
    for (int id : ids)
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(an ? TRUE : FALSE);
}

// Shows the form members as they are now, so it has to run after the Aktiviere methods, which may
// change a form.
void CGelaenderDlg::SetzeRadios()
{
    CheckRadioButton(IDC_GL_TYP_ADOUCIS, IDC_GL_TYP_MODERNE, m_typ);
    CheckRadioButton(IDC_GL_HANDLAUF_RUND, IDC_GL_HANDLAUF_ECKIG, m_handlaufForm);
    CheckRadioButton(IDC_GL_PFOSTEN_RUND, IDC_GL_PFOSTEN_MODELL, m_pfostenForm);
    CheckRadioButton(IDC_GL_STAEBE_RUND, IDC_GL_STAEBE_ECKIG, m_staebeForm);
}

void CGelaenderDlg::SetzeTypTitel()
{
    // The title strings must be numbered in the same order as the type radios.
    SetDlgItemText(IDC_GL_GRUPPE_TYP, LoadHvDlgString(IDS_GL_TYP_ADOUCIS + (m_typ - IDC_GL_TYP_ADOUCIS)));
}

// The forced square form is stored in the member, so it stays selected when the user moves on to
// another type.
void CGelaenderDlg::AktiviereHandlauf()
{
    const bool adoucis = m_typ == IDC_GL_TYP_ADOUCIS;
    // Softened corners take no round handrail.
    if (adoucis)
        m_handlaufForm = IDC_GL_HANDLAUF_ECKIG;
    Aktiviere({IDC_GL_HANDLAUF_DURCHMESSER_TEXT, IDC_GL_HANDLAUF_DURCHMESSER, IDC_GL_HANDLAUF_DURCHMESSER_EINHEIT,
               IDC_GL_HANDLAUF_RUND, IDC_GL_PANEELE, IDC_GL_PARAMETER},
              !adoucis);
    const bool rund = m_handlaufForm == IDC_GL_HANDLAUF_RUND;
    // Settles the diameter fields that the call above switched by type alone. Swapping the two
    // calls would enable them for a square handrail.
    Aktiviere({IDC_GL_HANDLAUF_DURCHMESSER_TEXT, IDC_GL_HANDLAUF_DURCHMESSER, IDC_GL_HANDLAUF_DURCHMESSER_EINHEIT}, rund);
    Aktiviere({IDC_GL_HANDLAUF_BREITE_TEXT, IDC_GL_HANDLAUF_BREITE, IDC_GL_HANDLAUF_BREITE_EINHEIT,
               IDC_GL_HANDLAUF_DICKE_TEXT, IDC_GL_HANDLAUF_DICKE, IDC_GL_HANDLAUF_DICKE_EINHEIT},
              !rund);
}

void CGelaenderDlg::AktivierePfosten()
{
    const bool adoucis = m_typ == IDC_GL_TYP_ADOUCIS;
    if (adoucis)
        m_pfostenForm = IDC_GL_PFOSTEN_ECKIG;
    // The length stays editable for the stylised post too, unlike its width and thickness.
    Aktiviere({IDC_GL_PFOSTEN_RUND, IDC_GL_PFOSTEN_LAENGE}, !adoucis);
    // The stylised post needs objects to choose from.
    Aktiviere({IDC_GL_PFOSTEN_MODELL}, !adoucis && m_pfostenAnzahl > 0);
    const std::initializer_list<int> durchmesser = {IDC_GL_PFOSTEN_DURCHMESSER_TEXT, IDC_GL_PFOSTEN_DURCHMESSER,
                                                    IDC_GL_PFOSTEN_DURCHMESSER_EINHEIT};
    const std::initializer_list<int> masse = {IDC_GL_PFOSTEN_BREITE_TEXT, IDC_GL_PFOSTEN_BREITE,
                                              IDC_GL_PFOSTEN_BREITE_EINHEIT, IDC_GL_PFOSTEN_DICKE_TEXT,
                                              IDC_GL_PFOSTEN_DICKE, IDC_GL_PFOSTEN_DICKE_EINHEIT};
    const bool modell = m_pfostenForm == IDC_GL_PFOSTEN_MODELL;
    // A stylised post takes its width and thickness from the chosen object, so both groups of size
    // fields are locked.
    if (modell) {
        Aktiviere(durchmesser, false);
        Aktiviere(masse, false);
    } else {
        const bool rund = m_pfostenForm == IDC_GL_PFOSTEN_RUND;
        Aktiviere(durchmesser, rund);
        Aktiviere(masse, !rund);
    }
    Aktiviere({IDC_GL_PFOSTEN_OBJEKT_TEXT, IDC_GL_PFOSTEN_OBJEKT}, modell && m_pfostenAnzahl > 0);
}

void CGelaenderDlg::AktiviereStaebe()
{
    // Panels fill the railing: there are no balusters to size.
    const bool staebe = m_typ != IDC_GL_TYP_PANNEAUX;
    Aktiviere({IDC_GL_STAEBE_RUND, IDC_GL_STAEBE_ECKIG, IDC_GL_STAEBE_ABSTAND_TEXT, IDC_GL_STAEBE_ABSTAND,
               IDC_GL_STAEBE_ABSTAND_EINHEIT},
              staebe);
    // Diameter and width/thickness exclude each other; for the panel type both conditions are
    // false and all size fields are off.
    const bool rund = m_staebeForm == IDC_GL_STAEBE_RUND;
    Aktiviere({IDC_GL_STAEBE_DURCHMESSER_TEXT, IDC_GL_STAEBE_DURCHMESSER, IDC_GL_STAEBE_DURCHMESSER_EINHEIT},
              staebe && rund);
    Aktiviere({IDC_GL_STAEBE_BREITE_TEXT, IDC_GL_STAEBE_BREITE, IDC_GL_STAEBE_BREITE_EINHEIT, IDC_GL_STAEBE_DICKE_TEXT,
               IDC_GL_STAEBE_DICKE, IDC_GL_STAEBE_DICKE_EINHEIT},
              staebe && !rund);
}

// Brings the whole dialog in line with m_typ. The radios follow the three Aktiviere calls because
// these can force a form, and the final exchange writes the members into the fields.
void CGelaenderDlg::ZeigeTyp()
{
    SetzeTypTitel();
    AktiviereHandlauf();
    AktivierePfosten();
    AktiviereStaebe();
    SetzeRadios();
    UpdateData(FALSE);
}

void CGelaenderDlg::OnTyp(UINT id)
{
    m_typ = static_cast<int>(id);
    ZeigeTyp();
}

// Runs no exchange, so text typed but not yet read stays in the fields.
void CGelaenderDlg::OnHandlaufForm(UINT id)
{
    m_handlaufForm = static_cast<int>(id);
    AktiviereHandlauf();
    SetzeRadios();
}

void CGelaenderDlg::OnPfostenForm(UINT id)
{
    m_pfostenForm = static_cast<int>(id);
    AktivierePfosten();
    SetzeRadios();
}

void CGelaenderDlg::OnStaebeForm(UINT id)
{
    m_staebeForm = static_cast<int>(id);
    AktiviereStaebe();
    SetzeRadios();
}

void CGelaenderDlg::OnPfostenWahl()
{
    // Reads the typed values first; otherwise the UpdateData(FALSE) at the end would overwrite
    // them with older member values.
    if (!UpdateData(TRUE))
        return;
    const int wahl = m_pfostenWahl.GetCurSel();
    // GetCurSel returns -1 when nothing is selected.
    if (wahl < 0 || wahl >= m_pfostenAnzahl)
        return;
    m_pfostenIndex = wahl;
    UebernehmePfosten(wahl, true);
    UpdateData(FALSE);
}

void CGelaenderDlg::OnParameter()
{
    if (!UpdateData(TRUE))
        return;
    // The subdialog gets the same unit and already scaled values, so nothing is converted on the
    // way in or out. Only IDOK copies its results back.
    CHandlaufDlg handlauf(this, m_einheit);
    handlauf.m_wangen = m_wangen;
    handlauf.m_abstand = m_nasenAbstand;
    handlauf.m_intervallLinks = m_paneelLinks;
    handlauf.m_intervallRechts = m_paneelRechts;
    if (handlauf.DoModal() == IDOK) {
        m_nasenAbstand = handlauf.m_abstand;
        m_paneelLinks = handlauf.m_intervallLinks;
        m_paneelRechts = handlauf.m_intervallRechts;
    }
    UpdateData(FALSE);
}

// If a field fails its check, the dialog stays open and neither the members are scaled nor the
// block written.
void CGelaenderDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // The members go back in cm: the caller reads them after the dialog.
    Umrechnen(0);
    SchreibeBlock();
    // Must follow without another exchange, since the members now hold cm and the fields still
    // show the other unit.
    EndDialog(IDOK);
}

void CGelaenderDlg::MarkiereFokus()
{
    // Focus messages can arrive before OnInitDialog has built the sketch or after OnDestroy has
    // removed it.
    if (!m_pSkizze)
        return;
    m_pSkizze->MarkiereAlle();
    m_pSkizze->MarkiereFokus(GetFocus());
}

// Serves both gaining and losing the focus; the result depends on GetFocus at that moment, not on
// which message came.
void CGelaenderDlg::OnHoeheFokus() { MarkiereFokus(); }

void CGelaenderDlg::OnPaint()
{
    // Needed although the sketch draws without it: its constructor and destructor validate the
    // window's update region, and without them Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    if (m_pSkizze)
        m_pSkizze->Zeichne();
    // Comes after the drawing, which would otherwise paint over the marks.
    MarkiereFokus();
}

void CGelaenderDlg::OnLButtonDown(UINT flags, CPoint point)
{
    if (m_pSkizze)
        m_pSkizze->OnKlick(point.x, point.y);
    // The base class gets the click whether or not a sketch exists.
    CHvDialog::OnLButtonDown(flags, point);
}

void CGelaenderDlg::OnLButtonDblClk(UINT flags, CPoint point)
{
    if (m_pSkizze)
        m_pSkizze->OnDoppelklick(point.x, point.y);
    CHvDialog::OnLButtonDblClk(flags, point);
}
