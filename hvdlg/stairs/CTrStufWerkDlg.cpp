/*
 * Edits a stair in place: choices of plan form, handrail, types and textures go straight into the
 * host's TREPPE, and computed values come back into the fields. OnInitDialog derives the class
 * from the plan name, then the model from the class, and fills the lists by both. Later changes
 * run through Berechne; plan, model and type changes then run AbgleichTexturen, which holds the
 * host's textures to the catalogue. Fields and height limits are kept in the dialog unit,
 * TREPPENINFO in cm. Two static flags tell the focus handlers whether an edit is pending or the
 * dialog is closing.
 */
#include "hvdlg/stairs/CTrStufWerkDlg.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "HvCommon/HvCommon.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/core/CPreView.h"
#include "hvdlg/core/CTreppeCB.h"
#include "hvdlg/stairs/CPlanModellAuswahlDlg.h"
#include "hvdlg/stairs/CTrStufWerkInfoDlg.h"
#include "hvdlg/stairs/StufWerkResources.h"
#include "hvdlg/stairs/TreppenDarstellung.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CBitmap.h"
#include "mfc/CDC.h"
#include "mfc/CDataExchange.h"
#include "win/WinCommonControls.h"
#include "win/WinControlStyles.h"
#include "win/WinFile.h"
#include "win/WinInput.h"
#include "win/WinMessageBox.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowTree.h"

// Set when the person types or picks something and cleared once the change is dealt with; the
// focus handlers and OnOK act only while it is set. Being static, it survives the dialog, so
// OnInitDialog resets it.
int32_t CTrStufWerkDlg::s_bGeaendert = 0;
// Set by OnCancel before the window goes, so that a field losing the focus on the way out starts
// no calculation.
int32_t CTrStufWerkDlg::s_bSchliesst = 0;

namespace {

// Changing this text also moves the section OnAlsStandard writes to, so defaults saved before
// would stay under the old name.
constexpr char kTitel[] = "Paramètres d'escaliers STUFWERK®";  // caption, warnings and INI section
constexpr char kTitelExklusiv[] = "Escaliers STUFWERK (Exclusifs)";
constexpr float kWertMaximum = 100000.0f;  // cm, start level and height
// Absorbs rounding from the unit conversion in PruefeHoehe: against a minimum of 250, a height of
// 249.99995 still passes.
constexpr float kHoehenToleranz = 0.0001f;  // in the dialog unit
constexpr int32_t kTypNamenZeichen = 15;  // the record's names hold 15 characters and a terminator
constexpr int kGrossesBild = 64;
constexpr int kKleinesBild = 24;


// Handrail codes of the record.
constexpr int32_t kHandlaufAcier = 4;
// In class 9 lHandlaufTyp carries the corner rounding through these two codes, and the section
// goes into lHandlaufForm. In the other classes lHandlaufTyp carries the model, as 4 to 7.
constexpr int32_t kHandlaufOhneRundung = 13;
constexpr int32_t kHandlaufMitRundung = 14;
constexpr int32_t kFormRechteckig = 1;
constexpr int32_t kFormGebogen = 2;
constexpr int32_t kFormGriff = 7;

// The position is the model index. Positions 0-3 are stored as handrail type and 4-6 as handrail
// form, so SetzeModell, ModellAusTreppe and OnHandlaufModell all depend on this order.
constexpr int kModellRadios[CTrStufWerkDlg::kModelle] = {IDC_SW_MODELL_ACIER,     IDC_SW_MODELL_ADAGIO,
                                                        IDC_SW_MODELL_ALLEGRO,   IDC_SW_MODELL_STUTTGART,
                                                        IDC_SW_RECHTECKIG,       IDC_SW_GEBOGEN,
                                                        IDC_SW_GRIFF};
// The texture target buttons in part order: steps, handrail, sleeves, bars, posts, bolts.
constexpr int kZiele[CTrStufWerkDlg::kTeile] = {IDC_SW_ZIEL_STUFEN,  IDC_SW_ZIEL_HANDLAUF, IDC_SW_ZIEL_HUELSEN,
                                               IDC_SW_ZIEL_STAEBE,  IDC_SW_ZIEL_PFOSTEN,  IDC_SW_ZIEL_BOLZEN};
constexpr int kBildKnoepfe[][2] = {
    {IDC_SW_LINKS, IDB_SW_LINKS},          {IDC_SW_RECHTS, IDB_SW_RECHTS},
    {IDC_SW_ZIEL_STUFEN, IDB_SW_STUFEN},   {IDC_SW_ZIEL_HANDLAUF, IDB_SW_HANDLAUF},
    {IDC_SW_ZIEL_HUELSEN, IDB_SW_HUELSEN}, {IDC_SW_ZIEL_STAEBE, IDB_SW_STAEBE},
    {IDC_SW_ZIEL_PFOSTEN, IDB_SW_PFOSTEN}, {IDC_SW_ZIEL_BOLZEN, IDB_SW_BOLZEN},
    {IDC_SW_LISTENMODUS, IDB_SW_LISTENMODUS}};
// The texture names of the host's list, freed by the stair library.
constexpr char kTexturSchluessel[CTrStufWerkDlg::kTeile][16] = {"Textur Stufen",  "Textur Handlauf",
                                                               "Textur Huelsen", "Textur Staebe",
                                                               "Textur Pfosten", "Textur Bolzen"};

// An id that is no target button counts as part 0, the steps.
int TeilVonZiel(int ziel)
{
    for (int i = 0; i < CTrStufWerkDlg::kTeile; ++i)
        if (kZiele[i] == ziel)
            return i;
    return 0;
}

bool BeginntMit(const CString& text, const char* anfang)
{
    return std::strncmp(text, anfang, std::strlen(anfang)) == 0;
}

void KopiereName(char (&feld)[16], const CString& name)
{
    // Clearing all 16 bytes and copying at most 15 leaves a terminator in every case: a name of 20
    // characters keeps its first 15.
    std::memset(feld, 0, sizeof feld);
    std::strncpy(feld, name, kTypNamenZeichen);
}

// The host takes the name as a writable text.
int32_t SetzeTextur(CTreppeCB& callback, int32_t teil, const CString& name)
{
    // The copy includes the terminator and is gone once the call returns.
    std::vector<char> text(static_cast<const char*>(name), static_cast<const char*>(name) + name.GetLength() + 1);
    return callback.SetTexture(teil, text.data());
}

// The search for the terminator stops at the field's end, so a record whose 16 bytes are all used
// is still read within bounds.
CString Name(const char (&feld)[16]) { return CString(feld, static_cast<int>(strnlen(feld, sizeof feld))); }

void Zeige(HWND dialog, std::initializer_list<int> ids, bool zeigen)
{
    for (int id : ids)
        if (HWND control = ::GetDlgItem(dialog, id))
            ::ShowWindow(control, zeigen ? SW_SHOW : SW_HIDE);
}

void Aktiviere(HWND dialog, std::initializer_list<int> ids, bool frei)
{
    for (int id : ids)
        if (HWND control = ::GetDlgItem(dialog, id))
            ::EnableWindow(control, frei ? TRUE : FALSE);
}

// The model index the record's handrail codes stand for in the current class.
int32_t ModellAusTreppe(const TREPPE* treppe, int32_t klasse)
{
    // Without a stair the choice is the first section in class 9 and model 1 otherwise.
    if (!treppe)
        return klasse == 9 ? 4 : 1;
    if (klasse == 9) {
        const int32_t form = treppe->Gelaender2.lHandlaufForm;
        return form == kFormGebogen ? 5 : (form == kFormGriff ? 6 : 4);
    }
    // Reverses SetzeModell: 4, 6 and 7 give models 0, 2 and 3. Code 5 and every other value give
    // 1, including a 13 or 14 left in the record by class 9.
    switch (treppe->Gelaender2.lHandlaufTyp) {
    case 4:
        return 0;
    case 6:
        return 2;
    case 7:
        return 3;
    default:
        return 1;
    }
}

}  // namespace

// A range entry takes every id between its two ends, so renumbering the resource ids can send
// other controls to these handlers or cut a group apart.
BEGIN_MESSAGE_MAP(CTrStufWerkDlg, CHvDialog)
    ON_EN_UPDATE(IDC_SW_START_NIVEAU, OnFeldGeaendert)
    ON_EN_UPDATE(IDC_SW_HOEHE, OnFeldGeaendert)
    ON_EN_KILLFOCUS(IDC_SW_START_NIVEAU, OnStartNiveauVerlassen)
    ON_EN_KILLFOCUS(IDC_SW_HOEHE, OnHoeheVerlassen)
    ON_CBN_SELCHANGE(IDC_SW_GRUNDRISS, OnGrundrissWahl)
    ON_BN_CLICKED(IDC_SW_AUSWAHL, OnAuswahl)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_SW_MODELL_ACIER, IDC_SW_MODELL_ACIER, OnHandlaufModell)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_SW_MODELL_ADAGIO, IDC_SW_MODELL_ALLEGRO, OnHandlaufModell)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_SW_MODELL_STUTTGART, IDC_SW_MODELL_STUTTGART, OnHandlaufModell)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_SW_RECHTECKIG, IDC_SW_GRIFF, OnHandlaufModell)
    ON_CONTROL_RANGE(CBN_SELCHANGE, IDC_SW_STAB_TYP, IDC_SW_BOLZEN_TYP, OnTypWahl)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_SW_LINKS, IDC_SW_RECHTS, OnLaufrichtung)
    ON_BN_CLICKED(IDC_SW_ENDPFOSTEN, OnEndpfosten)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_SW_ABGERUNDET, IDC_SW_SETZSTUFEN, OnKlassenSchalter)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_SW_ZIEL_STAEBE, IDC_SW_ZIEL_BOLZEN, OnTexturZiel)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_SW_ZIEL_STUFEN, IDC_SW_ZIEL_STUFEN, OnTexturZiel)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_SW_ZIEL_HANDLAUF, IDC_SW_ZIEL_HUELSEN, OnTexturZiel)
    ON_BN_CLICKED(IDC_SW_LISTENMODUS, OnListenModus)
    ON_BN_CLICKED(IDC_SW_AUSGANGSWERTE, OnAusgangswerte)
    ON_BN_CLICKED(IDC_SW_PAR_DEFAUT, OnAlsStandard)
    ON_BN_CLICKED(IDC_SW_SERVICE, OnService)
    ON_NOTIFY(LVN_BEGINDRAG, IDC_SW_TEXTUREN, OnZiehen)
    ON_NOTIFY(LVN_BEGINDRAG, IDC_SW_STUFEN_TEXTUREN, OnZiehen)
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CTrStufWerkDlg::CTrStufWerkDlg(CWnd* parent, int32_t einheit, TREPPENINFO* info, CTreppeCB* callback,
                               TREPPE* treppe, int32_t sperre, int32_t verbindung)
    : CHvDialog(IDD_TR_STUFWERK, parent), m_einheit(einheit), m_pInfo(info), m_pCB(callback), m_pTreppe(treppe),
      m_sperre(sperre), m_ziel(IDC_SW_ZIEL_STUFEN), m_laufrichtung(IDC_SW_LINKS)
{
    m_verbindung = verbindung;
    m_texturOrdner = Treppen32GetStufwerkTexturPath();
    if (m_pTreppe)
        m_grundriss = Name(m_pTreppe->katalog.szGrundrissform);
    // A host that passed a table draws the preview itself.
    if (!m_pCB || !m_pCB->IsOldVersion())
        m_pPreView = new CPreView;
}

CTrStufWerkDlg::~CTrStufWerkDlg() { delete m_pPreView; }

// The three prefixes are matched with their case, the W in either case: "GEN 200" gives 6, "gen
// 200" gives 0 and "w12" gives 9. Null is treated as an empty name and gives 0.
int32_t CTrStufWerkDlg::ModellKlasse(const char* name)
{
    const CString text(name ? name : "");
    if (BeginntMit(text, "ZSR") || BeginntMit(text, "GEN") || BeginntMit(text, "OSL"))
        return 6;
    if (!text.IsEmpty() && (text[0] == 'W' || text[0] == 'w'))
        return 9;
    return 0;
}

// Must run after each change of m_grundriss, since the visible controls, the meaning of the
// handrail codes and the step texture slot all hang on m_klasse. It may also overwrite the
// record's handrail type, so the model is worked out after it.
void CTrStufWerkDlg::LeseModellKlasse()
{
    m_klasse = ModellKlasse(m_grundriss);
    if (!m_pTreppe)
        return;
    m_pTreppe->katalog.lModellKlasse = m_klasse;
    // The metal ranges take the steel handrail only.
    if (m_klasse == 6)
        m_pTreppe->Gelaender2.lHandlaufTyp = kHandlaufAcier;
}

// The factor stays 1, which leaves values in cm, unless the converter sets another.
float CTrStufWerkDlg::FaktorVonCm()
{
    float faktor = 1;
    m_umrechner.GetFaktorVonCm(m_einheit, faktor);
    return faktor;
}

float CTrStufWerkDlg::FaktorNachCm()
{
    float faktor = 1;
    m_umrechner.GetFaktorNachCm(m_einheit, faktor);
    return faktor;
}

// Scales the catalogue's height limits along with the fields, so that PruefeHoehe compares values
// in one unit. Calls must come in pairs: Berechne goes to cm and back, and a missing half would
// leave limits and fields in the wrong unit.
void CTrStufWerkDlg::Skaliere(float faktor)
{
    for (float* wert : {&m_fStartNiveau, &m_fHoehe, &m_fAuftritt, &m_fSteigung, &m_fSchrittmass,
                        &m_katalog.fMindesthoehe, &m_katalog.fMaximalhoehe})
        *wert *= faktor;
}

// Reads the controls into the members and returns FALSE if a value is refused. The refusal's
// message box takes the focus from the field; m_holt makes the focus handlers ignore that, or they
// would start a second exchange inside this one.
BOOL CTrStufWerkDlg::Holen()
{
    ++m_holt;
    const BOOL genommen = UpdateData(TRUE);
    --m_holt;
    return genommen;
}

// Writing into the edits sends the same EN_UPDATE as typing does. While m_fuellt is above 0,
// OnFeldGeaendert does not take it for a change by the person.
void CTrStufWerkDlg::Fuellen()
{
    ++m_fuellt;
    UpdateData(FALSE);
    --m_fuellt;
}

void CTrStufWerkDlg::DoDataExchange(CDataExchange* exchange)
{
    CHvDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_SW_2D, m_darstellung);
    DDX_Control(exchange, IDC_SW_TEXTUREN, m_liste);
    DDX_Control(exchange, IDC_SW_STUFEN_TEXTUREN, m_stufenListe);
    // The limit is fixed in cm and must follow the dialog unit: at a factor of 0.01 the fields
    // take up to 1000.
    const float maximum = kWertMaximum * FaktorVonCm();
    DDX_Float(exchange, IDC_SW_START_NIVEAU, m_fStartNiveau, 1);
    // A range check has to follow the exchange of its own field directly, because it puts the
    // focus back on the control exchanged last.
    DDV_MinMaxFloat(exchange, m_fStartNiveau, 0, maximum, 1);
    DDX_Float(exchange, IDC_SW_HOEHE, m_fHoehe, 1);
    DDV_MinMaxFloat(exchange, m_fHoehe, 0, maximum, 1);
    DDX_Float(exchange, IDC_SW_AUFTRITT, m_fAuftritt, 1);
    DDX_Float(exchange, IDC_SW_STEIGUNG, m_fSteigung, 1);
    DDX_Float(exchange, IDC_SW_SCHRITTMASS, m_fSchrittmass, 1);
    DDX_Check(exchange, IDC_SW_ENDPFOSTEN, m_endpfosten);
    DDX_Check(exchange, IDC_SW_ABGERUNDET, m_abgerundet);
    DDX_Check(exchange, IDC_SW_SETZSTUFEN, m_setzstufen);
}

void CTrStufWerkDlg::SetzeModell(int32_t modell)
{
    // The clamp keeps m_modell a valid index into the per-model name arrays, which are used
    // without further checks.
    m_modell = std::clamp(modell, 0, kModelle - 1);
    for (int32_t i = 0; i < kModelle; ++i)
        CheckDlgButton(kModellRadios[i], i == m_modell ? BST_CHECKED : BST_UNCHECKED);
    if (!m_pTreppe)
        return;
    // Only one of the two record fields is written. Model 2 stores type 4 + 2 = 6 and leaves the
    // form alone; model 6 stores form 7 and leaves the type alone, where class 9 keeps the
    // rounding.
    static const int32_t kFormen[3] = {kFormRechteckig, kFormGebogen, kFormGriff};
    if (m_modell >= 4)
        m_pTreppe->Gelaender2.lHandlaufForm = kFormen[m_modell - 4];
    else
        m_pTreppe->Gelaender2.lHandlaufTyp = kHandlaufAcier + m_modell;
}

// The handrail controls of the class: the four models, or the sections and the rounded corners of
// the stringer stairs, which also take riser boards in place of the bolts.
void CTrStufWerkDlg::ZeigeKlassenControls()
{
    const bool wangen = m_klasse == 9;
    Zeige(m_hWnd, {IDC_SW_MODELL_ACIER, IDC_SW_MODELL_ADAGIO, IDC_SW_MODELL_ALLEGRO, IDC_SW_MODELL_STUTTGART},
          !wangen);
    Zeige(m_hWnd, {IDC_SW_RECHTECKIG, IDC_SW_GEBOGEN, IDC_SW_GRIFF, IDC_SW_ABGERUNDET}, wangen);
    if (!wangen) {
        Zeige(m_hWnd, {IDC_SW_GRUPPE_HANDLAUF}, true);
        // Class 6 shows the four models but locks them, matching LeseModellKlasse, which fixes the
        // steel code there.
        Aktiviere(m_hWnd, {IDC_SW_MODELL_ACIER, IDC_SW_MODELL_ADAGIO, IDC_SW_MODELL_ALLEGRO, IDC_SW_MODELL_STUTTGART},
                  m_klasse != 6);
    }
    Zeige(m_hWnd, {IDC_SW_SETZSTUFEN}, wangen);
    Zeige(m_hWnd, {IDC_SW_GRUPPE_BOLZEN, IDC_SW_BOLZEN_TEXT, IDC_SW_BOLZEN_TYP}, !wangen);
}

// Rows 0-2 are both the combo boxes and the catalogue tables, and an entry's position in a box is
// its type index in the table. SchreibeTypNamen and OnTypWahl turn positions back into names that
// way, so a box that sorts its entries would yield the wrong types.
void CTrStufWerkDlg::FuelleTypen()
{
    const int ids[3] = {IDC_SW_STAB_TYP, IDC_SW_PFOSTEN_TYP, IDC_SW_BOLZEN_TYP};
    const CString* aktuell[3] = {&m_stab[m_modell], &m_pfosten[m_modell], &m_bolzen[m_modell]};
    for (int reihe = 0; reihe < 3; ++reihe) {
        HWND combo = ::GetDlgItem(m_hWnd, ids[reihe]);
        ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
        const CKgTypTabelle& tabelle = m_katalog.tabellen[reihe];
        for (int32_t i = 0; i < tabelle.TypAnzahl(m_modell); ++i)
            ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(tabelle.TypName(m_modell, i))));
        // A name the catalogue lacks selects the first entry. Setting the selection by message
        // sends no CBN_SELCHANGE, so OnTypWahl does not run.
        const int32_t typ = tabelle.FindeTyp(m_modell, *aktuell[reihe]);
        ::SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(typ < 0 ? 0 : typ), 0);
    }
}

void CTrStufWerkDlg::FuelleGrundrisse()
{
    HWND combo = ::GetDlgItem(m_hWnd, IDC_SW_GRUNDRISS);
    ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    const CKgGrundrissListe& liste = m_katalog.grundrisse;
    for (int32_t j = 0; j < liste.Kapazitaet(); ++j)
        ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(liste.Modell(j))));
    // Box positions are catalogue indices here too, and OnGrundrissWahl reads them back as such.
    // An unknown plan name shows the first entry and leaves m_grundriss as it is.
    const int32_t index = liste.FindeName(m_grundriss);
    ::SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index < 0 ? 0 : index), 0);
}

BOOL CTrStufWerkDlg::OnInitDialog()
{
    // The base class runs the first exchange, which fills the edits; the counter keeps that from
    // counting as typing.
    ++m_fuellt;
    CHvDialog::OnInitDialog();
    --m_fuellt;

    if (GetHvDlgApp()->m_halvoTyp == 1) {
        for (int i = 0; i < hvdlg::kDarstellungen; ++i)
            m_darstellung.InsertString(i, LoadHvDlgString(IDS_TR_NICHT_GESCHNITTEN + i));
        int wahl = 0;
        // The lowest set bit wins, and with none set the first entry is chosen.
        for (int i = 0; m_pTreppe && i < hvdlg::kDarstellungen; ++i)
            if (m_pTreppe->lFlags & (hvdlg::kDarstellungErstesBit << i)) {
                wahl = i;
                break;
            }
        m_darstellung.SetCurSel(wahl);
    } else {
        Aktiviere(m_hWnd, {IDC_SW_2D, IDC_SW_GRUPPE_2D}, false);
    }

    CString einheit;
    if (m_umrechner.LadeEinheitName(m_einheit, einheit))
        for (int id : {IDC_SW_START_NIVEAU_EINHEIT, IDC_SW_HOEHE_EINHEIT, IDC_SW_AUFTRITT_EINHEIT,
                       IDC_SW_STEIGUNG_EINHEIT, IDC_SW_SCHRITTMASS_EINHEIT})
            SetDlgItemText(id, einheit);
    s_bGeaendert = 0;
    s_bSchliesst = 0;
    {
        // Makes the library's own module the source of the bitmaps until the end of this block;
        // otherwise they would be looked up in the host program.
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        for (const auto& knopf : kBildKnoepfe)
            if (HBITMAP bild = ::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(knopf[1])))
                SendDlgItemMessage(knopf[0], BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bild));
    }

    const bool exklusiv = m_pTreppe && m_pTreppe->katalog.bExklusiv == 1;
    if (exklusiv)
        SetWindowText(kTitelExklusiv);
    m_katalogPfad = KgKatalogPfad(exklusiv);

    // The two handrail sets share one place: the sections take the models' places, the riser
    // boards that of the bolts' label, the rounded corners that of the fourth model.
    const int paare[][2] = {{IDC_SW_RECHTECKIG, IDC_SW_MODELL_ACIER},     {IDC_SW_GEBOGEN, IDC_SW_MODELL_ADAGIO},
                            {IDC_SW_GRIFF, IDC_SW_MODELL_ALLEGRO},        {IDC_SW_SETZSTUFEN, IDC_SW_BOLZEN_TEXT},
                            {IDC_SW_ABGERUNDET, IDC_SW_MODELL_STUTTGART}};
    // Only the top left corner is taken over and each control keeps its size. The target rectangle
    // arrives in screen coordinates and is mapped into the dialog before use.
    for (const auto& paar : paare) {
        RECT ziel{}, eigen{};
        ::GetWindowRect(::GetDlgItem(m_hWnd, paar[1]), &ziel);
        ::GetWindowRect(::GetDlgItem(m_hWnd, paar[0]), &eigen);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&ziel), 2);
        ::SetWindowPos(::GetDlgItem(m_hWnd, paar[0]), nullptr, ziel.left, ziel.top, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    if (m_pTreppe && m_pTreppe->katalog.lLaufrichtung == 0)
        m_laufrichtung = IDC_SW_RECHTS;
    else
        m_laufrichtung = IDC_SW_LINKS;

    LeseModellKlasse();
    if (m_klasse == 9 && m_pTreppe) {
        // Code 13 alone means square corners; any other value in the record ticks the box.
        m_abgerundet = m_pTreppe->Gelaender2.lHandlaufTyp != kHandlaufOhneRundung;
        m_setzstufen = m_pTreppe->katalog.bSetzstufen != 0;
    }
    ZeigeKlassenControls();
    // The class has to be known first, as it decides which of the two handrail fields is read.
    SetzeModell(ModellAusTreppe(m_pTreppe, m_klasse));
    m_endpfosten = m_pTreppe && m_pTreppe->katalog.bPfostenAmAustritt == 1;

    if (LadeKatalog(m_katalogPfad, m_katalog) == 1 && m_pTreppe) {
        // The record names one type per row, so it is stored under the current model; the other
        // models' entries are not touched here. It must precede FuelleTypen, which selects by
        // these names.
        m_stab[m_modell] = Name(m_pTreppe->katalog.szStabTyp);
        m_pfosten[m_modell] = Name(m_pTreppe->katalog.szPfostenTyp);
        m_bolzen[m_modell] = Name(m_pTreppe->katalog.szBolzenTyp);
    }
    CheckRadioButton(IDC_SW_LINKS, IDC_SW_RECHTS, m_laufrichtung);
    FuelleGrundrisse();
    FuelleTypen();

    if (m_pInfo) {
        m_fStartNiveau = m_pInfo->fStartNiveau;
        m_fHoehe = m_pInfo->fGesamthoehe;
        m_fAuftritt = m_pInfo->fAuftritt;
        m_fSteigung = m_pInfo->fSteigung;
        m_fSchrittmass = m_pInfo->fSchrittmass;
    }
    CenterWindow();

    // Filled explicitly because ZeigeZielListe below refills only the shared list, not the
    // separate one for steps.
    FuelleTexturListe(IDC_SW_ZIEL_STUFEN);
    SetzeZielKnoepfe();
    ZeigeZielListe();

    // Comes after both the catalogue and the TREPPENINFO values are in, since it converts the
    // limits and the fields in one go.
    Skaliere(FaktorVonCm());
    Fuellen();

    if (m_pCB)
        ConnectPreview(*m_pCB, m_pPreView, IDC_SW_VORSCHAU, {}, {}, m_pTreppe);

    // The host's names are adopted first, so that the comparison that follows starts from what the
    // stair already wears.
    UebernehmeHostTexturen();
    AbgleichTexturen(m_modell);

    // The state OnAusgangswerte returns to, taken once everything is loaded. Heights are in the
    // dialog unit; type and texture names are kept for the current model only.
    m_ausgang.modell = m_modell;
    m_ausgang.laufrichtung = m_laufrichtung;
    m_ausgang.hoehe = m_fHoehe;
    m_ausgang.startNiveau = m_fStartNiveau;
    m_ausgang.endpfosten = m_endpfosten;
    m_ausgang.grundriss = m_grundriss;
    m_ausgang.stab = m_stab[m_modell];
    m_ausgang.pfosten = m_pfosten[m_modell];
    m_ausgang.bolzen = m_bolzen[m_modell];
    for (int32_t i = 0; i < kTeile; ++i)
        m_ausgang.texturen[i] = TexturName(i);
    return TRUE;
}

// Takes the types from the boxes' selections, not from m_stab, m_pfosten and m_bolzen. A box
// without a selection counts as type 0.
void CTrStufWerkDlg::SchreibeTypNamen()
{
    if (!m_pTreppe)
        return;
    const int ids[3] = {IDC_SW_STAB_TYP, IDC_SW_PFOSTEN_TYP, IDC_SW_BOLZEN_TYP};
    char (*felder[3])[16] = {&m_pTreppe->katalog.szStabTyp, &m_pTreppe->katalog.szPfostenTyp,
                             &m_pTreppe->katalog.szBolzenTyp};
    for (int reihe = 0; reihe < 3; ++reihe) {
        const auto wahl = ::SendMessageA(::GetDlgItem(m_hWnd, ids[reihe]), CB_GETCURSEL, 0, 0);
        KopiereName(*felder[reihe], m_katalog.tabellen[reihe].TypName(m_modell, wahl < 0 ? 0 : static_cast<int32_t>(wahl)));
    }
}

void CTrStufWerkDlg::Berechne()
{
    // Must return before the scaling: refused input leaves fields and limits in the dialog unit.
    if (!Holen())
        return;
    Skaliere(FaktorNachCm());
    TREPPENINFO info;
    std::memset(&info, 0, sizeof info);
    info.fStartNiveau = m_fStartNiveau;
    info.fGesamthoehe = m_fHoehe;
    info.fAuftritt = m_fAuftritt;
    info.fSteigung = m_fSteigung;
    info.fSchrittmass = m_fSchrittmass;
    if (m_pTreppe) {
        // The entered values go in with mode 0 before the record's other fields change. The fields
        // are read from `info` only after the call with mode 1, when types, direction and class 9
        // codes are in the record and the host has been given the stair.
        Treppen32EvalInfo(m_pTreppe, &info, 0);
        SchreibeTypNamen();
        m_pTreppe->katalog.lLaufrichtung = m_laufrichtung == IDC_SW_LINKS ? 1 : 0;
        if (m_klasse == 9) {
            m_pTreppe->Gelaender2.lHandlaufTyp = m_abgerundet ? kHandlaufMitRundung : kHandlaufOhneRundung;
            m_pTreppe->katalog.bSetzstufen = m_setzstufen ? 1 : 0;
        }
        if (m_pCB)
            m_pCB->SetHandle(m_pTreppe);
        Treppen32EvalInfo(m_pTreppe, &info, 1);
        m_fStartNiveau = info.fStartNiveau;
        m_fHoehe = info.fGesamthoehe;
        m_fAuftritt = info.fAuftritt;
        m_fSteigung = info.fSteigung;
        m_fSchrittmass = info.fSchrittmass;
        // The box follows the record, so a handler that changes the end post has to write it there
        // before calling Berechne.
        m_endpfosten = m_pTreppe->katalog.bPfostenAmAustritt == 1;
    }
    // Also runs without a stair, since values and limits were converted to cm above in either
    // case.
    Skaliere(FaktorVonCm());
    CheckRadioButton(IDC_SW_LINKS, IDC_SW_RECHTS, m_laufrichtung);
    Fuellen();
}

// Returns 1 for a height within the limits, otherwise the answer of the message box. Abort, Retry
// and Ignore are 3, 4 and 5, so none of them can be mistaken for it. The height must be in the
// dialog unit.
int32_t CTrStufWerkDlg::PruefeHoehe()
{
    UINT text = 0;
    float grenze = 0;
    if (m_katalog.fMindesthoehe - kHoehenToleranz > m_fHoehe) {
        text = IDS_KG_HOEHE_MINIMUM;
        grenze = m_katalog.fMindesthoehe;
    } else if (m_fHoehe > m_katalog.fMaximalhoehe + kHoehenToleranz) {
        text = IDS_KG_HOEHE_MAXIMUM;
        grenze = m_katalog.fMaximalhoehe;
    } else {
        return 1;
    }
    CString wert;
    // The width of 9 pads short numbers: 250 becomes "250.000" behind two blanks, which the
    // trimming removes.
    wert.Format("%9.3f", static_cast<double>(grenze));
    wert.TrimLeft();
    wert.TrimRight();
    CString einheit;
    m_umrechner.LadeEinheitName(m_einheit, einheit);
    const CString meldung = LoadHvDlgString(text) + wert + " " + einheit;
    return MessageBox(meldung, kTitel, MB_ABORTRETRYIGNORE | MB_ICONWARNING);
}

// Record and m_grundriss change together or not at all: on false both still name the previous
// plan, and the caller must not go on with the new one.
bool CTrStufWerkDlg::UebernehmeGrundriss(const CString& name)
{
    char pfad[256] = {};
    bool vorhanden = Treppen32GetStufwerkModellDateiPath(name, pfad) != 0;
    // Opened only to see whether it can be read; the temporary closes the file again at the end of
    // this statement.
    if (vorhanden)
        vorhanden = win::UniqueFile(win::OpenStdioFile(pfad, "rb")) != nullptr;
    if (!vorhanden) {
        MessageBox(pfad, LoadHvDlgString(IDS_KG_FICHIER_INEXISTANT), MB_OK | MB_ICONWARNING);
        return false;
    }
    if (m_pTreppe)
        KopiereName(m_pTreppe->katalog.szGrundrissform, name);
    m_grundriss = name;
    return true;
}

// Finds where the catalogue keeps a part's textures. Steps go by class (slot 1 for class 9, else
// 0) and the handrail by model, both with type 0; the other parts also go by the chosen type.
// Sleeves have no type of their own and use that of the bars.
void CTrStufWerkDlg::TexturQuelle(int32_t teil, int32_t& tabelle, int32_t& slot, int32_t& typ) const
{
    slot = m_modell;
    typ = 0;
    int32_t typTabelle = -1;
    const CString* typName = nullptr;
    switch (teil) {
    case 0:
        tabelle = KG_STUFEN;
        slot = m_klasse == 9 ? 1 : 0;
        return;
    case 1:
        tabelle = KG_HANDLAUF_TEXTUREN;
        return;
    case 2:
        tabelle = KG_HUELSEN_TEXTUREN;
        typTabelle = KG_STAB;
        typName = &m_stab[m_modell];
        break;
    case 3:
        tabelle = KG_STAB_TEXTUREN;
        typTabelle = KG_STAB;
        typName = &m_stab[m_modell];
        break;
    case 4:
        tabelle = KG_PFOSTEN_TEXTUREN;
        typTabelle = KG_PFOSTEN;
        typName = &m_pfosten[m_modell];
        break;
    default:
        tabelle = KG_BOLZEN_TEXTUREN;
        typTabelle = KG_BOLZEN;
        typName = &m_bolzen[m_modell];
        break;
    }
    // A type name the catalogue lacks falls back to type 0, the entry the combo box shows in that
    // case.
    typ = std::max(m_katalog.tabellen[typTabelle].FindeTyp(m_modell, *typName), 0);
}

// Returns the stored name itself, for reading and assigning. Which one it is depends on m_klasse
// and m_modell at the time of the call, so both must be set before names are written through it.
CString& CTrStufWerkDlg::TexturName(int32_t teil)
{
    switch (teil) {
    case 0:
        return m_texStufen[m_klasse == 9 ? 1 : 0];
    case 1:
        return m_texHandlauf[m_modell];
    case 2:
        return m_texHuelse[m_modell];
    case 3:
        return m_texStab[m_modell];
    case 4:
        return m_texPfosten[m_modell];
    default:
        return m_texBolzen[m_modell];
    }
}

// Steps have a list of their own except in class 9, where they share the one used by the other
// parts.
CListCtrl& CTrStufWerkDlg::ListeVon(int32_t ziel)
{
    return ziel == IDC_SW_ZIEL_STUFEN && m_klasse != 9 ? m_stufenListe : m_liste;
}

void CTrStufWerkDlg::FuelleTexturListe(int32_t ziel)
{
    CListCtrl& liste = ListeVon(ziel);
    if (!liste.m_hWnd)
        return;
    // Each list control has its own pair of image lists, so refilling one does not take the
    // pictures from the other.
    const int paar = &liste == &m_stufenListe ? 1 : 0;
    liste.DeleteAllItems();
    const DWORD stil = static_cast<DWORD>(liste.GetStyle());
    ::SetWindowLongA(liste.m_hWnd, GWL_STYLE,
                     static_cast<LONG>((stil & ~LVS_TYPEMASK) | (m_listenModus ? LVS_ICON : LVS_LIST)));

    int32_t tabelle = 0, slot = 0, typ = 0;
    TexturQuelle(TeilVonZiel(ziel), tabelle, slot, typ);
    const CKgTypTabelle& texturen = m_katalog.tabellen[tabelle];
    const int32_t anzahl = texturen.TexturAnzahl(slot, typ);
    m_gross[paar].DeleteImageList();
    m_klein[paar].DeleteImageList();
    m_gross[paar].Create(kGrossesBild, kGrossesBild, ILC_COLORDDB, 0, std::max(anzahl, 1));
    m_klein[paar].Create(kKleinesBild, kKleinesBild, ILC_COLORDDB, 0, std::max(anzahl, 1));

    HDC bildschirm = ::GetDC(liste.m_hWnd);
    CDC speicher;
    speicher.Attach(::CreateCompatibleDC(bildschirm));
    // Item, picture and catalogue texture share the index k. A texture that fails to load still
    // gets a bitmap and an item, because a gap would make OnLButtonUp apply the wrong texture to
    // every later item.
    for (int32_t k = 0; k < anzahl; ++k) {
        const CString name = texturen.Textur(slot, typ, k);
        m_letzteTextur = KgTexturDatei(name);
        const bool geladen = m_bild.Lade(m_letzteTextur, 0, nullptr) != 0;
        CBitmap gross, klein;
        gross.Attach(::CreateCompatibleBitmap(bildschirm, kGrossesBild, kGrossesBild));
        klein.Attach(::CreateCompatibleBitmap(bildschirm, kKleinesBild, kKleinesBild));
        if (geladen) {
            for (auto [bitmap, groesse] : {std::pair{&gross, kGrossesBild}, std::pair{&klein, kKleinesBild}}) {
                // The bitmap is taken out of the memory context again after drawing, as an image
                // list cannot accept one that is still selected.
                CBitmap* vorher = speicher.SelectObject(bitmap);
                m_bild.Zeichne(&speicher, groesse, groesse);
                speicher.SelectObject(vorher);
            }
        } else if (m_katalog.bKontrollausgabe) {
            CString meldung;
            meldung.Format("Bitmap: %s is not exist or cant create !", static_cast<const char*>(m_letzteTextur));
            HvCommon_Message(meldung, 0, 0, "TrStufWerkDlg", __LINE__);
        }
        m_gross[paar].Add(&gross, static_cast<CBitmap*>(nullptr));
        m_klein[paar].Add(&klein, static_cast<CBitmap*>(nullptr));
        liste.InsertItem(k, geladen ? KgTexturLabel(m_letzteTextur) : CString("noname"), k);
    }
    ::ReleaseDC(liste.m_hWnd, bildschirm);
    liste.SetImageList(&m_gross[paar], LVSIL_NORMAL);
    liste.SetImageList(&m_klein[paar], LVSIL_SMALL);
}

void CTrStufWerkDlg::SetzeZielKnoepfe()
{
    for (int ziel : kZiele)
        CheckDlgButton(ziel, ziel == m_ziel ? BST_CHECKED : BST_UNCHECKED);
    // The button is pressed in list view, that is while m_listenModus is 0.
    CheckDlgButton(IDC_SW_LISTENMODUS, m_listenModus == 0 ? BST_CHECKED : BST_UNCHECKED);
}

void CTrStufWerkDlg::ZeigeZielListe()
{
    CListCtrl& gezeigt = ListeVon(m_ziel);
    CListCtrl& andere = &gezeigt == &m_liste ? m_stufenListe : m_liste;
    if (andere.m_hWnd)
        andere.ShowWindow(SW_HIDE);
    if (gezeigt.m_hWnd)
        gezeigt.ShowWindow(SW_SHOW);
    // The shared list depends on part, model and type, so it is built anew each time it is shown.
    if (&gezeigt == &m_liste)
        FuelleTexturListe(m_ziel);
}

int CTrStufWerkDlg::FokusAus(std::initializer_list<int> ids, int sonst) const
{
    // The handlers read the control that has the focus, as a click gives it; a notification
    // without the focus on one of its group (sent by a program) stands for its sender.
    HWND fokus = ::GetFocus();
    // Only a direct child of this dialog counts; with the focus elsewhere the id is 0 and the
    // caller's fallback is used.
    const int id = fokus && ::GetParent(fokus) == m_hWnd ? ::GetDlgCtrlID(fokus) : 0;
    return std::find(ids.begin(), ids.end(), id) != ids.end() ? id : sonst;
}

void CTrStufWerkDlg::UebernehmeHostTexturen()
{
    if (!m_pCB)
        return;
    char** namen = nullptr;
    int32_t anzahl = 0;
    // The count is the host's, so it is capped at the parts known here. A null entry keeps the
    // name the dialog already has. The names are copied before the list is freed.
    if (m_pCB->GetTextures(&namen, &anzahl) && namen)
        for (int32_t i = 0; i < anzahl && i < kTeile; ++i)
            if (namen[i])
                TexturName(i) = KgHostTexturName(namen[i]);
    Treppen32FreeTexture();
}

void CTrStufWerkDlg::AbgleichTexturen(int32_t modell)
{
    if (!m_pCB)
        return;
    char** namen = nullptr;
    int32_t anzahl = 0;
    if (!m_pCB->GetTextures(&namen, &anzahl) || !namen) {
        Treppen32FreeTexture();
        return;
    }
    const int32_t altesModell = m_modell;
    // TexturName and TexturQuelle read m_modell, so the requested model is put there for the loop.
    // The loop is left by break, never by return, so that the old model is restored and the list
    // freed.
    m_modell = std::clamp(modell, 0, kModelle - 1);
    for (int32_t i = 0; i < anzahl && i < kTeile; ++i) {
        if (!namen[i])
            continue;
        const CString host = KgHostTexturName(namen[i]);
        // A part without a remembered name is checked with the host's own.
        CString name = TexturName(i).IsEmpty() ? host : TexturName(i);
        int32_t tabelle = 0, slot = 0, typ = 0;
        TexturQuelle(i, tabelle, slot, typ);
        const CKgTypTabelle& texturen = m_katalog.tabellen[tabelle];
        int32_t antwort = 0;
        if (texturen.FindeTextur(slot, typ, name) < 0) {
            // A texture the catalogue does not allow for this part gives way to its first one.
            name = texturen.Textur(slot, typ, 0);
            if (!name.IsEmpty())
                antwort = SetzeTextur(*m_pCB, i, name);
        } else if (name.CompareNoCase(host) != 0) {
            // The host is called only when its texture differs, ignoring case. A negative answer
            // ends the loop and leaves the remaining parts as they are.
            antwort = SetzeTextur(*m_pCB, i, name);
        }
        if (antwort < 0)
            break;
    }
    m_modell = altesModell;
    Treppen32FreeTexture();
}

void CTrStufWerkDlg::OnFeldGeaendert()
{
    if (!m_fuellt)
        s_bGeaendert = 1;
}

void CTrStufWerkDlg::OnStartNiveauVerlassen()
{
    // Two focus losses are not the person's doing: the one caused by a refusal box during Holen,
    // and one while the dialog is not visible.
    if (m_holt || !IsWindowVisible())
        return;
    if (!s_bSchliesst && s_bGeaendert) {
        Berechne();
        s_bGeaendert = 0;
    }
}

void CTrStufWerkDlg::OnHoeheVerlassen()
{
    if (m_holt || !IsWindowVisible() || s_bSchliesst || !s_bGeaendert)
        return;
    UebernehmeHoehe();
}

void CTrStufWerkDlg::UebernehmeHoehe()
{
    // Saved before Holen overwrites it. If Holen refuses the input, the change flag stays set, and
    // OnOK reads that as a refusal.
    const float alt = m_fHoehe;
    if (!Holen())
        return;
    // Checked now: the field losing the keyboard to the box does not ask again.
    s_bGeaendert = 0;
    // Only the person's Abort or Retry puts the old height back: a box that could not be shown
    // (no answer) drops nothing the person typed.
    const int32_t antwort = PruefeHoehe();
    if (antwort == IDABORT || antwort == IDRETRY) {
        m_fHoehe = alt;
        Fuellen();
    } else {
        Berechne();
    }
}

void CTrStufWerkDlg::NachGrundrissWechsel(bool neuWaehlen)
{
    if (neuWaehlen) {
        const int32_t index = m_katalog.grundrisse.FindeName(m_grundriss);
        SendDlgItemMessage(IDC_SW_GRUNDRISS, CB_SETCURSEL, static_cast<WPARAM>(index < 0 ? 0 : index), 0);
    }
    // Kept to tell what really changed: the model is derived anew only for another class, and the
    // lists are refilled only if class or model moved.
    const int32_t alteKlasse = m_klasse;
    const int32_t altesModell = m_modell;
    LeseModellKlasse();
    ZeigeKlassenControls();
    if (m_klasse != alteKlasse)
        SetzeModell(ModellAusTreppe(m_pTreppe, m_klasse));
    if (m_modell != altesModell || m_klasse != alteKlasse) {
        ZeigeZielListe();
        FuelleTypen();
    }
    s_bGeaendert = 1;
    // Goes before the textures, because it writes the new types into the record and hands the
    // stair to the host.
    Berechne();
    AbgleichTexturen(m_modell);
    s_bGeaendert = 0;
}

void CTrStufWerkDlg::OnGrundrissWahl()
{
    const auto wahl = SendDlgItemMessage(IDC_SW_GRUNDRISS, CB_GETCURSEL, 0, 0);
    if (wahl < 0) {
        m_grundriss = m_katalog.grundrisse.Modell(0);
        return;
    }
    if (UebernehmeGrundriss(m_katalog.grundrisse.Modell(static_cast<int32_t>(wahl))))
        NachGrundrissWechsel(true);
}

void CTrStufWerkDlg::OnAuswahl()
{
    CString name;
    {
        // The picker's template lies in this library. The block ends before the result is used, so
        // the previous module state is back for the rest.
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        CPlanModellAuswahlDlg auswahl(this, &m_katalog.grundrisse);
        auswahl.m_modell = m_grundriss;
        if (auswahl.DoModal() != IDOK)
            return;
        name = auswahl.m_modell;
    }
    const int32_t index = m_katalog.grundrisse.FindeName(name);
    if (index < 0)
        return;  // a typed name the catalogue does not know changes nothing
    // The catalogue's own spelling is taken, not the typed one, so record and combo box agree with
    // the list.
    if (UebernehmeGrundriss(m_katalog.grundrisse.Modell(index))) {
        SendDlgItemMessage(IDC_SW_GRUNDRISS, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        NachGrundrissWechsel(false);
    }
    Fuellen();
}

void CTrStufWerkDlg::OnHandlaufModell(UINT id)
{
    const int gewaehlt = FokusAus({IDC_SW_MODELL_ACIER, IDC_SW_MODELL_ADAGIO, IDC_SW_MODELL_ALLEGRO,
                                   IDC_SW_MODELL_STUTTGART, IDC_SW_RECHTECKIG, IDC_SW_GEBOGEN, IDC_SW_GRIFF},
                                  static_cast<int>(id));
    int32_t modell = 0;
    while (modell < kModelle && kModellRadios[modell] != gewaehlt)
        ++modell;
    // A click on the model already chosen does nothing, which saves a calculation.
    if (modell == kModelle || modell == m_modell)
        return;
    // Comes first because the type boxes and the texture list are filled by m_modell.
    SetzeModell(modell);
    FuelleTypen();
    ZeigeZielListe();
    s_bGeaendert = 1;
    if (!s_bSchliesst) {
        Berechne();
        AbgleichTexturen(m_modell);
        s_bGeaendert = 0;
    }
}

void CTrStufWerkDlg::OnTypWahl(UINT id)
{
    const auto wahl = SendDlgItemMessage(static_cast<int>(id), CB_GETCURSEL, 0, 0);
    const int reihe = id == IDC_SW_STAB_TYP ? KG_STAB : (id == IDC_SW_PFOSTEN_TYP ? KG_PFOSTEN : KG_BOLZEN);
    CString* aktuell[3] = {m_stab, m_pfosten, m_bolzen};
    // Remembered per model, so going to another model and back brings this type up again.
    aktuell[reihe][m_modell] = m_katalog.tabellen[reihe].TypName(m_modell, wahl < 0 ? 0 : static_cast<int32_t>(wahl));
    // The texture list is rebuilt only if the part on show draws on the changed type. A new bar
    // type touches both bars and sleeves, since TexturQuelle looks both up under it.
    const bool gezeigt = (reihe == KG_STAB && (m_ziel == IDC_SW_ZIEL_STAEBE || m_ziel == IDC_SW_ZIEL_HUELSEN)) ||
                         (reihe == KG_PFOSTEN && m_ziel == IDC_SW_ZIEL_PFOSTEN) ||
                         (reihe == KG_BOLZEN && m_ziel == IDC_SW_ZIEL_BOLZEN);
    if (gezeigt)
        FuelleTexturListe(m_ziel);
    if (!s_bSchliesst) {
        s_bGeaendert = 1;
        Berechne();
        AbgleichTexturen(m_modell);
        s_bGeaendert = 0;
    }
}

void CTrStufWerkDlg::OnLaufrichtung(UINT id)
{
    const int gewaehlt = FokusAus({IDC_SW_LINKS, IDC_SW_RECHTS}, static_cast<int>(id));
    const bool geaendert = gewaehlt != m_laufrichtung;
    m_laufrichtung = gewaehlt;
    CheckRadioButton(IDC_SW_LINKS, IDC_SW_RECHTS, m_laufrichtung);
    if (!s_bSchliesst && geaendert) {
        Berechne();
        s_bGeaendert = 0;
    }
}

void CTrStufWerkDlg::OnEndpfosten()
{
    if (!Holen())
        return;
    // Written before Berechne, which sets m_endpfosten from the record at its end and would
    // otherwise undo the click.
    if (m_pTreppe)
        m_pTreppe->katalog.bPfostenAmAustritt = m_endpfosten ? 1 : 0;
    Berechne();
}

// Rounded corners and riser boards have no record write here; Berechne stores both, and only in
// class 9.
void CTrStufWerkDlg::OnKlassenSchalter(UINT)
{
    s_bGeaendert = 1;
    if (Holen() && !s_bSchliesst && s_bGeaendert) {
        Berechne();
        s_bGeaendert = 0;
    }
}

void CTrStufWerkDlg::OnTexturZiel(UINT id)
{
    m_ziel = FokusAus({IDC_SW_ZIEL_STUFEN, IDC_SW_ZIEL_HANDLAUF, IDC_SW_ZIEL_HUELSEN, IDC_SW_ZIEL_STAEBE,
                       IDC_SW_ZIEL_PFOSTEN, IDC_SW_ZIEL_BOLZEN},
                      static_cast<int>(id));
    // m_ziel holds the button's id and m_teil the part's index. They must move together: the list
    // is filled by the first, a dropped texture applied by the second.
    m_teil = TeilVonZiel(m_ziel);
    SetzeZielKnoepfe();
    ZeigeZielListe();
}

void CTrStufWerkDlg::OnListenModus()
{
    if (FokusAus({IDC_SW_LISTENMODUS}, IDC_SW_LISTENMODUS) != IDC_SW_LISTENMODUS)
        return;
    m_listenModus = 1 - m_listenModus;
    for (CListCtrl* liste : {&m_liste, &m_stufenListe}) {
        if (!liste->m_hWnd)
            continue;
        // Only the view type is exchanged and the other style bits stay. Icon view draws the 64
        // pixel pictures, list view the 24 pixel ones.
        const DWORD stil = static_cast<DWORD>(liste->GetStyle());
        ::SetWindowLongA(liste->m_hWnd, GWL_STYLE,
                         static_cast<LONG>((stil & ~LVS_TYPEMASK) | (m_listenModus ? LVS_ICON : LVS_LIST)));
        liste->Invalidate();
    }
    SetzeZielKnoepfe();
}

void CTrStufWerkDlg::OnAusgangswerte()
{
    m_laufrichtung = m_ausgang.laufrichtung;
    m_fHoehe = m_ausgang.hoehe;
    // Set before the type names, which are stored under the current model.
    m_modell = m_ausgang.modell;
    m_endpfosten = m_ausgang.endpfosten;
    m_fStartNiveau = m_ausgang.startNiveau;
    m_grundriss = m_ausgang.grundriss;
    m_stab[m_modell] = m_ausgang.stab;
    m_pfosten[m_modell] = m_ausgang.pfosten;
    m_bolzen[m_modell] = m_ausgang.bolzen;
    if (UebernehmeGrundriss(m_grundriss)) {
        LeseModellKlasse();
        ZeigeKlassenControls();
    }
    // Needs the restored class and model, as these pick the names that are written.
    for (int32_t i = 0; i < kTeile; ++i)
        TexturName(i) = m_ausgang.texturen[i];
    SetzeModell(m_modell);
    CheckRadioButton(IDC_SW_LINKS, IDC_SW_RECHTS, m_laufrichtung);
    const int32_t index = m_katalog.grundrisse.FindeName(m_grundriss);
    SendDlgItemMessage(IDC_SW_GRUNDRISS, CB_SETCURSEL, static_cast<WPARAM>(index < 0 ? 0 : index), 0);
    FuelleTypen();
    ZeigeZielListe();
    s_bGeaendert = 1;
    if (!s_bSchliesst) {
        // Berechne begins by reading the controls, so the restored heights have to be in the
        // fields first or the old contents would replace them.
        Fuellen();
        Berechne();
        AbgleichTexturen(m_modell);
        s_bGeaendert = 0;
    }
}

void CTrStufWerkDlg::OnAlsStandard()
{
    if (!Holen())
        return;
    const CString pfad = GetHvDlgApp()->m_iniPfad;
    if (pfad.IsEmpty() || !m_pTreppe)
        return;
    // Splits at the last backslash: C:\Data\a.ini gives the folder C:\Data and the file a.ini. A
    // path without one is passed whole, with no folder.
    const int schnitt = pfad.ReverseFind('\\');
    HvMiniFile* datei = schnitt < 0 ? mini_open(nullptr, pfad, HVCOMMON_MINI_READ_WRITE)
                                    : mini_open(pfad.Left(schnitt), pfad.Mid(schnitt + 1), HVCOMMON_MINI_READ_WRITE);
    if (!datei)
        return;
    // The defaults come from the record, so they reflect the last calculation and not an edit
    // still waiting in a field.
    const TREPPE_KATALOG& katalog = m_pTreppe->katalog;
    mini_write_string(datei, kTitel, "Désignation", Name(katalog.szGrundrissform));
    mini_write_long(datei, kTitel, "Laufrichtung", katalog.lLaufrichtung);
    mini_write_long(datei, kTitel, "Mit Pfosten am Austritt", katalog.bPfostenAmAustritt);
    mini_write_long(datei, kTitel, "Handlauf", m_pTreppe->Gelaender2.lHandlaufTyp);
    mini_write_string(datei, kTitel, "Staebe", Name(katalog.szStabTyp));
    mini_write_string(datei, kTitel, "Pfosten", Name(katalog.szPfostenTyp));
    mini_write_string(datei, kTitel, "Bolzen", Name(katalog.szBolzenTyp));
    char** namen = nullptr;
    int32_t anzahl = 0;
    // Missing or empty names are skipped, which leaves an earlier entry for that part in the file.
    if (m_pCB && m_pCB->GetTextures(&namen, &anzahl) && namen)
        for (int32_t i = 0; i < anzahl && i < kTeile; ++i)
            if (namen[i] && *namen[i])
                mini_write_string(datei, kTitel, kTexturSchluessel[i], namen[i]);
    mini_close(&datei);
    Treppen32FreeTexture();
}

void CTrStufWerkDlg::OnService()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CTrStufWerkInfoDlg info(nullptr);
    info.DoModal();
}

void CTrStufWerkDlg::OnZiehen(NMHDR* notify, LRESULT* result)
{
    const auto* ziehen = reinterpret_cast<const NMLISTVIEW*>(notify);
    CListCtrl& liste = notify->idFrom == IDC_SW_STUFEN_TEXTUREN ? m_stufenListe : m_liste;
    // The capture brings the button release to this dialog even when it happens over the preview
    // or outside the window. An m_dragItem of 0 or more is what marks a drag in progress.
    if (ziehen->iItem >= 0 && ziehen->iItem < liste.GetItemCount()) {
        m_dragItem = ziehen->iItem;
        SetCapture();
    }
    *result = 0;
}

void CTrStufWerkDlg::OnLButtonUp(UINT flags, CPoint point)
{
    if (m_dragItem < 0) {
        CHvDialog::OnLButtonUp(flags, point);
        return;
    }
    // The point is relative to the dialog and the preview's rectangle to the screen, so the point
    // is converted before the comparison.
    POINT bildschirm{point.x, point.y};
    ::ClientToScreen(m_hWnd, &bildschirm);
    RECT vorschau{};
    ::GetWindowRect(::GetDlgItem(m_hWnd, IDC_SW_VORSCHAU), &vorschau);
    const bool innen = bildschirm.x >= vorschau.left && bildschirm.x < vorschau.right && bildschirm.y >= vorschau.top &&
                       bildschirm.y < vorschau.bottom;
    if (m_pCB && innen) {
        int32_t tabelle = 0, slot = 0, typ = 0;
        TexturQuelle(m_teil, tabelle, slot, typ);
        const CString name = m_katalog.tabellen[tabelle].Textur(slot, typ, m_dragItem);
        if (!name.IsEmpty()) {
            const int32_t antwort = SetzeTextur(*m_pCB, m_teil, name);
            // The remembered name changes only if the host accepted the texture, so a refused drop
            // leaves the dialog's state as it was.
            if (antwort >= 0) {
                TexturName(m_teil) = KgHostTexturName(name);
                // The outer caps follow the bolts: the alternative caps go with the bolts' own
                // alternative texture, the general ones with any other.
                if (m_teil == 5) {
                    const bool alternativ = name.CompareNoCase(m_katalog.kappeAlternativ) == 0;
                    SetzeTextur(*m_pCB, kKappen, alternativ ? m_katalog.kappeAlternativ : m_katalog.kappeGenerell);
                }
            }
        }
    }
    // Reached whether or not the drop hit the preview, so a missed drop ends the drag too.
    m_dragItem = -1;
    ::ReleaseCapture();
}

void CTrStufWerkDlg::OnOK()
{
    // A start level or height typed and not yet left counts as left now, as the field loses the
    // keyboard when the dialog goes: checked and applied to the stair before it is handed back.
    if (s_bGeaendert && !s_bSchliesst) {
        const HWND fokus = ::GetFocus();
        // The height goes through its own path because it is also checked against the catalogue's
        // limits, which the plain exchange does not do.
        if (fokus && fokus == ::GetDlgItem(m_hWnd, IDC_SW_HOEHE)) {
            UebernehmeHoehe();
        } else if (Holen()) {
            Berechne();
            s_bGeaendert = 0;
        }
        if (s_bGeaendert)
            return;  // refused: the dialog stays with the field
    }
    SchreibeTypNamen();
    if (!Holen())
        return;  // the exchange showed why; the dialog stays
    // EndDialog only marks the dialog as finished; the window still exists, so the combo box can
    // be read afterwards.
    EndDialog(IDOK);
    if (m_pTreppe)
        m_pTreppe->lFlags = hvdlg::MitDarstellung(m_pTreppe->lFlags, m_darstellung.GetCurSel());
}

void CTrStufWerkDlg::OnCancel()
{
    // The host may refuse to close; this is asked before anything changes, so the dialog carries
    // on unaffected.
    if (m_pCB && !m_pCB->CanClose())
        return;
    s_bSchliesst = 1;
    EndDialog(IDCANCEL);
    if (m_pCB)
        m_pCB->ExitDialog(0);
}
