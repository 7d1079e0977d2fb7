/*
 * Edits one fixed window in a dialog and hands the values to the host. Lengths pass through three
 * units: OnInitDialog turns the record's metres into centimetres, WerteUmrechnen switches the
 * members between centimetres and the unit shown, and InsRecord expects centimetres and writes
 * metres. The methods reach the fixed-window part of the record through Block, which may give null
 * and has to be tested. OnStandard saves the record's values as defaults, in the database or else
 * in a file.
 */
#include "hvdlg/window/CFensterFestDlg.h"

#include <cmath>
#include <cstdio>

#include "HvCommon/HvCommon.h"
#include "HvFitout/HvFitout.h"
#include "HvLink/HvLink.h"
#include "hvdlg/core/CFensterCB.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/window/CTuerDlg.h"
#include "hvdlg/window/WindowResources.h"
#include "mfc/CDataExchange.h"
#include "win/WinCommonControls.h"

namespace {

constexpr float kFestMinCm = 10;
constexpr float kFestMaxCm = 1000;
constexpr float kFestBruestungMinCm = -50;
constexpr float kFestMeterJeZentimeter = 0.01f;
constexpr float kFestKeineLaenge = 0.00001f;  // below this a length counts as 0
// Keys of the model's defaults file that have no text of their own.
constexpr const char* kTabletteInnen = "Tablette intérieure";
constexpr const char* kTabletteAussen = "Tablette extérieure";
constexpr const char* kObjektSektion = "Object%03u";
// The extra objects' hidden controls.
constexpr int kObjektSteuerungen[] = {IDC_FF_GRUPPE_OBJEKTE, IDC_FF_OBJEKTE, IDC_FF_LADEN, IDC_FF_BEARBEITEN,
                                      IDC_FF_LOESCHEN};

}  // namespace

int32_t CFensterFestDlg::s_geaendert = 0;
int32_t CFensterFestDlg::s_abbruchGedrueckt = 0;

// Each range entry covers the ids from the frame's to the outer board's, so the inner board's id
// has to lie between them and no foreign control's may.
BEGIN_MESSAGE_MAP(CFensterFestDlg, CHvDialog)
    ON_EN_CHANGE(IDC_FE_BREITE, OnFeldGeaendert)
    ON_EN_CHANGE(IDC_FE_HOEHE, OnFeldGeaendert)
    ON_EN_CHANGE(IDC_FE_BRUESTUNG, OnFeldGeaendert)
    ON_EN_KILLFOCUS(IDC_FE_BREITE, OnFeldVerlassen)
    ON_EN_KILLFOCUS(IDC_FE_HOEHE, OnFeldVerlassen)
    ON_EN_KILLFOCUS(IDC_FE_BRUESTUNG, OnFeldVerlassen)
    ON_BN_CLICKED(IDC_FE_POUSSANT_DROIT, OnSofort)
    ON_BN_CLICKED(IDC_FE_POUSSANT_GAUCHE, OnSofort)
    ON_BN_CLICKED(IDC_FE_OUVRANT_INT, OnSofort)
    ON_BN_CLICKED(IDC_FE_OUVRANT_EXT, OnSofort)
    ON_CONTROL_RANGE(CBN_SELCHANGE, IDC_FE_TEXTUR_RAHMEN, IDC_FE_TEXTUR_AUSSEN, OnTexturWahl)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_FE_SUCHE_RAHMEN, IDC_FE_SUCHE_AUSSEN, OnTexturSuche)
    ON_BN_CLICKED(IDC_FE_AB_ROHDECKE, OnAbOkRohdecke)
    ON_BN_CLICKED(IDC_PAR_DEFAUT, OnStandard)
    ON_NOTIFY(TCN_SELCHANGE, IDC_HOST_TABS, OnTabWechsel)
END_MESSAGE_MAP()

CFensterFestDlg::CFensterFestDlg(CWnd* parent, int32_t unit, FENSTERALLG* window, CFensterCB* callback,
                                 int32_t verbindung)
    : CFensterBasisDlg(IDD_FENSTER_FEST, parent, unit, window, callback, verbindung, s_geaendert, s_abbruchGedrueckt)
{
}

// Null without a window and also for a window that carries no fixed-window block.
FENSTERFEST* CFensterFestDlg::Block() const { return m_pFenster ? m_pFenster->pFest : nullptr; }

// Scales in place, so two calls in the same direction would scale twice. The floor build-up goes
// along with the sill because the two are added and subtracted and must share a unit. With
// millimetres shown, a width of 120 becomes 1200.
void CFensterFestDlg::WerteUmrechnen(int32_t toDisplay)
{
    float factor = 1;
    if (toDisplay)
        m_umrechner.GetFaktorVonCm(m_einheit, factor);
    else
        m_umrechner.GetFaktorNachCm(m_einheit, factor);
    for (float* length : {&m_hoehe, &m_breite, &m_bruestung, &m_aufbau})
        *length *= factor;
}

// Works with the members in the dialog unit, so the centimetre bounds are scaled too: with
// millimetres shown, width and height may run from 100 to 10000. Each range check directly follows
// its own field's exchange, because on failure MFC returns the focus to the control exchanged
// last.
void CFensterFestDlg::DoDataExchange(CDataExchange* exchange)
{
    CHvDialog::DoDataExchange(exchange);
    const float f = FaktorVonCm();
    DDX_Control(exchange, IDC_HOST_TABS, m_tabs);
    DDX_Control(exchange, IDC_FF_LADEN, m_laden);
    DDX_Control(exchange, IDC_FF_BEARBEITEN, m_bearbeiten);
    DDX_Control(exchange, IDC_FF_LOESCHEN, m_loeschen);
    DDX_Float(exchange, IDC_FE_BREITE, m_breite, 1);
    DDV_MinMaxFloat(exchange, m_breite, kFestMinCm * f, kFestMaxCm * f, 1);
    DDX_Float(exchange, IDC_FE_HOEHE, m_hoehe, 1);
    DDV_MinMaxFloat(exchange, m_hoehe, kFestMinCm * f, kFestMaxCm * f, 1);
    DDX_Float(exchange, IDC_FE_BRUESTUNG, m_bruestung, 1);
    DDV_MinMaxFloat(exchange, m_bruestung, kFestBruestungMinCm * f, kFestMaxCm * f, 1);
    DDX_Radio(exchange, IDC_FE_POUSSANT_DROIT, m_bandseite);
    DDX_Radio(exchange, IDC_FE_OUVRANT_INT, m_oeffnung);
    DDX_Check(exchange, IDC_FE_AB_ROHDECKE, m_abRohdecke);
}

BOOL CFensterFestDlg::OnInitDialog()
{
    CHvDialog::OnInitDialog();
    EnableToolTips();
    Beginne();
    m_abRohdecke = m_hoehenBezug;
    SetzeEinheitNamen({IDC_FE_BREITE_EINHEIT, IDC_FE_HOEHE_EINHEIT, IDC_FE_BRUESTUNG_EINHEIT});
    if (const FENSTERFEST* block = Block()) {
        m_hoehe = block->fHoehe * 100;
        m_breite = block->fBreite * 100;
        // The record stores the sill without the floor build-up, which is added only when heights
        // count from the raw floor: 0.90 m with 12 cm of build-up gives 102, otherwise 90.
        m_bruestung = block->fBruestung * 100 + (m_hoehenBezug ? m_aufbau : 0);
        m_oeffnung = block->bAussen ? 1 : 0;
        // The numbering is reversed: button 0 stands for the inverted model, button 1 for the one
        // not inverted.
        m_bandseite = block->bInvertiert ? 0 : 1;
        if (block->lHatTabletteAussen <= 0) {
            Enable(IDC_FE_TEXTUR_AUSSEN, false);
            Enable(IDC_FE_SUCHE_AUSSEN, false);
        }
        if (block->lHatTabletteInnen <= 0) {
            Enable(IDC_FE_TEXTUR_INNEN, false);
            Enable(IDC_FE_SUCHE_INNEN, false);
        }
    }
    CenterWindow();
    // Everything above is in centimetres. The conversion has to come before UpdateData, which puts
    // the members into the fields as they stand.
    WerteUmrechnen(1);
    UpdateData(FALSE);
    TexturVorlagen({IDC_FE_TEXTUR_RAHMEN, IDC_FE_TEXTUR_INNEN, IDC_FE_TEXTUR_AUSSEN});
    InitPreView({IDC_FE_TEXTUR_RAHMEN, IDC_FE_TEXTUR_INNEN, IDC_FE_TEXTUR_AUSSEN},
                {IDC_FE_SUCHE_RAHMEN, IDC_FE_SUCHE_INNEN, IDC_FE_SUCHE_AUSSEN});
    for (int id : kObjektSteuerungen)
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(SW_HIDE);
    InitTabs({IDC_DF_GRUPPE_MASSE, IDC_DF_BREITE_TEXT, IDC_FE_BREITE, IDC_FE_BREITE_EINHEIT, IDC_DF_HOEHE_TEXT,
              IDC_FE_HOEHE, IDC_FE_HOEHE_EINHEIT, IDC_FE_BRUESTUNG_TEXT, IDC_FE_BRUESTUNG, IDC_FE_BRUESTUNG_EINHEIT,
              IDC_FE_AB_ROHDECKE, IDC_FE_GRUPPE_OUVRANT, IDC_FE_POUSSANT_DROIT, IDC_FE_POUSSANT_GAUCHE,
              IDC_FE_OUVRANT_INT, IDC_FE_OUVRANT_EXT},
             {IDC_FE_GRUPPE_TEXTUREN, IDC_FE_TEXTUR_RAHMEN_TEXT, IDC_FE_TEXTUR_RAHMEN, IDC_FE_SUCHE_RAHMEN,
              IDC_FE_TEXTUR_INNEN_TEXT, IDC_FE_TEXTUR_INNEN, IDC_FE_SUCHE_INNEN, IDC_FE_TEXTUR_AUSSEN_TEXT,
              IDC_FE_TEXTUR_AUSSEN, IDC_FE_SUCHE_AUSSEN, IDC_PREVIEW, IDOK, IDCANCEL, IDC_PAR_DEFAUT, IDC_APERCU,
              IDC_AIDE});
    // The hidden objects' controls move with the page but never show.
    m_eigeneSeite.insert(m_eigeneSeite.end(), std::begin(kObjektSteuerungen), std::end(kObjektSteuerungen));
    m_immerVerborgen.assign(std::begin(kObjektSteuerungen), std::end(kObjektSteuerungen));
    // Cleared after the fields are filled: setting their text sends EN_CHANGE, which the message
    // map routes to OnFeldGeaendert, and loading must not count as an edit.
    m_geaendert = 0;
    lmConLoadDialog(IDD_FENSTER_FEST, this, m_verbindung);
    return TRUE;
}

// Needs the members in centimetres. Without a fixed-window block nothing is written and the extra
// objects are left alone.
void CFensterFestDlg::InsRecord()
{
    FENSTERFEST* block = Block();
    if (!block)
        return;
    // A size of 0.00001 cm or less is stored as exactly 0; 120 is stored as 1.2.
    auto metres = [](float cm) { return std::fabs(cm) > kFestKeineLaenge ? cm * kFestMeterJeZentimeter : 0.0f; };
    block->fHoehe = metres(m_hoehe);
    block->fBreite = metres(m_breite);
    // Undoes the addition made in OnInitDialog: 102 with 12 cm of build-up goes back as 0.90 m. It
    // goes by m_hoehenBezug, the reference in force, and not by the check box member.
    block->fBruestung = (m_hoehenBezug ? m_bruestung - m_aufbau : m_bruestung) * kFestMeterJeZentimeter;
    // With no button chosen both members are -1, and the record gets inward and not inverted.
    block->bAussen = m_oeffnung == 1 ? 1 : 0;
    block->bInvertiert = m_bandseite == 0 ? 1 : 0;
    // The extra objects follow the new size before the host recomputes.
    FensterFestObjUpdateSize(m_pFenster);
}

// Exchanges one value with the host, in whatever unit the members hold at the time; a nonzero set
// writes to the member. The result is 1 for an id served here and 0 for a refused write to the
// window kind; other ids go on to the texture exchange.
int32_t CFensterFestDlg::DatenAustausch(uint32_t controlId, DlgTransferVariant* value, int32_t set)
{
    switch (controlId) {
    case IDH_FENSTER_ART:
    case IDH_FENSTER_ART2: {
        if (set || !m_pFenster)
            return 0;  // read only
        // Kinds are reported counted from 1: a stored 4 goes out as 5. The local copy keeps the
        // record out of the exchange.
        int32_t kind = m_pFenster->lArt + 1;
        TransferVariantLong(kind, value, 0);
        return 1;
    }
    case IDC_FE_BREITE: TransferVariantFloat(m_breite, value, set); return 1;
    case IDC_FE_HOEHE: TransferVariantFloat(m_hoehe, value, set); return 1;
    case IDC_FE_BRUESTUNG: TransferVariantFloat(m_bruestung, value, set); return 1;
    case IDC_FE_POUSSANT_DROIT: TransferVariantLong(m_bandseite, value, set); return 1;
    case IDC_FE_OUVRANT_INT: TransferVariantLong(m_oeffnung, value, set); return 1;
    default: return TexturAustausch(controlId, value, set);
    }
}

void CFensterFestDlg::OnAbOkRohdecke()
{
    HoehenBezugUmschalten(m_bruestung, m_abRohdecke);
    m_geaendert = 1;
}

// Offers the defaults to the database first and writes the file only if that did not take them.
// The numbers come from the record's block and so are in metres; a missing block, path or file
// ends the method.
void CFensterFestDlg::OnStandard()
{
    if (!WerteHolen()) {
        // The exchange showed why and nothing is stored, but the host stores its own part.
        lmConDlgAsStandard(this);
        return;
    }
    const FENSTERFEST* block = Block();
    if (!block)
        return;
    if (StandardInDatenbank(FensterFestDBSchreibeDefaults))
        return;
    const CString path = CTuerDlg::StandardDatei(block->pszDatei);
    if (path.IsEmpty())
        return;
    HvMiniFile* file = mini_open(nullptr, path, HVCOMMON_MINI_READ_WRITE);
    if (!file)
        return;
    const CString sectionText = LoadHvDlgString(IDS_PFOSTEN_SECTION);
    // Points into sectionText, which therefore has to live until the last write that uses it.
    const char* section = sectionText;
    mini_write_double(file, section, LoadHvDlgString(IDS_FE_LARGEUR), block->fBreite);
    mini_write_double(file, section, LoadHvDlgString(IDS_FE_HAUT), block->fHoehe);
    mini_write_double(file, section, LoadHvDlgString(IDS_FE_ALLEGE), block->fBruestung);
    mini_write_long(file, section, LoadHvDlgString(IDS_TUER_REFLECHIE), block->bAussen ? 1 : 0);
    mini_write_long(file, section, LoadHvDlgString(IDS_TUER_INVERSEE), block->bInvertiert ? 1 : 0);
    mini_write_long(file, section, kTabletteInnen, block->lTabletteInnen ? 1 : 0);
    mini_write_long(file, section, kTabletteAussen, block->lTabletteAussen ? 1 : 0);
    SchreibeTexturen(file, section, {IDS_FE_TEXTURE_DORMANT, IDS_FE_TEXTURE_INT, IDS_FE_TEXTURE_EXT});
    mini_write_long(file, section, LoadHvDlgString(IDS_FF_VOR_OBJEKT), block->lInnenVorObjekt ? 1 : 0);
    mini_write_double(file, section, LoadHvDlgString(IDS_FF_Z_VERSATZ), block->fInnenZVersatz);
    mini_write_long(file, section, LoadHvDlgString(IDS_FF_ANZAHL_OBJEKTE), block->lAnzahlZusatzObjekte);
    // k starts at 1 for the section names while the array starts at 0, so element 0 goes to
    // section Object001. Without an array the loop does not run at all.
    for (int32_t k = 1; block->pZusatzObjekte && k <= block->lAnzahlZusatzObjekte; ++k) {
        const FENSTERZUSATZOBJEKT& object = block->pZusatzObjekte[k - 1];
        char name[16];
        std::snprintf(name, sizeof name, kObjektSektion, static_cast<unsigned>(k));
        const std::pair<const char*, int32_t> whole[] = {{"WindowRefPoint", object.WindowRefPoint},
                                                         {"ObjectRefPoint", object.ObjectRefPoint}};
        const std::pair<const char*, float> place[] = {{"dX", object.dX},       {"dY", object.dY},
                                                       {"dZ", object.dZ},       {"dPhi", object.dPhi},
                                                       {"dChi", object.dChi},   {"dPsi", object.dPsi},
                                                       {"SizeX", object.SizeX}, {"SizeY", object.SizeY},
                                                       {"SizeZ", object.SizeZ}};
        const std::pair<const char*, int32_t> types[] = {{"ScaleTypeX", object.ScaleTypeX},
                                                         {"ScaleTypeY", object.ScaleTypeY},
                                                         {"ScaleTypeZ", object.ScaleTypeZ}};
        const std::pair<const char*, float> scaling[] = {
            {"ScalingX", object.ScalingX}, {"ScalingY", object.ScalingY}, {"ScalingZ", object.ScalingZ}};
        for (const auto& [key, value] : whole)
            mini_write_long(file, name, key, value);
        for (const auto& [key, value] : place)
            mini_write_double(file, name, key, value);
        for (const auto& [key, value] : types)
            mini_write_long(file, name, key, value);
        for (const auto& [key, value] : scaling)
            mini_write_double(file, name, key, value);
        // FileName may be null; an empty text is written then, so the key is still present in the
        // object's section.
        mini_write_string(file, name, "FileName", object.FileName ? object.FileName : "");
    }
    mini_close(&file);
    lmConDlgAsStandard(this);
}
