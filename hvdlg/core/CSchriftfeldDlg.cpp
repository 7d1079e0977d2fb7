/*
 * Edits, stores, draws and exports a title block that is either one of the built-in layouts or a
 * macro file from the logo folder. The constructor fills the members from the settings file. After
 * that the host's data, a stored block or the dialog's controls change them. The preview and the
 * host's own drawing go through Zeichne, while Exportiere sends the same layout to a table of host
 * callbacks. m_art selects the path everywhere: a macro draws itself from the data last reported
 * to it, whereas built-in layouts are rebuilt from the members at each call. A change of date,
 * text or records must therefore reach m_projekt and the macro before anything is redrawn.
 */
#include "hvdlg/core/CSchriftfeldDlg.h"

#include <cstring>
#include <string>
#include <vector>

#include "HvCommon/HvCommon.h"
#include "HvLink/HvLink.h"
#include "hvdlg/core/CDib.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/core/CoreResources.h"
#include "hvdlg/core/SchriftfeldLayout.h"
#include "hvdlg/core/SchriftfeldPuffer.h"
#include "mfc/CDC.h"
#include "mfc/CDataExchange.h"
#include "mfc/CWinApp.h"
#include "win/WinCommonControls.h"
#include "win/WinDC.h"
#include "win/WinFile.h"
#include "win/WinFont.h"
#include "win/WinGdi.h"
#include "win/WinGdiObjects.h"
#include "win/WinLocale.h"
#include "win/WinMessage.h"
#include "win/WinMessageBox.h"
#include "win/WinPaint.h"
#include "win/WinShapes.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowTree.h"

namespace {

constexpr int32_t kIniTextGroesse = 1024;  // mini_read_string's buffer, terminating zero included
constexpr int kDatumZeichen = 10;  // the date edit's limit
constexpr int kEingebauteModelle = 5;  // the model list's built-in entries, kinds 0-4
constexpr COLORREF kRot = RGB(255, 0, 0), kGrau = RGB(187, 187, 187), kSchwarz = RGB(0, 0, 0),
                   kWeiss = RGB(255, 255, 255);
// Passed to the export table's SetLineStyle: 0 at the start and after each run of dotted rows, 3
// for the dotted rows themselves.
constexpr int32_t kLinienArtDurchgezogen = 0, kLinienArtPunktiert = 3;
constexpr int32_t kSlot3Start = 7;

// The own page's controls, in the order they move and hide together, and the right column's.
constexpr int kEigeneSeite[] = {IDC_SF_MODELL_TEXT,   IDC_SF_MODELL,        IDC_SF_DARSTELLUNG,  IDC_SF_RAHMEN,
                                IDC_SF_SCHATTIERT,    IDC_SF_BITMAPS,       IDC_SF_BEZEICHNUNGEN, IDC_SF_INNENRAHMEN,
                                IDC_SF_TRENNLINIEN,   IDC_SF_UNSICHTBAR,    IDC_SF_DATUM_GRUPPE, IDC_SF_DATUM_TEXT,
                                IDC_SF_DATUM,         IDC_SF_AKTUELLES_DATUM, IDC_SF_PROJEKTDATEN, IDC_SF_TEXT_TEXT,
                                IDC_SF_TEXT};
// These controls only move sideways when the first page joins; the own page's controls move down
// as well.
constexpr int kRechteSpalte[] = {IDC_SF_VORSCHAU, IDOK, IDCANCEL, IDC_SF_STANDARD, ID_HELP, IDC_SF_EDITOR_NEU,
                                 IDC_SF_EDITOR_BEARBEITEN};
// The switches that a macro does not take part in; Aktivieren greys them while a macro is chosen.
constexpr int kDarstellung[] = {IDC_SF_DARSTELLUNG, IDC_SF_RAHMEN, IDC_SF_SCHATTIERT, IDC_SF_BITMAPS,
                                IDC_SF_BEZEICHNUNGEN, IDC_SF_INNENRAHMEN, IDC_SF_TRENNLINIEN};

// The label texts' string ids, by the index of CSchriftfeldDlg::Bezeichnung.
constexpr UINT kBezeichnungIds[CSchriftfeldDlg::kBezeichnungen] = {
    IDS_SF_PLANER,      IDS_SF_BAUHERR,        IDS_SF_BAUTEIL,        IDS_SF_PROJEKT,
    IDS_SF_DATEINAME,   IDS_SF_DATUM,          IDS_SF_MASSSTAB,       IDS_SF_NUMMER_INTERN,
    IDS_SF_NUMMER_BESTELL, IDS_SF_KLAUSEL,     IDS_SF_PLAN_NUMMER};

// Flag-word bits of the kind-5 switches, by the index of CSchriftfeldDlg::VaverSchalter.
constexpr uint32_t kSchalterBits[CSchriftfeldDlg::kVaverSchalter] = {
    hvdlg::kSFBauherrBezeichnung, hvdlg::kSFPunkteLinks, hvdlg::kSFKlausel,    hvdlg::kSFPunkteRechts,
    hvdlg::kSFPlanerBezeichnung,  hvdlg::kSFMassstab,    hvdlg::kSFNummerIntern};

// Returns a new[] copy that the caller owns and frees with delete[]. Null stays null, so a missing
// entry remains distinguishable from an empty text.
char* KopiereText(const char* text)
{
    if (!text)
        return nullptr;
    const size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

// Frees the old text before copying the new one, so text must not point into the entry being
// replaced. A null text leaves the entry null.
void ErsetzeText(char*& entry, const char* text)
{
    delete[] entry;
    entry = KopiereText(text);
}

// Both arrays share the deduced N, so records with different entry counts do not compile. A null
// source entry clears its counterpart rather than keeping the old text.
template <size_t N>
void KopiereEintraege(char* (&into)[N], char* const (&from)[N])
{
    for (size_t i = 0; i < N; ++i)
        ErsetzeText(into[i], from[i]);
}

// Nulls each entry after freeing it, so a repeated call or a later ErsetzeText finds nothing to
// free twice.
template <size_t N>
void GibEintraegeFrei(char* (&entries)[N])
{
    for (char*& entry : entries) {
        delete[] entry;
        entry = nullptr;
    }
}

// A path whose attributes cannot be read counts as no file, and so does a folder.
bool IstDatei(const CString& path)
{
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The macro files of the logo folder, in the order the listing gives them.
std::vector<std::string> MakroDateien(const CString& folder)
{
    std::vector<std::string> names;
    HvCommonEntry* entries = nullptr;
    int32_t count = 0;
    if (HvCommon_Listdir(folder, "*.ini", HVCOMMON_ENTRY_FILE, &entries, &count) <= 0)
        return names;
    for (int32_t i = 0; i < count; ++i)
        names.emplace_back(entries[i].name);
    // The names were copied into strings above, so the listing can go before they are returned.
    HvCommon_FreeEntries(&entries);
    return names;
}

// Highlighting wins over dimming: with both set the colour is red, with neither it is black.
COLORREF Zeichenfarbe(int32_t highlight, int32_t dimmed)
{
    return highlight ? kRot : dimmed ? kGrau : kSchwarz;
}

}  // namespace

BEGIN_MESSAGE_MAP(CSchriftfeldDlg, CHvDialog)
    ON_WM_PAINT()
    ON_CBN_SELCHANGE(IDC_SF_MODELL, OnModellWechsel)
    ON_BN_CLICKED(IDC_SF_RAHMEN, OnRahmen)
    ON_BN_CLICKED(IDC_SF_SCHATTIERT, OnSchattiert)
    ON_BN_CLICKED(IDC_SF_BITMAPS, OnBitmaps)
    ON_BN_CLICKED(IDC_SF_BEZEICHNUNGEN, OnBezeichnungen)
    ON_BN_CLICKED(IDC_SF_INNENRAHMEN, OnInnenrahmen)
    ON_BN_CLICKED(IDC_SF_TRENNLINIEN, OnTrennlinien)
    ON_BN_CLICKED(IDC_SF_UNSICHTBAR, OnUnsichtbar)
    ON_BN_CLICKED(IDC_SF_AKTUELLES_DATUM, OnAktuellesDatum)
    ON_EN_KILLFOCUS(IDC_SF_DATUM, OnDatumVerlassen)
    ON_EN_KILLFOCUS(IDC_SF_TEXT, OnTextVerlassen)
    ON_BN_CLICKED(IDC_SF_PROJEKTDATEN, OnProjektdaten)
    ON_BN_CLICKED(IDC_SF_STANDARD, OnStandard)
    ON_BN_CLICKED(IDC_SF_EDITOR_NEU, OnEditorNeu)
    ON_BN_CLICKED(IDC_SF_EDITOR_BEARBEITEN, OnEditorBearbeiten)
    ON_NOTIFY(TCN_SELCHANGE, IDC_SF_TABS, OnTabWechsel)
END_MESSAGE_MAP()

CSchriftfeldDlg::CSchriftfeldDlg() : CHvDialog(IDD_SCHRIFTFELD, nullptr)
{
    // Sample texts that stand in the block until SetzeAngaben delivers the real ones.
    m_geschoss = "Aktuelles Geschoß";
    m_dateiName = "Der Dateiname";
    m_massstab = "1:50";
    // The labels must be loaded before the settings are read, because LeseIniVorgaben uses each
    // label's text as the key for its replacement.
    for (int i = 0; i < kBezeichnungen; ++i)
        m_bezeichnungTexte[i] = LoadHvDlgString(kBezeichnungIds[i]);
    m_pMakro = new CHvSFMakro;
    LeseIniVorgaben();
    // A new block starts with a built-in layout: a macro is only taken from a stored block.
    if (m_art >= hvdlg::kSchriftfeldVaverArt)
        m_art = 0;
    if (!GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, m_heute, sizeof m_heute))
        m_heute[0] = 0;
    // With the current date in force, today's date replaces whatever fixed date the settings held.
    // This must precede SetzeProjektDatum, which copies the result into the project record.
    if (m_aktuellesDatum == 1)
        m_festDatum = m_heute;
    SetzeProjektDatum();
    BerechneGroesse();
    LadeLogos();
}

CSchriftfeldDlg::~CSchriftfeldDlg() { Freigeben(); }

// Frees the copied record texts, the logos and the macro, all owned by this object. The pointers
// are nulled, so a second call finds nothing left to free.
void CSchriftfeldDlg::Freigeben()
{
    GibEintraegeFrei(m_bauherr.entries);
    GibEintraegeFrei(m_planer.entries);
    GibEintraegeFrei(m_projekt.entries);
    for (CDib*& logo : m_pLogos) {
        delete logo;
        logo = nullptr;
    }
    delete m_pMakro;
    m_pMakro = nullptr;
}

// Without a settings file the members simply keep the values they already have.
void CSchriftfeldDlg::LeseIniVorgaben()
{
    HvMiniFile* ini = OeffneSuiteIni(HVCOMMON_MINI_READ_ONLY);
    if (!ini)
        return;
    const CString section = LoadHvDlgString(IDS_SF_SECTION);
    auto zahl = [&](UINT key, int32_t& member) { mini_read_long(ini, section, LoadHvDlgString(key), &member); };
    // Changes the member only when the read returns 0, so a failed lookup keeps the default. The
    // capacity is handed over by address and is therefore set afresh for every call.
    auto text = [&](const CString& key, CString& member) {
        char value[kIniTextGroesse] = "";
        int32_t capacity = kIniTextGroesse;
        if (mini_read_string(ini, section, key, value, &capacity) != 0)
            return false;
        member = value;
        return true;
    };
    zahl(IDS_SF_KEY_MODELL, m_art);
    zahl(IDS_SF_KEY_RAHMEN, m_rahmen);
    zahl(IDS_SF_KEY_SCHATTIERT, m_schattiert);
    zahl(IDS_SF_KEY_BITMAPS, m_bitmaps);
    zahl(IDS_SF_KEY_BEZEICHNUNGEN, m_bezeichnungen);
    zahl(IDS_SF_KEY_INNENRAHMEN, m_innenrahmen);
    zahl(IDS_SF_KEY_TRENNLINIEN, m_trennlinien);
    zahl(IDS_SF_KEY_UNSICHTBAR, m_unsichtbar);
    zahl(IDS_SF_KEY_AKTUELLES_DATUM, m_aktuellesDatum);
    text(LoadHvDlgString(IDS_SF_KEY_FESTES_DATUM), m_festDatum);
    // Looking for byte 1 is enough: OnStandard writes byte 2 only into texts that also hold a line
    // feed. The stored bytes A, 2, 1, B become A, carriage return, line feed, B.
    if (text(LoadHvDlgString(IDS_SF_KEY_TEXT), m_freiText) && m_freiText.Find('\x01') >= 0) {
        // Line breaks are stored as bytes 1 (line feed) and 2 (carriage return).
        m_freiText.Replace('\x01', '\n');
        m_freiText.Replace('\x02', '\r');
    }
    // The macro name counts only for the macro kind, so m_art must have been read before this
    // point.
    CString macro;
    if (text(LoadHvDlgString(IDS_SF_KEY_MAKRO), macro) && m_art == kMakroArt)
        m_makroDatei = macro;
    text(LoadHvDlgString(IDS_SF_KEY_TITEL), m_vaverTexte[kTitel]);
    text(LoadHvDlgString(IDS_SF_KEY_NAME), m_vaverTexte[kName]);
    text(LoadHvDlgString(IDS_SF_KEY_STRASSE), m_vaverTexte[kStrasse]);
    text(LoadHvDlgString(IDS_SF_KEY_ORT), m_vaverTexte[kOrt]);
    text(LoadHvDlgString(IDS_SF_KEY_TELEFON), m_vaverTexte[kTelefon]);
    // Each label is looked up under its own text.
    for (int i = 0; i < kBezeichnungen; ++i)
        if (i != kKlauselText) {
            // The built-in label is both key and fallback: if the lookup fails, the text stays as
            // loaded. The clause is left out of this loop and read below under a key of its own.
            const CString key = m_bezeichnungTexte[i];
            text(key, m_bezeichnungTexte[i]);
        }
    text(LoadHvDlgString(IDS_SF_KEY_KLAUSEL), m_bezeichnungTexte[kKlauselText]);
    CString editor;
    // The entry is taken relative to the program folder. An entry that is present but empty yields
    // the folder itself, which IstDatei refuses when the dialog opens.
    if (text(LoadHvDlgString(IDS_SF_KEY_EDITOR), editor))
        m_editorPfad = ProgrammOrdner() + "\\" + editor;
    mini_close(&ini);
}

CString CSchriftfeldDlg::LogoOrdner() const
{
    return ProgrammOrdner() + "\\" + LoadHvDlgString(IDS_SF_LOGO_ORDNER);
}

void CSchriftfeldDlg::LadeLogos()
{
    const CString folder = LogoOrdner();
    for (int i = 0; i < kLogos; ++i) {
        // Every slot gets an object even if its file is missing; Zeichne recognises the empty ones
        // by their missing pixels. The slots must be null on entry, as in the constructor, since
        // nothing is freed here.
        m_pLogos[i] = new CDib;
        const CString path = folder + hvdlg::SchriftfeldLogoDatei(i);
        if (IstDatei(path))
            m_pLogos[i]->LiesDatei(path);
    }
}

// Loads a macro and hands it the current data. m_makroDatei changes only on success, so callers
// that must forget the old name after a failure empty it themselves. A plain "a.ini" passes the
// name check, while "..\a.ini" is refused for its backslash.
bool CSchriftfeldDlg::LadeMakro(const CString& fileName)
{
    const std::string name(fileName);
    // The name comes from stored data and settings: it must stay a file of the logo folder.
    if (name.empty() || name.find_first_of("\\/:") != std::string::npos || name == "..")
        return false;
    if (!m_pMakro->ReadFromFile(LogoOrdner() + "\\" + fileName))
        return false;
    m_makroDatei = fileName;
    MeldeMakroInfos();
    return true;
}

// Sets the block's size from m_art and must run after each change of kind. The table holds height
// before width: kind 0 is 89 high and 150 wide. An unknown kind, or a macro that cannot give its
// size, leaves both at 0.
void CSchriftfeldDlg::BerechneGroesse()
{
    static const int32_t kGroessen[6][2] = {{89, 150}, {138, 207}, {176, 207}, {295, 246}, {337, 246}, {181, 182}};
    m_hoehe = m_breite = 0;
    if (m_art >= 0 && m_art < 6) {
        m_hoehe = kGroessen[m_art][0];
        m_breite = kGroessen[m_art][1];
    } else if (m_art == kMakroArt && m_pMakro) {
        int32_t width = 0, height = 0;
        if (m_pMakro->GetSize(width, height)) {
            m_breite = width;
            m_hoehe = height;
        }
    }
}

// Entry 1 of the project record mirrors m_festDatum. Call this after every change of the date and
// after every copy of the host's project record, or the block shows an outdated date.
void CSchriftfeldDlg::SetzeProjektDatum() { ErsetzeText(m_projekt.entries[1], m_festDatum); }

// Gives the macro the records and texts as they stand now. The local strings keep the pointers in
// params valid until SetInfos has returned.
void CSchriftfeldDlg::MeldeMakroInfos()
{
    const std::string fileName(m_dateiName), storey(m_geschoss), scale(m_massstab), freeText(m_freiText);
    const SFM_ADDITIONAL_PARAMS params{fileName.c_str(), storey.c_str(), scale.c_str(), freeText.c_str(), {0, 0, 0}};
    m_pMakro->SetInfos(&m_bauherr, &m_planer, &m_projekt, &params);
}

// ---- The stored form ---------------------------------------------------------------------------

hvdlg::SchriftfeldSpeicherform CSchriftfeldDlg::Speicherform() const
{
    hvdlg::SchriftfeldSpeicherform form;
    form.art = m_art;
    form.schattiert = m_schattiert;
    form.bezeichnungen = m_bezeichnungen;
    form.bitmaps = m_bitmaps;
    form.trennlinien = m_trennlinien;
    form.rahmen = m_rahmen;
    // The flag word combines the inner frame with the kind-5 switches; Uebernehmen takes it apart
    // with the same bits.
    form.flags = m_innenrahmen ? hvdlg::kSFInnenrahmen : 0;
    for (int i = 0; i < kVaverSchalter; ++i)
        if (m_vaverSchalter[i])
            form.flags |= kSchalterBits[i];
    form.unsichtbar = m_unsichtbar;
    // With the current date in force the form is marked as having no date. Uebernehmen then leaves
    // the reading object's own date and date switch alone.
    form.mitDatum = m_aktuellesDatum != 1;
    form.datum = m_festDatum;
    form.mitText = true;
    form.freiText = m_freiText;
    // The three positions are part of the stored form: Uebernehmen reads them back in this same
    // order.
    form.vaverTexte[0] = m_vaverTexte[kNummer];
    form.vaverTexte[1] = m_vaverTexte[kPlanNummer];
    form.vaverTexte[2] = m_vaverTexte[kProjektText];
    form.mitMakro = m_art == kMakroArt;
    form.makroDatei = m_makroDatei;
    return form;
}

// Measures the same form that Speichere writes, so the two agree as long as no member changes
// between the calls. A negative size is reported as 0.
int32_t CSchriftfeldDlg::SpeicherGroesse() const
{
    const int64_t size = hvdlg::SchriftfeldPufferGroesse(Speicherform());
    return size < 0 ? 0 : static_cast<int32_t>(size);
}

int32_t CSchriftfeldDlg::Speichere(void* buffer, int32_t size) const
{
    // Refused before the cast below, which would turn -1 into the largest size_t and so into a
    // practically unlimited buffer.
    if (size < 0)
        return 0;
    return hvdlg::SchreibeSchriftfeldPuffer(Speicherform(), static_cast<uint8_t*>(buffer), static_cast<size_t>(size))
               ? 1
               : 0;
}

// Reads into a local form first, so a buffer that cannot be read returns 0 and leaves the object
// untouched. The error text is not passed on.
int32_t CSchriftfeldDlg::Einlesen(const void* buffer, int32_t size)
{
    hvdlg::SchriftfeldSpeicherform form;
    std::string error;
    if (size < 0 || !hvdlg::LiesSchriftfeldPuffer(static_cast<const uint8_t*>(buffer), static_cast<size_t>(size), form,
                                                  error))
        return 0;
    Uebernehmen(form);
    return 1;
}

// Takes over a form read from a buffer. Date and texts come before the macro because LadeMakro
// reports them to the macro at once; the size comes last because a failed macro changes the kind.
void CSchriftfeldDlg::Uebernehmen(const hvdlg::SchriftfeldSpeicherform& form)
{
    if (form.mitDatum) {
        m_festDatum = form.datum.c_str();
        // A stored date is a fixed one, so the current-date switch goes off with it.
        m_aktuellesDatum = 0;
        SetzeProjektDatum();
    }
    if (form.mitText) {
        if (form.art == hvdlg::kSchriftfeldVaverArt) {
            m_vaverTexte[kNummer] = form.vaverTexte[0].c_str();
            m_vaverTexte[kPlanNummer] = form.vaverTexte[1].c_str();
            m_vaverTexte[kProjektText] = form.vaverTexte[2].c_str();
        } else {
            m_freiText = form.freiText.c_str();
        }
    }
    m_art = form.art;
    if (form.mitMakro) {
        const CString name = form.makroDatei.c_str();
        m_makroDatei = name;
        if (!LadeMakro(name)) {
            // Without its macro the block falls back to kind 0, and the name is dropped so that it
            // cannot be stored again.
            m_makroDatei.Empty();
            m_art = 0;
            AfxMessageBox(LoadHvDlgString(IDS_SF_GESPEICHERT_MAKRO_FEHLER), MB_OK);
        }
    }
    m_schattiert = form.schattiert;
    m_bezeichnungen = form.bezeichnungen;
    m_bitmaps = form.bitmaps;
    m_trennlinien = form.trennlinien;
    m_rahmen = form.rahmen;
    m_unsichtbar = form.unsichtbar;
    m_innenrahmen = (form.flags & hvdlg::kSFInnenrahmen) ? 1 : 0;
    // The kind-5 switches came with the last version; earlier blocks keep the ones in force.
    if (form.version >= 2)
        for (int i = 0; i < kVaverSchalter; ++i)
            m_vaverSchalter[i] = (form.flags & kSchalterBits[i]) ? 1 : 0;
    BerechneGroesse();
}

// ---- The host's data ---------------------------------------------------------------------------

void CSchriftfeldDlg::SetzeAngaben(const RB_Personendaten_TYP* client, const RB_Personendaten_TYP* planner,
                                   const RB_Projektdaten_TYP* project, const char* fileName, const char* storey,
                                   const char* scale)
{
    // The records are copied first because SetInfos below passes the object's copies, not the
    // host's pointers. A null record or text keeps the present value.
    KopiereDatensaetze(client, planner, project);
    if (fileName)
        m_dateiName = fileName;
    if (storey)
        m_geschoss = storey;
    if (scale)
        m_massstab = scale;
    if (m_pMakro) {
        const std::string freeText(m_freiText);
        const SFM_ADDITIONAL_PARAMS params{fileName, storey, scale, freeText.c_str(), {0, 0, 0}};
        m_pMakro->SetInfos(&m_bauherr, &m_planer, &m_projekt, &params);
    }
}

void CSchriftfeldDlg::KopiereDatensaetze(const RB_Personendaten_TYP* client, const RB_Personendaten_TYP* planner,
                                         const RB_Projektdaten_TYP* project)
{
    // The texts stay the host's: the object keeps copies.
    if (project) {
        KopiereEintraege(m_projekt.entries, project->entries);
        m_projekt.value40 = project->value40;
        m_projekt.value44 = project->value44;
        m_projekt.value1780 = project->value1780;
        // The copy has just overwritten entry 1 with the host's date; the block's own date goes
        // back in.
        SetzeProjektDatum();
    }
    if (client)
        KopiereEintraege(m_bauherr.entries, client->entries);
    if (planner)
        KopiereEintraege(m_planer.entries, planner->entries);
}

void CSchriftfeldDlg::SetzeBlattgroesse(double first, double second)
{
    // OnEditorNeu and OnEditorBearbeiten hand the two rounded values to the external editor in
    // this order.
    m_blatt[0] = HvCommon_PRound(first, -2);
    m_blatt[1] = HvCommon_PRound(second, -2);
}

// ---- Drawing and export ------------------------------------------------------------------------

int32_t CSchriftfeldDlg::Zeichne(HDC dc, int32_t highlight, int32_t dimmed, int32_t preview)
{
    if (!dc)
        return 0;
    // A macro draws itself and needs none of the drawing tools set up below.
    if (m_art == kMakroArt) {
        m_pMakro->Draw(dc, highlight, dimmed, preview, kTitleMacroDefaultTextHeight, kTitleMacroLineSpacing);
        return 1;
    }
    const COLORREF colour = Zeichenfarbe(highlight, dimmed);
    // The resting font of the whole drawing: it is selected whenever a text's own font is deleted,
    // so no font is deleted while the DC still uses it.
    HFONT initialFont = hvdlg::ErzeugeSchriftfeldSchrift({});
    HGDIOBJ oldFont = SelectObject(dc, initialFont);
    const COLORREF oldText = SetTextColor(dc, colour);
    const COLORREF oldBackground = SetBkColor(dc, kWeiss);
    const int oldMode = SetBkMode(dc, OPAQUE);
    HBRUSH white = CreateSolidBrush(kWeiss);
    // Rectangle fills with the selected brush, so each frame also paints its inside white.
    // Elements that lie within a frame must therefore come after it in the layout.
    HGDIOBJ oldBrush = SelectObject(dc, white);
    HBRUSH coloured = CreateSolidBrush(colour);
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ oldPen = SelectObject(dc, pen);

    const hvdlg::SchriftfeldLayout layout = hvdlg::BaueSchriftfeldLayout(*this, dc);
    using Art = hvdlg::SchriftfeldElement::Art;
    for (const hvdlg::SchriftfeldElement& e : layout.elemente) {
        switch (e.art) {
        case Art::Rahmen:
        case Art::Innenrahmen: Rectangle(dc, e.rect.left, e.rect.top, e.rect.right, e.rect.bottom); break;
        // FrameRect draws only the border, so this frame leaves everything inside it standing.
        case Art::Nachrahmen: FrameRect(dc, &e.rect, coloured); break;
        case Art::Linie:
            MoveToEx(dc, e.von.x, e.von.y, nullptr);
            // GDI leaves out the end point: a line from x = 0 to x = 10 sets pixels 0 to 9. The
            // export uses an end point of its own, exportBis.
            LineTo(dc, e.bis.x, e.bis.y);
            break;
        case Art::Logo: {
            CDib* logo = m_pLogos[e.logo];
            // A logo whose file was missing has no pixels and is passed over.
            if (logo && logo->Pixel()) {
                CDC target;
                target.Attach(dc);
                logo->Zeichne(&target, e.rect.left, e.rect.top, e.rect.right - e.rect.left, e.rect.bottom - e.rect.top);
                // Without this the CDC's destructor would delete the caller's DC.
                target.Detach();
            }
            break;
        }
        case Art::Text:
        case Art::Punkte: {
            HFONT font = hvdlg::ErzeugeSchriftfeldSchrift(e.schrift);
            SelectObject(dc, font);
            // DrawTextA takes a writable rectangle while the layout element is const, hence the
            // copy.
            RECT cell = e.rect;
            DrawTextA(dc, e.text.c_str(), static_cast<int>(e.text.size()), &cell, e.format);
            SelectObject(dc, initialFont);
            DeleteObject(font);
            break;
        }
        }
    }
    // On the screen the shadow strips always come last; the export places them at
    // layout.schattenExport instead.
    if (m_schattiert)
        for (const RECT& strip : layout.schatten)
            FillRect(dc, &strip, coloured);

    // The DC gets its former objects back before ours are deleted, since GDI objects must not be
    // deleted while selected. The coloured brush was never selected and needs no exchange.
    SelectObject(dc, oldFont);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBackground);
    SetBkMode(dc, oldMode);
    DeleteObject(initialFont);
    DeleteObject(pen);
    DeleteObject(white);
    DeleteObject(coloured);
    return 1;
}

// Sends the block to the host as a series of callbacks; a missing context or table gives 0 and no
// call. Colour, slots and line style are set before the kinds part ways, so a macro starts from
// the same state as a built-in layout.
int32_t CSchriftfeldDlg::Exportiere(void* hostContext, const tSFExportCallBacks* table)
{
    if (!hostContext || !table)
        return 0;
    // Nothing is drawn into this memory DC; it serves the layout and the macro as a device to
    // measure with.
    HDC measuring = CreateCompatibleDC(nullptr);
    HFONT initialFont = hvdlg::ErzeugeSchriftfeldSchrift({});
    HGDIOBJ oldFont = SelectObject(measuring, initialFont);
    table->SetColor(hostContext, kSchwarz);
    table->Slot3(hostContext, kSlot3Start);
    table->Slot2(hostContext, 0);
    table->SetLineStyle(hostContext, kLinienArtDurchgezogen);
    if (m_art == kMakroArt) {
        m_pMakro->Export(measuring, hostContext, table);
    } else {
        const hvdlg::SchriftfeldLayout layout = hvdlg::BaueSchriftfeldLayout(*this, measuring);
        const std::string face(LoadHvDlgString(IDS_STARTUP_FONT));
        const CString folder = LogoOrdner();
        auto rectangle = [&](const RECT& r, int32_t filled) {
            table->Rectangle(hostContext, POINT{r.left, r.top}, POINT{r.right, r.bottom}, filled);
        };
        auto shadow = [&] {
            if (m_schattiert)
                for (const RECT& strip : layout.schatten)
                    rectangle(strip, 1);
        };
        using Art = hvdlg::SchriftfeldElement::Art;
        for (size_t i = 0; i < layout.elemente.size(); ++i) {
            // The shadow goes out just before the element with this index. With 10 elements, index
            // 4 puts it between the fourth and the fifth, while index 10 never matches here and is
            // dealt with after the loop.
            if (i == layout.schattenExport)
                shadow();
            const hvdlg::SchriftfeldElement& e = layout.elemente[i];
            switch (e.art) {
            case Art::Rahmen:
                table->SetColor(hostContext, kWeiss);
                rectangle(e.rect, 1);
                table->Slot2(hostContext, 0);
                rectangle(e.rect, 0);
                break;
            case Art::Innenrahmen: rectangle(e.rect, 0); break;
            // This frame belongs to the screen drawing alone; the host gets no call for it.
            case Art::Nachrahmen: break;
            case Art::Linie: table->Line(hostContext, e.von, e.exportBis); break;
            case Art::Logo: {
                const CString path = folder + hvdlg::SchriftfeldLogoDatei(e.logo);
                // The host is given the file's path rather than the loaded bitmap, so the file
                // must exist at the moment of the export.
                if (IstDatei(path))
                    table->Picture(hostContext, path, 0, POINT{e.rect.left, e.rect.top},
                                   POINT{e.rect.right, e.rect.bottom});
                break;
            }
            case Art::Text: {
                const tSFExportText text{e.exportX,         e.exportY,    e.exportHoehe, e.exportBreite, 0,
                                         face.c_str(),      e.exportAusrichtung, e.text.c_str(), e.exportFlags};
                table->Text(hostContext, &text);
                break;
            }
            case Art::Punkte:
                // Zeichne draws these rows as text, but the export makes each one a dotted line.
                // For three rows in succession the dotted style is set three times and the solid
                // one once, after the third.
                table->SetLineStyle(hostContext, kLinienArtPunktiert);
                table->Line(hostContext, e.von, e.bis);
                // Solid again once the dotted rows are done.
                if (i + 1 == layout.elemente.size() || layout.elemente[i + 1].art != Art::Punkte)
                    table->SetLineStyle(hostContext, kLinienArtDurchgezogen);
                break;
            }
        }
        // Covers an index at or past the end, including an empty layout, so the shadow is sent
        // exactly once in every case.
        if (layout.schattenExport >= layout.elemente.size())
            shadow();
    }
    SelectObject(measuring, oldFont);
    DeleteObject(initialFont);
    DeleteDC(measuring);
    return 1;
}

// ---- The dialog ------------------------------------------------------------------------------

INT_PTR CSchriftfeldDlg::Dialog(SchriftfeldEditCallback editCallback, int32_t connection)
{
    m_pEditCallback = editCallback;
    // The object can be shown repeatedly; the handle of an earlier run must not pass for the new
    // window.
    m_hWnd = nullptr;
    m_verbindung = connection;
    // The tab control's class, registered on first use as the class library does for its dialogs.
    InitCommonControls();
    const INT_PTR result = DoModal();
    // The controls' wrappers outlive the window: the next run attaches them anew.
    if (m_modelle.m_hWnd)
        m_modelle.Detach();
    if (m_tabs.m_hWnd)
        m_tabs.Detach();
    return result;
}

BOOL CSchriftfeldDlg::OnInitDialog()
{
    // This call must come first: it leads to DoDataExchange, which attaches m_modelle and m_tabs,
    // and both are used below.
    CHvDialog::OnInitDialog();
    // Each run has a new window at its original size, so the first joined page has to make room
    // again.
    m_vergroessert = false;
    // What OnCancel restores. A new editable member needs a place here, in OnCancel and, if it has
    // a control, in DoDataExchange.
    m_sicherung = Sicherung{m_art,         m_schattiert, m_bezeichnungen, m_bitmaps,    m_trennlinien,
                            m_rahmen,      m_innenrahmen, m_unsichtbar,   m_aktuellesDatum, m_festDatum,
                            m_freiText,    m_makroDatei, {}};
    for (int i = 0; i < kVaverTexte; ++i)
        m_sicherung.vaverTexte[i] = m_vaverTexte[i];

    FuelleModellListe();
    int entry = m_art;
    if (m_art == kMakroArt) {
        // Entry 0 is selected if the macro's file is no longer listed; the kind itself stays as it
        // is.
        entry = 0;
        const std::vector<std::string> files = MakroDateien(LogoOrdner());
        for (size_t i = 0; i < files.size(); ++i)
            if (m_makroDatei.CompareNoCase(files[i].c_str()) == 0) {
                // Macros follow the five built-in entries in listing order, so the third file (i =
                // 2) is entry 7.
                entry = kEingebauteModelle + static_cast<int>(i);
                break;
            }
        // The folder is listed here a second time, after the list was filled; a file added in
        // between could give a position the list does not have.
        if (entry >= m_modelle.GetCount())
            entry = 0;
    }
    m_modelle.SetCurSel(entry);
    // SetCurSel sends no selection message, so the entry in force is noted by hand.
    // OnModellWechsel compares against it.
    m_modellInKraft = entry;

    Aktivieren();
    ZeichneVorschau();
    m_tabs.InsertItem(0, LoadHvDlgString(IDS_GENERALITES));
    // Tab 0 is the dialog's own page; the joined pages follow from tab 1.
    m_eigeneTabs = 1;
    m_aktuellerTab = m_tabs.GetCurSel();
    lmConLoadDialog(IDD_SCHRIFTFELD, static_cast<CHvDialog*>(this), m_verbindung);
    ::ShowWindow(::GetDlgItem(m_hWnd, IDC_SF_PROJEKTDATEN), m_art == hvdlg::kSchriftfeldVaverArt ? SW_HIDE : SW_SHOW);
    UpdateData(FALSE);
    m_editorDa = !m_editorPfad.IsEmpty() && IstDatei(m_editorPfad) ? 1 : 0;
    for (const int id : {IDC_SF_EDITOR_NEU, IDC_SF_EDITOR_BEARBEITEN})
        ::ShowWindow(::GetDlgItem(m_hWnd, id), m_editorDa ? SW_SHOW : SW_HIDE);
    return TRUE;
}

void CSchriftfeldDlg::DoDataExchange(CDataExchange* exchange)
{
    CHvDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_SF_MODELL, m_modelle);
    DDX_Control(exchange, IDC_SF_TABS, m_tabs);
    DDX_Check(exchange, IDC_SF_SCHATTIERT, m_schattiert);
    DDX_Check(exchange, IDC_SF_BEZEICHNUNGEN, m_bezeichnungen);
    DDX_Check(exchange, IDC_SF_BITMAPS, m_bitmaps);
    DDX_Check(exchange, IDC_SF_TRENNLINIEN, m_trennlinien);
    DDX_Check(exchange, IDC_SF_RAHMEN, m_rahmen);
    DDX_Check(exchange, IDC_SF_INNENRAHMEN, m_innenrahmen);
    DDX_Check(exchange, IDC_SF_UNSICHTBAR, m_unsichtbar);
    DDX_Check(exchange, IDC_SF_AKTUELLES_DATUM, m_aktuellesDatum);
    DDX_String(exchange, IDC_SF_DATUM, m_festDatum);
    // Must directly follow the exchange of its control. A longer date makes UpdateData(TRUE)
    // return FALSE, which the handlers take as a refusal. The members exchanged before this line
    // have their new values by then, while the free text below has not been read.
    DDV_MaxChars(exchange, m_festDatum, kDatumZeichen);
    DDX_String(exchange, IDC_SF_TEXT, m_freiText);
}

void CSchriftfeldDlg::FuelleModellListe()
{
    m_modelle.ResetContent();
    // The order is binding: OnModellWechsel takes positions 0 to 4 directly as the kind, so the
    // list must not be sorted.
    for (const UINT id : {IDS_SF_STANDARD, IDS_SF_TYP1, IDS_SF_TYP2, IDS_SF_TYP3, IDS_SF_TYP4})
        m_modelle.AddString(LoadHvDlgString(id));
    const CString folder = LogoOrdner();
    for (const std::string& file : MakroDateien(folder)) {
        std::string name;
        // Every macro file keeps its place in the list, so that positions match the files.
        if (!m_pMakro->GetNameFromFile(folder + "\\" + file.c_str(), name))
            name = file;
        m_modelle.AddString(name.c_str());
    }
}

std::string CSchriftfeldDlg::MakroListeDatei(int position) const
{
    // Position 0 is the first macro, with the built-in entries already subtracted. The folder is
    // listed anew, so a file that has gone since then can give an empty name, which the caller
    // treats as a failure.
    const std::vector<std::string> files = MakroDateien(LogoOrdner());
    return position >= 0 && static_cast<size_t>(position) < files.size() ? files[static_cast<size_t>(position)]
                                                                          : std::string();
}

// Enables the controls that matter to the present kind. A macro is asked which parameters it uses,
// so it must be loaded before this runs.
void CSchriftfeldDlg::Aktivieren()
{
    const bool makro = m_art == kMakroArt;
    for (const int id : kDarstellung)
        ::EnableWindow(::GetDlgItem(m_hWnd, id), makro ? FALSE : TRUE);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_SF_EDITOR_BEARBEITEN), makro ? TRUE : FALSE);
    // Built-in kinds always have a date; a macro only if it uses $ProjDatum.
    const bool datum = !makro || m_pMakro->IsParamDefined("$ProjDatum");
    for (const int id : {IDC_SF_DATUM_TEXT, IDC_SF_DATUM, IDC_SF_AKTUELLES_DATUM})
        ::EnableWindow(::GetDlgItem(m_hWnd, id), datum ? TRUE : FALSE);
    // Among the built-in kinds only 2 and 4 offer the free text; a macro does so if it uses
    // $FreiText.
    const bool text = m_art == 2 || m_art == 4 || (makro && m_pMakro->IsParamDefined("$FreiText"));
    for (const int id : {IDC_SF_TEXT_TEXT, IDC_SF_TEXT})
        ::EnableWindow(::GetDlgItem(m_hWnd, id), text ? TRUE : FALSE);
}

// Draws straight into the preview control's window, outside its own painting, so it must be
// repeated after each change and whenever the dialog is repainted.
void CSchriftfeldDlg::ZeichneVorschau()
{
    BerechneGroesse();
    HWND frame = ::GetDlgItem(m_hWnd, IDC_SF_VORSCHAU);
    if (!frame)
        return;
    HDC dc = ::GetDC(frame);
    if (!dc)
        return;
    RECT area;
    ::GetClientRect(frame, &area);
    // Leaves the control's border standing: a client area of 200 by 100 is cleared from (2, 2) to
    // (198, 98).
    area = RECT{area.left + 2, area.top + 2, area.right - 2, area.bottom - 2};
    HBRUSH background = CreateSolidBrush(GetBkColor(dc));
    FillRect(dc, &area, background);
    DeleteObject(background);
    // Clipped to the frame's inside, one logical unit per pixel.
    HRGN clip = CreateRectRgn(area.left, area.top, area.right, area.bottom);
    // The DC takes a copy of the region, so the original can be deleted at once. Clip regions are
    // in device units and are not shifted by the origin set below.
    SelectClipRgn(dc, clip);
    DeleteObject(clip);
    POINT origin;
    // Moves the block's zero point one pixel inside the cleared area; the old origin is put back
    // after the drawing.
    SetViewportOrgEx(dc, 3, 3, &origin);
    Zeichne(dc, 0, 0, m_art == kMakroArt ? 1 : 0);
    SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
    ::ReleaseDC(frame, dc);
}

void CSchriftfeldDlg::OnPaint()
{
    // Nothing is drawn between BeginPaint and EndPaint, but the pair marks the window as painted.
    // Without it Windows would keep sending WM_PAINT.
    PAINTSTRUCT paint;
    ::BeginPaint(m_hWnd, &paint);
    ::EndPaint(m_hWnd, &paint);
    // The frame paints itself first, so that the block is not drawn over.
    ::UpdateWindow(::GetDlgItem(m_hWnd, IDC_SF_VORSCHAU));
    ZeichneVorschau();
}

void CSchriftfeldDlg::OnModellWechsel()
{
    const int entry = m_modelle.GetCurSel();
    if (entry < 0 || entry == m_modellInKraft)
        return;
    // Fetches what was typed into date and text first, since LadeMakro reports both to the new
    // macro.
    if (!UpdateData(TRUE))
        return;
    // Entry 3 is kind 3; entry 7 is a macro, namely file 2 of the listing.
    m_art = entry < kEingebauteModelle ? entry : kMakroArt;
    if (m_art == kMakroArt) {
        const std::string file = MakroListeDatei(entry - kEingebauteModelle);
        if (file.empty() || !LadeMakro(file.c_str())) {
            AfxMessageBox(LoadHvDlgString(IDS_SF_MAKRO_FEHLER), MB_OK);
            m_makroDatei.Empty();
        }
        if (m_makroDatei.IsEmpty()) {
            // A macro that cannot be loaded sends both the kind and the list back to the first
            // built-in layout.
            m_art = 0;
            m_modelle.SetCurSel(0);
        }
    }
    // Read back from the list because the failure case above may have moved the selection.
    m_modellInKraft = m_modelle.GetCurSel();
    BerechneGroesse();
    ZeichneVorschau();
    Aktivieren();
    ::ShowWindow(::GetDlgItem(m_hWnd, IDC_SF_PROJEKTDATEN), SW_SHOW);
}

// Flips the member without reading the check box. This relies on the two having agreed since the
// last UpdateData and on the box changing by itself at each click.
void CSchriftfeldDlg::UmschaltenMitglied(int32_t& member)
{
    member = member ? 0 : 1;
    ZeichneVorschau();
}

void CSchriftfeldDlg::OnRahmen() { UmschaltenMitglied(m_rahmen); }
void CSchriftfeldDlg::OnSchattiert() { UmschaltenMitglied(m_schattiert); }
void CSchriftfeldDlg::OnBitmaps() { UmschaltenMitglied(m_bitmaps); }
void CSchriftfeldDlg::OnBezeichnungen() { UmschaltenMitglied(m_bezeichnungen); }
void CSchriftfeldDlg::OnInnenrahmen() { UmschaltenMitglied(m_innenrahmen); }
void CSchriftfeldDlg::OnTrennlinien() { UmschaltenMitglied(m_trennlinien); }
void CSchriftfeldDlg::OnUnsichtbar() { UmschaltenMitglied(m_unsichtbar); }

// Ticking the box replaces the date with today's; clearing it keeps the date shown as a fixed one.
// The project record is updated before DatenGeaendert, which passes that record to a macro.
void CSchriftfeldDlg::OnAktuellesDatum()
{
    if (!UpdateData(TRUE))
        return;
    if (m_aktuellesDatum)
        m_festDatum = m_heute;
    UpdateData(FALSE);
    SetzeProjektDatum();
    DatenGeaendert();
}

void CSchriftfeldDlg::OnDatumVerlassen()
{
    if (!UpdateData(TRUE))
        return;
    SetzeProjektDatum();
    DatenGeaendert();
    // A date other than today's ends the current-date mode, but typing today's date does not
    // switch it on. CheckDlgButton sends no click message, so the member has to be set as well.
    if (m_festDatum != m_heute) {
        CheckDlgButton(IDC_SF_AKTUELLES_DATUM, BST_UNCHECKED);
        m_aktuellesDatum = 0;
    }
}

void CSchriftfeldDlg::OnTextVerlassen()
{
    if (UpdateData(TRUE))
        DatenGeaendert();
}

// A macro must be told of new data before it is drawn; built-in layouts read the members when they
// are built.
void CSchriftfeldDlg::DatenGeaendert()
{
    if (m_art == kMakroArt)
        MeldeMakroInfos();
    ZeichneVorschau();
}

void CSchriftfeldDlg::OnProjektdaten()
{
    if (!m_pEditCallback)
        return;
    // The records start zeroed. An entry the callback leaves null clears the object's copy, so the
    // callback has to fill in everything that is to stay, except for the date, which is restored
    // afterwards.
    RB_Personendaten_TYP client{}, planner{};
    RB_Projektdaten_TYP project{};
    if (!m_pEditCallback(&client, &planner, &project))
        return;
    KopiereDatensaetze(&client, &planner, &project);
    DatenGeaendert();
}

// Writes the present choices as the defaults for new blocks. The address texts, the labels and the
// editor's name are only read by LeseIniVorgaben and are not written here.
void CSchriftfeldDlg::OnStandard()
{
    // Values that did not pass their checks are not written, but the host is told all the same:
    // it stores its own part of the defaults.
    if (!UpdateData(TRUE)) {
        lmConDlgAsStandard(static_cast<CHvDialog*>(this));
        return;
    }
    HvMiniFile* ini = OeffneSuiteIni(HVCOMMON_MINI_READ_WRITE);
    if (!ini)
        return;
    const CString section = LoadHvDlgString(IDS_SF_SECTION);
    int32_t failures = 0;
    // Each failed write adds one and the remaining values are still written; a single failure is
    // enough to withhold the announcement at the end.
    auto zahl = [&](UINT key, int32_t value) {
        failures += mini_write_long(ini, section, LoadHvDlgString(key), value) != 0;
    };
    auto text = [&](UINT key, const CString& value) {
        failures += mini_write_string(ini, section, LoadHvDlgString(key), value) != 0;
    };
    zahl(IDS_SF_KEY_MODELL, m_art);
    zahl(IDS_SF_KEY_RAHMEN, m_rahmen ? 1 : 0);
    zahl(IDS_SF_KEY_SCHATTIERT, m_schattiert ? 1 : 0);
    zahl(IDS_SF_KEY_BITMAPS, m_bitmaps ? 1 : 0);
    zahl(IDS_SF_KEY_BEZEICHNUNGEN, m_bezeichnungen ? 1 : 0);
    zahl(IDS_SF_KEY_INNENRAHMEN, m_innenrahmen ? 1 : 0);
    zahl(IDS_SF_KEY_TRENNLINIEN, m_trennlinien ? 1 : 0);
    zahl(IDS_SF_KEY_UNSICHTBAR, m_unsichtbar ? 1 : 0);
    zahl(IDS_SF_KEY_AKTUELLES_DATUM, m_aktuellesDatum ? 1 : 0);
    text(IDS_SF_KEY_FESTES_DATUM, m_festDatum);
    // A copy, so that the text in the dialog keeps its line breaks.
    CString freeText = m_freiText;
    if (freeText.Find('\n') >= 0) {
        // A value holds one line: line feeds become bytes 1, carriage returns bytes 2.
        freeText.Replace('\n', '\x01');
        freeText.Replace('\r', '\x02');
    }
    text(IDS_SF_KEY_TEXT, freeText);
    // A built-in kind clears the entry, so no macro name from an earlier save remains.
    text(IDS_SF_KEY_MAKRO, m_art == kMakroArt ? m_makroDatei : CString());
    mini_close(&ini);
    if (failures == 0)  // defaults that could not be written are not announced
        lmConDlgAsStandard(static_cast<CHvDialog*>(this));
}

void CSchriftfeldDlg::OnEditorNeu()
{
    // The empty name stands for a new macro; OnEditorBearbeiten passes the chosen one instead.
    if (m_editorDa)
        m_pMakro->CallExternalEditor(m_editorPfad, LogoOrdner() + "\\", "", m_blatt[0], m_blatt[1]);
}

void CSchriftfeldDlg::OnEditorBearbeiten()
{
    if (m_editorDa)
        m_pMakro->CallExternalEditor(m_editorPfad, LogoOrdner() + "\\", m_makroDatei, m_blatt[0], m_blatt[1]);
}

void CSchriftfeldDlg::OnTabWechsel(NMHDR*, LRESULT* result)
{
    OnTabSelected();
    *result = 0;
}

void CSchriftfeldDlg::OnTabSelected()
{
    // The own page has no window of its own, so its controls are shown and hidden one by one. A
    // joined page is a single window: tab 2 is m_pAngehaengt[1].
    auto zeige = [&](int tab, bool show) {
        if (tab == 0) {
            for (const int id : kEigeneSeite)
                ::ShowWindow(::GetDlgItem(m_hWnd, id), show ? SW_SHOW : SW_HIDE);
        } else if (tab - 1 < m_angehaengt && m_pAngehaengt[tab - 1]) {
            HWND page = m_pAngehaengt[tab - 1]->m_hWnd;
            lmConDlgActivateWnd(static_cast<CHvDialog*>(this), page, 0, show ? 1 : 0);
            ::ShowWindow(page, show ? SW_SHOW : SW_HIDE);
        }
    };
    const int selected = m_tabs.GetCurSel();
    if (selected < 0 || selected == m_aktuellerTab)
        return;
    // The old page is hidden while m_aktuellerTab still names it.
    zeige(m_aktuellerTab, false);
    m_aktuellerTab = selected;
    zeige(m_aktuellerTab, true);
}

int32_t CSchriftfeldDlg::JoinDialog(HWND window, HICON icon, int32_t select, int32_t external)
{
    // Refuses a missing window, any further page once m_extern is set, and pages beyond the limit.
    if (!window || m_extern || m_angehaengt >= kMaxJoinedPages)
        return 0;
    if (!external && m_angehaengt == 0 && !m_vergroessert) {
        // The first page makes room once: the tab control grows around the own page, which moves
        // into its page area, and the right column moves out of its way.
        m_vergroessert = true;
        RECT outer, area;
        ::GetWindowRect(m_tabs.m_hWnd, &outer);
        area = outer;
        m_tabs.AdjustRect(FALSE, &area);
        // The offset of the page area within the tab control plus a margin of 15. If the control
        // starts at (100, 50) and its page area at (104, 74), dx is 19 and dy is 39.
        const int dx = area.left - outer.left + 15, dy = area.top - outer.top + 15;
        auto grow = [](HWND w, int x, int y) {
            RECT r;
            ::GetWindowRect(w, &r);
            ::SetWindowPos(w, nullptr, 0, 0, r.right - r.left + x, r.bottom - r.top + y,
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        };
        // GetWindowRect gives screen coordinates, but a child window is placed in its parent's
        // client coordinates, hence the conversion.
        auto move = [&](int id, int x, int y) {
            HWND control = ::GetDlgItem(m_hWnd, id);
            RECT r;
            ::GetWindowRect(control, &r);
            POINT corner{r.left, r.top};
            ::ScreenToClient(m_hWnd, &corner);
            ::SetWindowPos(control, nullptr, corner.x + x, corner.y + y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        };
        grow(m_tabs.m_hWnd, dx, dy);
        grow(m_hWnd, dx, dy);
        for (const int id : kRechteSpalte)
            move(id, dx, 0);
        // Nine less than the growth in each direction: with dx = 19 and dy = 39 a control at (20,
        // 20) moves to (30, 50).
        for (const int id : kEigeneSeite)
            move(id, dx - 9, dy - 9);
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
    }
    return JoinTabPage(m_tabs, 1, window, icon, select, external);
}

void CSchriftfeldDlg::OnOK()
{
    // The values are checked before the host's pages go back: a refused value keeps the dialog
    // open with its pages.
    if (!UpdateData(TRUE))
        return;
    CleanUpDlg(1);
    EndDialog(IDOK);
}

// Restores the state saved by OnInitDialog. EndDialog only ends the modal loop, and the controls
// are not read again afterwards, so the members can be set back after it.
void CSchriftfeldDlg::OnCancel()
{
    CleanUpDlg(0);
    EndDialog(IDCANCEL);
    const Sicherung& s = m_sicherung;
    m_art = s.art;
    m_schattiert = s.schattiert;
    m_bezeichnungen = s.bezeichnungen;
    m_bitmaps = s.bitmaps;
    m_trennlinien = s.trennlinien;
    m_rahmen = s.rahmen;
    m_innenrahmen = s.innenrahmen;
    m_unsichtbar = s.unsichtbar;
    m_festDatum = s.festDatum;
    m_freiText = s.freiText;
    m_aktuellesDatum = s.aktuellesDatum;
    for (int i = 0; i < kVaverTexte; ++i)
        m_vaverTexte[i] = s.vaverTexte[i];
    // The project record still holds the date of the cancelled run.
    SetzeProjektDatum();
    // The macro picked during the run goes too: the kind set back must find its own macro.
    if (m_makroDatei != s.makroDatei) {
        // Emptied first because LadeMakro sets the name only on success. If the dialog opened with
        // a.ini and b.ini was picked, a.ini is loaded again here; if that fails and the restored
        // kind is the macro, the block falls back to kind 0.
        m_makroDatei.Empty();
        if (!s.makroDatei.IsEmpty() && !LadeMakro(s.makroDatei) && m_art == kMakroArt)
            m_art = 0;
    }
    // Comes last because the kind may have changed just above.
    BerechneGroesse();
}
