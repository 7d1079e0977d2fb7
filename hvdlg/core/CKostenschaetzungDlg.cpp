/*
 * Estimates costs for seven cost groups as price times quantity times a coefficient and hands the
 * host a record with minimum, mean and maximum. The constructor loads defaults from the suite's
 * INI file, Einlesen can then restore a stored form, and SetzeProjektdaten brings in the project's
 * quantities. From there Zeige runs the dialog, or LiefereErgebnis works without one; both ways
 * end in FuelleErgebnis. The prices live in m_preisTabelle, while m_einheitsPreise holds the
 * column chosen by m_preisArt, so PreiseAusSpalte has to run when either of them changes.
 */
#include "hvdlg/core/CKostenschaetzungDlg.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "HvCommon/HvCommon.h"
#include "HvLink/HvLink.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/core/CLocaleText.h"
#include "hvdlg/core/KostenschaetzungResources.h"
#include "mfc/CDataExchange.h"
#include "win/ByteOrder.h"
#include "win/WinCommonControls.h"
#include "win/WinControlStyles.h"
#include "win/WinFile.h"
#include "win/WinPaint.h"
#include "win/WinProfile.h"
#include "win/WinText.h"
#include "win/WinWindowGeometry.h"

namespace {

constexpr char kKennung[10] = "KS-V01.01";  // with its zero byte: the first 10 bytes of the stored form
constexpr int kKennungLaenge = 10;
constexpr int kOffsetWorte = 10;  // 35 words follow the tag
// The fields follow one another without gaps: index at 10, price kind at 14, three price columns
// of 7 x 4 = 28 bytes at 18, 46 and 74, quantities at 102. The last reserve word ends at 146 + 4 =
// 150, which is 10 + 35 x 4.
constexpr int kOffsetIndex = 10, kOffsetPreisArt = 14, kOffsetMinimum = 18, kOffsetMittel = 46, kOffsetMaximum = 74;
constexpr int kOffsetMengen = 102, kOffsetUebernahme = 130, kOffsetOffen = 134, kOffsetNamenLaenge = 138;
constexpr int kOffsetReserve1 = 142, kOffsetReserve2 = 146;
constexpr int kZahlPuffer = 512;  // values of the settings files are read into 511 characters
constexpr int kSpaltenAbstand = 9;  // the cost sheet keeps this margin inside a joined tab page
constexpr int kRandImTab = 15;
constexpr DWORD kNamenBlock = 5120;  // section names are asked for in steps of this size
constexpr int kMaxErsteZeile = 255;

// Cost groups 100, 200, 500, 600 and 700 keep their price table in the INI file; 300 and 400 take
// theirs from the cost tables.
constexpr int kGruppenMitStandardPreis[] = {0, 1, 4, 5, 6};

CString Text(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// A malloc'ed copy, as the host frees the result's texts with free.
char* KopieText(const char* text)
{
    // Null becomes an empty copy, so a text in the result can be read and freed without a test.
    char* copy = strdup(text ? text : "");
    if (!copy)
        throw std::bad_alloc();
    return copy;
}

// The take-over flags as stored: bit 1 for group 100 up to bit 7 for group 700.
int32_t UebernahmeBits(const int* flags)
{
    // Groups 100 and 300 give 2 + 8 = 10; bit 0 stays clear. Readers undo this with (bits >> (g +
    // 1)) & 1.
    int32_t bits = 0;
    for (int g = 0; g < kKostenGruppen; ++g)
        if (flags[g])
            bits |= 1 << (g + 1);
    return bits;
}

// The folder keeps its backslash, so folder and name join by plain concatenation: "C:\a\b.ini"
// gives "C:\a\" and "b.ini". Without a backslash ReverseFind answers -1, the folder is empty and
// the name is the whole path.
void SplitAtLastBackslash(const CString& path, CString& folder, CString& name)
{
    const int slash = path.ReverseFind('\\');
    folder = path.Left(slash + 1);
    name = path.Mid(slash + 1);
}

// Leading decimal integer of a text, as the cost tables write their prices.
int32_t LeadingInteger(const std::string& part) { return static_cast<int32_t>(std::strtol(part.c_str(), nullptr, 10)); }

// The 87 controls of the cost sheet, in the order the dialog keeps them.
std::vector<int32_t> BlattSteuerelemente()
{
    // The number of ids has to match kEigeneSteuerelemente: OnInitDialog copies this list to the
    // start of m_steuerelemente and puts the four buttons right behind that count.
    std::vector<int32_t> ids{IDC_KS_BLATT_RAHMEN};
    for (int id = IDC_KS_KOPF_GRUPPE; id <= IDC_KS_GRUPPEN_NAME + 6; ++id)
        ids.push_back(id);
    auto range = [&](int first, int count) {
        for (int i = 0; i < count; ++i)
            ids.push_back(first + i);
    };
    // These six ranges give 7 + 14 + 7 + 14 + 7 + 14 = 63 ids. With the frame and the four ids of
    // the total that makes 68, so the run of heading ids above has to supply the other 19 of the
    // 87.
    range(IDC_KS_UEBERNAHME, 7);
    range(IDC_KS_MENGE, 14);
    range(IDC_KS_MAL, 7);
    range(IDC_KS_PREIS, 14);
    range(IDC_KS_GLEICH, 7);
    range(IDC_KS_KOSTEN, 14);
    for (int id : {IDC_KS_TRENNLINIE, IDC_KS_SUMME_TEXT, IDC_KS_SUMME, IDC_KS_SUMME_WAEHRUNG})
        ids.push_back(id);
    return ids;
}

}  // namespace

// The range handlers for take-over and price subtract the first id to find the group, so the ids
// have to follow the order of the groups: IDC_KS_PREIS + 2 is group 300.
BEGIN_MESSAGE_MAP(CKostenschaetzungDlg, CHvDialog)
    ON_LBN_SELCHANGE(IDC_KS_TABELLEN, OnSelchangeTabelle)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_KS_MINIMUM, IDC_KS_MAXIMUM, OnPreisArt)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_KS_UEBERNAHME, IDC_KS_UEBERNAHME + 6, OnUebernahme)
    ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_KS_PREIS, IDC_KS_PREIS + 6, OnKillfocusPreis)
    ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_KS_MENGE, IDC_KS_MENGE + 6, OnKillfocusMenge)
    ON_BN_CLICKED(IDC_KS_STANDARD, OnStandard)
    ON_NOTIFY(TCN_SELCHANGE, IDC_KS_TABS, OnSelchangeTabs)
END_MESSAGE_MAP()

CKostenschaetzungDlg::CKostenschaetzungDlg() : CHvDialog(IDD_KOSTENSCHAETZUNG, nullptr)
{
    const CString m2 = Text(IDS_KS_M2), m3 = Text(IDS_KS_M3);
    m_bgfEinheit = m2;
    m_briEinheit = m3;
    m_hnfEinheit = m2;
    // Groups 300 and 400 (indexes 2 and 3) are priced by volume, the others by area. The price
    // units are fallbacks that LeseStandard may replace; the quantity units stay as set here.
    const bool kubik[kKostenGruppen] = {false, false, true, true, false, false, false};
    for (int g = 0; g < kKostenGruppen; ++g) {
        m_mengenEinheiten[g] = kubik[g] ? m3 : m2;
        m_preisEinheiten[g] = Text(kubik[g] ? IDS_KS_EURO_M3 : IDS_KS_EURO_M2);
    }

    const CString programm = ProgrammOrdner();
    // Without a program folder the cost file's name stays empty, and OeffneKostenDatei then opens
    // nothing.
    if (!programm.IsEmpty())
        SplitAtLastBackslash(programm + "\\" + Text(IDS_KS_KOSTENDATEI), m_kostenOrdner, m_kostenDateiName);
    // Comes last, so that values from the INI file replace the fallbacks set above.
    LeseStandard();
}

// Covers an object that goes away while its cost file is still open.
CKostenschaetzungDlg::~CKostenschaetzungDlg() { SchliesseKostenDatei(); }

// Takes the defaults key by key: a key that cannot be read leaves its member as it was, and
// without a file the constructor's values stand.
void CKostenschaetzungDlg::LeseStandard()
{
    HvMiniFile* datei = OeffneSuiteIni(HVCOMMON_MINI_READ_ONLY);
    if (!datei)
        return;
    const CString section = Text(IDS_KS_SECTION);
    auto text = [&](UINT key, CString& into) {
        char buffer[kZahlPuffer] = "";
        // Passed by address, so it is set again for each read.
        int32_t capacity = kZahlPuffer;
        if (mini_read_string(datei, section, Text(key), buffer, &capacity) == 0)
            into = buffer;
    };
    auto number = [&](UINT key, auto& into) {
        int32_t value = 0;
        if (mini_read_long(datei, section, Text(key), &value) == 0)
            into = value;
    };
    for (int g = 0; g < kKostenGruppen; ++g)
        text(IDS_KS_PREISEINHEIT_100 + g, m_preisEinheiten[g]);
    text(IDS_KS_WAEHRUNG, m_waehrung);
    double koeffizient = 0;
    if (mini_read_double(datei, section, Text(IDS_KS_KOEFFIZIENT), &koeffizient) == 0)
        m_koeffizient = static_cast<float>(koeffizient);
    text(IDS_KS_TABELLE, m_tabellenName);
    number(IDS_KS_PREISART, m_preisArt);
    int32_t bits = 0;
    // Without the key the present flags stay; they are not cleared by the zero in bits.
    if (mini_read_long(datei, section, Text(IDS_KS_UEBERNAHME), &bits) == 0)
        for (int g = 0; g < kKostenGruppen; ++g)
            m_uebernahme[g] = (bits >> (g + 1)) & 1;
    // The ids run on through five groups of three columns: the first three are minimum, mean and
    // maximum of group 100, and offset 6 is the minimum of group 500. OnStandard writes in the
    // same order, so both loops have to change together.
    UINT key = IDS_KS_PREIS_100_MINI;
    for (int g : kGruppenMitStandardPreis)
        for (int spalte = 0; spalte < 3; ++spalte)
            number(key++, m_preisTabelle[g][spalte]);
    mini_close(&datei);
}

// The name counts in its stored form, Windows-1252, and not in the UTF-8 it has in memory: "Büro"
// is five bytes here but four in the buffer, plus one for the zero byte.
int32_t CKostenschaetzungDlg::Speichergroesse() const
{
    return kKopfGroesse + 1 + static_cast<int32_t>(win::Utf8ToWindows1252(static_cast<const char*>(m_tabellenName)).size());
}

// The size has to be exactly what Speichergroesse answers for the present table name, so ask for
// it after the last change. Otherwise the answer is 0 and the buffer stays untouched.
int32_t CKostenschaetzungDlg::Speichere(void* buffer, int32_t size) const
{
    if (!buffer || size != Speichergroesse())
        return 0;
    const std::string name = win::Utf8ToWindows1252(static_cast<const char*>(m_tabellenName));
    auto* bytes = static_cast<unsigned char*>(buffer);
    // Clearing the head also sets the two reserve words to zero, which Einlesen insists on.
    std::memset(bytes, 0, kKopfGroesse);
    std::memcpy(bytes, kKennung, kKennungLaenge);
    // Behind the 10-byte tag the words lie at offsets that are not multiples of 4, so they are
    // written through the byte-order helpers and not through an int pointer.
    auto word = [&](int offset, int32_t value) { win::WriteLittleEndian32(bytes + offset, static_cast<uint32_t>(value)); };
    word(kOffsetIndex, m_tabellenIndex);
    word(kOffsetPreisArt, m_preisArt);
    for (int g = 0; g < kKostenGruppen; ++g) {
        word(kOffsetMinimum + 4 * g, m_preisTabelle[g][0]);
        word(kOffsetMittel + 4 * g, m_preisTabelle[g][1]);
        word(kOffsetMaximum + 4 * g, m_preisTabelle[g][2]);
        win::WriteLittleEndianFloat(bytes + kOffsetMengen + 4 * g, m_mengen[g]);
    }
    word(kOffsetUebernahme, UebernahmeBits(m_uebernahme));
    word(kOffsetOffen, m_tabelleOffen);
    // Counts the zero byte too, so that head plus length is the size Einlesen checks: "Büro" gives
    // 5.
    word(kOffsetNamenLaenge, static_cast<int32_t>(name.size() + 1));
    std::memcpy(bytes + kKopfGroesse, name.c_str(), name.size() + 1);
    return 1;
}

// Reads back what Speichere wrote. The unit prices are not in the buffer and are derived again
// from the price columns; the costs are left for a later Berechne.
int32_t CKostenschaetzungDlg::Einlesen(const void* buffer, int32_t size)
{
    // Everything is checked before anything is taken, so a refused buffer changes nothing.
    if (!buffer || size < kKopfGroesse)
        return 0;
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    if (std::memcmp(bytes, kKennung, kKennungLaenge) != 0)
        return 0;
    auto word = [&](int offset) { return static_cast<int32_t>(win::ReadLittleEndian32(bytes + offset)); };
    const int32_t namenLaenge = word(kOffsetNamenLaenge);
    if (namenLaenge < 0 || word(kOffsetReserve1) != 0 || word(kOffsetReserve2) != 0)
        return 0;
    // Added in 64 bits, as a stored length near INT32_MAX plus the head would overflow 32 bits.
    // Equality also guarantees that the name field lies wholly inside the buffer.
    if (static_cast<int64_t>(size) != static_cast<int64_t>(kKopfGroesse) + namenLaenge)
        return 0;
    const char* name = reinterpret_cast<const char*>(bytes + kKopfGroesse);
    // strnlen stops at the first zero byte or at the end of the field, so a name stored without
    // its zero byte is not read past the buffer. A length of 0 gives an empty name.
    const CString tabelle = win::Windows1252ToUtf8(std::string_view(name, strnlen(name, namenLaenge))).c_str();

    m_tabelleOffen = word(kOffsetOffen);
    m_tabellenIndex = word(kOffsetIndex);
    m_preisArt = word(kOffsetPreisArt);
    for (int g = 0; g < kKostenGruppen; ++g) {
        m_preisTabelle[g][0] = word(kOffsetMinimum + 4 * g);
        m_preisTabelle[g][1] = word(kOffsetMittel + 4 * g);
        m_preisTabelle[g][2] = word(kOffsetMaximum + 4 * g);
    }
    // Needs the price kind and the price columns, so it comes after both are set.
    PreiseAusSpalte();
    const int32_t bits = word(kOffsetUebernahme);
    for (int g = 0; g < kKostenGruppen; ++g) {
        m_mengen[g] = win::ReadLittleEndianFloat(bytes + kOffsetMengen + 4 * g);
        m_uebernahme[g] = (bits >> (g + 1)) & 1;
    }
    m_tabellenName = tabelle;
    // A name takes precedence over the index: at -1 OnInitDialog looks the table up by name, which
    // still finds it when the sections of the cost file have changed places.
    if (!m_tabellenName.IsEmpty())
        m_tabellenIndex = -1;
    return 1;
}

// A project quantity enters the calculation here only if its group's take-over flag is set, so
// defaults or a stored form have to be loaded before this call.
int32_t CKostenschaetzungDlg::SetzeProjektdaten(const tKostenProjekt* projekt)
{
    if (!projekt)
        return 0;
    if (projekt->projektName)
        m_projektName = projekt->projektName;
    // These three are texts for the heading fields; the costs do not depend on them.
    m_hnfWert = hvdlg::FormatCLocale("%.1f", projekt->hauptNutzflaeche).c_str();
    m_bgfWert = hvdlg::FormatCLocale("%.1f", projekt->bruttoGrundflaeche).c_str();
    m_briWert = hvdlg::FormatCLocale("%.1f", projekt->bruttoRauminhalt).c_str();
    for (int g = 0; g < kKostenGruppen; ++g) {
        const float menge = projekt->projektMengen[g];
        // The negated comparison also skips NaN, along with zero, negative and tiny quantities.
        if (!(menge >= 1e-6f))
            continue;
        m_projektMengeDa[g] = 1;
        m_projektMengen[g] = menge;
        // Without the flag the group keeps its own quantity, but the project's is remembered for a
        // later click on the check box.
        if (m_uebernahme[g])
            m_mengen[g] = menge;
    }
    return 1;
}

void CKostenschaetzungDlg::PreiseAusSpalte()
{
    // The price kind is -1 when no radio button is set, and a stored form may hold another number.
    // Column 3, which LesePreise can fill, is not a price kind.
    if (m_preisArt < 0 || m_preisArt > 2)
        return;
    for (int g = 0; g < kKostenGruppen; ++g)
        m_einheitsPreise[g] = m_preisTabelle[g][m_preisArt];
}

// Multiplies in double and rounds per group: price 250, quantity 100 and coefficient 1 give 25000.
// The total adds the rounded costs, so it agrees with the figures shown beside the groups.
void CKostenschaetzungDlg::Berechne()
{
    float summe = 0;
    for (int g = 0; g < kKostenGruppen; ++g) {
        m_kosten[g] = static_cast<float>(
            HvCommon_PRound(static_cast<double>(m_einheitsPreise[g]) * m_mengen[g] * m_koeffizient, -1));
        summe += m_kosten[g];
    }
    m_gesamtKosten = static_cast<float>(HvCommon_PRound(summe, -1));
}

// Takes the prices of groups 300 and 400 from the table's section; the other five groups keep
// theirs. The cost file has to be open. A group whose key is missing keeps its prices as well.
void CKostenschaetzungDlg::LesePreise(const char* tabelle)
{
    const UINT keys[2] = {IDS_KS_GRUPPE_300, IDS_KS_GRUPPE_400};
    const int gruppen[2] = {2, 3};
    for (int i = 0; i < 2; ++i) {
        char buffer[kZahlPuffer] = "";
        int32_t capacity = kZahlPuffer;
        if (mini_read_string(m_kostenDatei, tabelle, Text(keys[i]), buffer, &capacity) != 0)
            continue;
        // Minimum, mean, maximum and a fourth value; a part that is missing leaves its price.
        const std::string werte = buffer;
        // "120,150,190" is cut at positions 3 and 7 into 120 and 150. The last part starts at 8,
        // where no comma is found: npos - 8 is a huge count, so substr takes the rest, 190, and
        // the loop ends with column 3 unchanged.
        size_t start = 0;
        for (int spalte = 0; spalte < 4 && start <= werte.size(); ++spalte) {
            const size_t komma = werte.find(',', start);
            // An empty part counts as 0: "120,,190" sets the mean to 0. After a trailing comma
            // start equals the size, which substr still accepts and answers with an empty text.
            m_preisTabelle[gruppen[i]][spalte] = LeadingInteger(werte.substr(start, komma - start));
            if (komma == std::string::npos)
                break;
            start = komma + 1;
        }
    }
}

// Joins the values of numbered keys, the text of IDS_KS_TEXTE followed by 1, 2, 3 and so on. The
// first number that is missing ends the description, so a gap hides the lines behind it.
void CKostenschaetzungDlg::LeseBeschreibung(const char* tabelle)
{
    m_beschreibung.Empty();
    const CString texte = Text(IDS_KS_TEXTE);
    for (int n = 1;; ++n) {
        char buffer[kZahlPuffer] = "";
        int32_t capacity = kZahlPuffer;
        CString key;
        key.Format("%s%d", static_cast<const char*>(texte), n);
        if (mini_read_string(m_kostenDatei, tabelle, key, buffer, &capacity) != 0)
            break;
        m_beschreibung += buffer;
        // This pair breaks lines in an edit field, and FuelleErgebnis searches for the same pair.
        m_beschreibung += "\r\n";
    }
}

// The folder already ends in its backslash.
CString CKostenschaetzungDlg::KostenDateiPfad() const { return m_kostenOrdner + m_kostenDateiName; }

// Closes a file that is still open first, so its handle is not lost. Callers test m_kostenDatei
// afterwards.
void CKostenschaetzungDlg::OeffneKostenDatei()
{
    SchliesseKostenDatei();
    if (!m_kostenDateiName.IsEmpty())
        m_kostenDatei = mini_open(m_kostenOrdner, m_kostenDateiName, 6);
}

// Also runs before anything has been opened, as OeffneKostenDatei starts with it, so mini_close
// has to accept an empty handle.
void CKostenschaetzungDlg::SchliesseKostenDatei() { mini_close(&m_kostenDatei); }

// The way without a dialog. The cost file is read only while m_tabelleOffen is 1; otherwise, or if
// the file does not open, the prices already held are used and the answer is still 1. The record
// then belongs to the host, and VernichteErgebnis frees it.
int32_t CKostenschaetzungDlg::LiefereErgebnis(const tKostenProjekt* projekt, tKostenErgebnis** ergebnis)
{
    if (!projekt || !ergebnis)
        return 0;
    SetzeProjektdaten(projekt);
    // Zeroed, and handed to the host before it is filled: if copying a text throws later, the host
    // already holds the record, and the texts not yet set are null, which free accepts.
    auto* record = static_cast<tKostenErgebnis*>(std::calloc(1, sizeof(tKostenErgebnis)));
    if (!record)
        throw std::bad_alloc();
    *ergebnis = record;
    if (m_tabelleOffen == 1) {
        OeffneKostenDatei();
        if (m_kostenDatei) {
            char probe[kZahlPuffer] = "";
            int32_t capacity = kZahlPuffer;
            // The key of group 300 is the test for whether the table exists; its value is read
            // again by LesePreise.
            if (mini_read_string(m_kostenDatei, m_tabellenName, Text(IDS_KS_GRUPPE_300), probe, &capacity) != 0) {
                // No such table: the first section of the file stands in, its header "[name]".
                win::UniqueFile datei(win::OpenStdioFile(KostenDateiPfad(), "rb"));
                char zeile[kMaxErsteZeile + 1] = "";
                if (datei && HvCommon_GetString(datei.get(), sizeof zeile, zeile) == 0) {
                    CString kopf = win::Windows1252ToUtf8(zeile).c_str();
                    // The line end has to go first, so that the last character is the closing
                    // bracket. Then "[Haus]" becomes " Haus " and, trimmed, "Haus". At least two
                    // characters are needed for the two brackets.
                    kopf.TrimRight();
                    if (kopf.GetLength() >= 2) {
                        kopf.SetAt(0, ' ');
                        kopf.SetAt(kopf.GetLength() - 1, ' ');
                        kopf.TrimLeft();
                        kopf.TrimRight();
                        m_tabellenName = kopf;
                    }
                }
            }
            // PreiseAusSpalte is not needed here, as FuelleErgebnis works from the price columns
            // directly.
            LesePreise(m_tabellenName);
            LeseBeschreibung(m_tabellenName);
            SchliesseKostenDatei();
        }
    }
    FuelleErgebnis(record);
    return 1;
}

// Works out the three price columns whatever price kind is chosen, so m_einheitsPreise and
// m_kosten play no part. The record has to arrive zeroed, as its old texts are not freed.
void CKostenschaetzungDlg::FuelleErgebnis(tKostenErgebnis* ergebnis) const
{
    float summen[3] = {0, 0, 0};
    for (int g = 0; g < kKostenGruppen; ++g) {
        tKostenGruppe& gruppe = ergebnis->gruppen[g];
        gruppe.menge = m_mengen[g];
        gruppe.mengenEinheit = KopieText(m_mengenEinheiten[g]);
        // The order of these pointers has to match columns 0, 1 and 2 of m_preisTabelle.
        float* preise[3] = {&gruppe.minPreis, &gruppe.mittelPreis, &gruppe.maxPreis};
        float* kosten[3] = {&gruppe.minKosten, &gruppe.mittelKosten, &gruppe.maxKosten};
        for (int spalte = 0; spalte < 3; ++spalte) {
            *preise[spalte] = static_cast<float>(m_preisTabelle[g][spalte]);
            *kosten[spalte] = static_cast<float>(HvCommon_PRound(
                static_cast<double>(m_preisTabelle[g][spalte]) * m_mengen[g] * m_koeffizient, -1));
            summen[spalte] += *kosten[spalte];
        }
        gruppe.preisEinheit = KopieText(m_preisEinheiten[g]);
        gruppe.waehrung = KopieText(m_waehrung);
    }
    ergebnis->waehrung = KopieText(m_waehrung);
    ergebnis->summeMin = static_cast<float>(HvCommon_PRound(summen[0], -1));
    ergebnis->summeMittel = static_cast<float>(HvCommon_PRound(summen[1], -1));
    ergebnis->summeMax = static_cast<float>(HvCommon_PRound(summen[2], -1));

    // Each line break becomes one blank; the last one is the blank before ")".
    std::string text = std::string(static_cast<const char*>(m_tabellenName)) + " ( " + static_cast<const char*>(m_beschreibung) + ")";
    // For table "T" with the lines "A" and "B" the text starts as "T ( A\r\nB\r\n)". The first
    // round gives "T ( A B\r\n)", the second "T ( A B )". The rest is not empty, as the closing
    // bracket stands behind the last break.
    for (size_t umbruch = text.find("\r\n"); umbruch != std::string::npos; umbruch = text.find("\r\n", umbruch)) {
        const std::string rest = text.substr(umbruch + 2);
        text.erase(umbruch);
        if (!rest.empty())
            text += " " + rest;
    }
    ergebnis->beschreibung = KopieText(text.c_str());
}

// The counterpart of KopieText and calloc, so everything goes back through free. The host's
// pointer becomes null, which makes a second call harmless.
void CKostenschaetzungDlg::VernichteErgebnis(tKostenErgebnis** ergebnis)
{
    if (!ergebnis || !*ergebnis)
        return;
    tKostenErgebnis* record = *ergebnis;
    for (tKostenGruppe& gruppe : record->gruppen) {
        std::free(gruppe.mengenEinheit);
        std::free(gruppe.preisEinheit);
        std::free(gruppe.waehrung);
    }
    std::free(record->beschreibung);
    std::free(record->waehrung);
    std::free(record);
    *ergebnis = nullptr;
}

// ---- The dialog -------------------------------------------------------------------------------

int32_t CKostenschaetzungDlg::Zeige(const tKostenProjekt* projekt, tKostenErgebnis** ergebnis, int32_t verbindung)
{
    // The address is kept until OnOK writes through it, so the host's pointer has to outlive the
    // dialog. It is cleared first, so a cancelled dialog leaves null behind.
    m_verbindung = verbindung;
    m_ergebnisZiel = ergebnis;
    if (ergebnis)
        *ergebnis = nullptr;
    if (!SetzeProjektdaten(projekt))
        return 0;
    return DoModal() == IDOK ? 1 : 0;
}

void CKostenschaetzungDlg::DoDataExchange(CDataExchange* exchange)
{
    CHvDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_KS_TABS, m_tabs);
    DDX_Control(exchange, IDC_KS_TABELLEN, m_tabellen);
    // These texts are for display and are not read back.
    if (!exchange->m_bSaveAndValidate) {
        SetDlgItemText(IDC_KS_PROJEKTNAME, m_projektName);
        SetDlgItemText(IDC_KS_BGF_WERT, m_bgfWert);
        SetDlgItemText(IDC_KS_BRI_WERT, m_briWert);
        SetDlgItemText(IDC_KS_HNF_WERT, m_hnfWert);
        SetDlgItemText(IDC_KS_BGF_EINHEIT, m_bgfEinheit);
        SetDlgItemText(IDC_KS_BRI_EINHEIT, m_briEinheit);
        SetDlgItemText(IDC_KS_HNF_EINHEIT, m_hnfEinheit);
        SetDlgItemText(IDC_KS_BESCHREIBUNG, m_beschreibung);
        for (int g = 0; g < kKostenGruppen; ++g)
            SetDlgItemText(IDC_KS_MENGEN_EINHEIT + g, m_mengenEinheiten[g]);
    }
    // The buttons count from 0 in the order minimum, mean, maximum, which are the column numbers
    // of m_preisTabelle.
    DDX_Radio(exchange, IDC_KS_MINIMUM, m_preisArt);
    for (int g = 0; g < kKostenGruppen; ++g) {
        DDX_Check(exchange, IDC_KS_UEBERNAHME + g, m_uebernahme[g]);
        DDX_Float(exchange, IDC_KS_MENGE + g, m_mengen[g], 0);
        DDX_Int(exchange, IDC_KS_PREIS + g, m_einheitsPreise[g], 0);
        // A range check has to follow its own field's exchange directly, since on failure it turns
        // to the control exchanged last.
        if (g == 0)
            DDV_MinMaxInt(exchange, m_einheitsPreise[g], 0, INT32_MAX);
        DDX_Float(exchange, IDC_KS_KOSTEN + g, m_kosten[g], 0);
    }
    DDX_Float(exchange, IDC_KS_SUMME, m_gesamtKosten, 0);
}

BOOL CKostenschaetzungDlg::OnInitDialog()
{
    // The first data exchange ties m_tabs and m_tabellen to their controls, so it has to happen
    // before the list is filled.
    CHvDialog::OnInitDialog();
    OeffneKostenDatei();
    if (m_kostenDatei && FuelleTabellenListe()) {
        const int anzahl = m_tabellen.GetCount();
        int auswahl = 0;
        // A valid index wins. Otherwise, as after Einlesen with a name, the name is searched, and
        // without a hit the first table is selected.
        if (m_tabellenIndex >= 0 && m_tabellenIndex < anzahl) {
            auswahl = m_tabellenIndex;
        } else if (!m_tabellenName.IsEmpty()) {
            const int gefunden = m_tabellen.FindStringExact(-1, m_tabellenName);
            if (gefunden >= 0)
                auswahl = gefunden;
        }
        m_tabellen.SetCurSel(auswahl);
        // At 1 the prices still have to come from the cost file, so the table is taken as if it
        // had been clicked; SetCurSel itself sends no such message. Otherwise the prices held stay
        // as they are, with changes made by hand, and only description and caption follow the
        // list.
        if (m_tabelleOffen == 1) {
            OnSelchangeTabelle();
            // The prices are in the members now. A form stored from here on carries 0, so its
            // prices are not replaced by the file's at the next opening.
            m_tabelleOffen = 0;
        } else {
            CString name;
            m_tabellen.GetText(auswahl, name);
            LeseBeschreibung(name);
            ZeigeTabelle(name);
            Berechne();
        }
    } else {
        // Without tables there is nothing to choose from, but quantities and prices can still be
        // edited.
        for (int id : {IDC_KS_TABELLEN, IDC_KS_MINIMUM, IDC_KS_MITTEL, IDC_KS_MAXIMUM})
            ::EnableWindow(::GetDlgItem(m_hWnd, id), FALSE);
    }
    for (int g = 0; g < kKostenGruppen; ++g) {
        // Without a project quantity there is nothing to take over. A quantity that is taken over
        // becomes read-only, as it follows the project.
        if (!m_projektMengeDa[g])
            ::EnableWindow(::GetDlgItem(m_hWnd, IDC_KS_UEBERNAHME + g), FALSE);
        SendDlgItemMessage(IDC_KS_MENGE + g, EM_SETREADONLY, m_uebernahme[g] ? TRUE : FALSE);
        SetDlgItemText(IDC_KS_PREIS_EINHEIT + g, m_preisEinheiten[g]);
        SetDlgItemText(IDC_KS_WAEHRUNG + g, m_waehrung);
    }
    SetDlgItemText(IDC_KS_SUMME_WAEHRUNG, m_waehrung);
    // Taken after the table has been applied, so a cancel goes back to what the dialog showed at
    // its opening and not to the state before Zeige.
    m_abbruchStand = SichereStand();
    UpdateData(FALSE);

    m_tabs.InsertItem(0, Text(IDS_KS_GENERALITES));
    m_eigeneTabs = 1;
    m_aktuellerTab = m_tabs.GetCurSel();
    const std::vector<int32_t> blatt = BlattSteuerelemente();
    std::copy(blatt.begin(), blatt.end(), m_steuerelemente);
    // The buttons stand behind the controls of the sheet because they stay visible on a tab change
    // and move by another distance in JoinDialog.
    const int32_t knoepfe[4] = {IDOK, IDCANCEL, IDC_KS_STANDARD, IDC_KS_AIDE};
    std::copy(knoepfe, knoepfe + 4, m_steuerelemente + kEigeneSteuerelemente);
    // JoinDialog needs the tab row and m_steuerelemente, so both are ready before this call.
    lmConLoadDialog(IDD_KOSTENSCHAETZUNG, this, m_verbindung);
    return TRUE;
}

// Answers 0 when the file cannot be read or has no sections; OnInitDialog then disables the choice
// of table.
int32_t CKostenschaetzungDlg::FuelleTabellenListe()
{
    const CString pfad = KostenDateiPfad();
    {
        // A trial open; the block closes the file again before the section names are asked for.
        win::UniqueFile lesbar(win::OpenStdioFile(pfad, "rb"));
        if (!lesbar)
            return 0;
    }
    std::vector<char> namen(kNamenBlock + 1, '\0');
    DWORD angeboten = kNamenBlock;
    DWORD laenge = GetPrivateProfileSectionNamesA(namen.data(), angeboten, pfad);
    // A result of size - 2 means that the names did not fit: 5118 for a buffer of 5120, which then
    // grows to 10240 and is filled anew.
    while (laenge == angeboten - 2) {
        angeboten += kNamenBlock;
        namen.assign(angeboten + 1, '\0');
        laenge = GetPrivateProfileSectionNamesA(namen.data(), angeboten, pfad);
    }
    if (laenge == 0)
        return 0;
    // The names stand one behind the other with a zero byte after each, and an empty name ends the
    // list.
    for (const char* name = namen.data(); *name; name += std::strlen(name) + 1)
        m_tabellen.AddString(name);
    return 1;
}

void CKostenschaetzungDlg::ZeigeTabelle(const CString& name)
{
    SetDlgItemText(IDC_KS_BESCHREIBUNG_RAHMEN, Text(IDS_KS_BESCHREIBUNG) + " (" + name + ")");
    // A group box paints its frame and caption only, over whatever lies below: a shorter caption
    // would leave the end of the longer one standing. The dialog paints the box's place again.
    HWND box = ::GetDlgItem(m_hWnd, IDC_KS_BESCHREIBUNG_RAHMEN);
    RECT place{};
    // GetWindowRect answers in screen coordinates, while RedrawWindow wants the dialog's own;
    // MapWindowPoints converts the rectangle as two points.
    if (box && ::GetWindowRect(box, &place)) {
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&place), 2);
        ::RedrawWindow(m_hWnd, &place, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
}

// The order counts: LesePreise fills the columns, PreiseAusSpalte copies the chosen one, Berechne
// multiplies, and UpdateData shows the result. Prices typed in for groups 300 and 400 give way to
// those of the table.
void CKostenschaetzungDlg::OnSelchangeTabelle()
{
    const int auswahl = m_tabellen.GetCurSel();
    if (auswahl < 0)
        return;
    m_tabellenIndex = auswahl;
    m_tabellen.GetText(auswahl, m_tabellenName);
    LesePreise(m_tabellenName);
    LeseBeschreibung(m_tabellenName);
    ZeigeTabelle(m_tabellenName);
    PreiseAusSpalte();
    Berechne();
    UpdateData(FALSE);
}

void CKostenschaetzungDlg::OnPreisArt(UINT)
{
    if (!UpdateData(TRUE))
        return;
    // Overwrites the unit prices just read from the fields. A typed price survives, as
    // OnPreisGeaendert has put it into its column when the field lost the focus.
    PreiseAusSpalte();
    Berechne();
    UpdateData(FALSE);
}

void CKostenschaetzungDlg::OnUebernahme(UINT id)
{
    if (!UpdateData(TRUE))
        return;
    const int g = static_cast<int>(id) - IDC_KS_UEBERNAHME;
    // Ticking the box brings back the project's quantity; clearing it leaves the number and makes
    // the field editable.
    if (m_uebernahme[g])
        m_mengen[g] = m_projektMengen[g];
    SendDlgItemMessage(IDC_KS_MENGE + g, EM_SETREADONLY, m_uebernahme[g] ? TRUE : FALSE);
    Berechne();
    UpdateData(FALSE);
}

void CKostenschaetzungDlg::OnPreisGeaendert(int gruppe)
{
    if (!UpdateData(TRUE))
        return;
    // The typed price goes into the column it was shown from, so it survives a change of the price
    // kind and is stored with the form. For group 300 at the mean price that is
    // m_preisTabelle[2][1].
    if (m_preisArt >= 0 && m_preisArt <= 2)
        m_preisTabelle[gruppe][m_preisArt] = m_einheitsPreise[gruppe];
    Berechne();
    UpdateData(FALSE);
}

void CKostenschaetzungDlg::OnKillfocusPreis(UINT id) { OnPreisGeaendert(static_cast<int>(id) - IDC_KS_PREIS); }

// A changed quantity only needs the costs again: it goes the way of group 100's price.
void CKostenschaetzungDlg::OnKillfocusMenge(UINT) { OnPreisGeaendert(0); }

// Writes the table, price kind, flags and prices that LeseStandard reads. Price units, currency
// and coefficient are read there but not written here.
void CKostenschaetzungDlg::OnStandard()
{
    if (GetHvDlgApp()->m_iniPfad.IsEmpty())
        return;
    // A file that does not open takes nothing, but the host is told all the same: it stores its
    // own part of the defaults.
    HvMiniFile* datei = OeffneSuiteIni(HVCOMMON_MINI_READ_WRITE);
    if (!datei) {
        lmConDlgAsStandard(this);
        return;
    }
    const CString section = Text(IDS_KS_SECTION);
    mini_write_string(datei, section, Text(IDS_KS_TABELLE), m_tabellenName);
    mini_write_long(datei, section, Text(IDS_KS_PREISART), m_preisArt);
    mini_write_long(datei, section, Text(IDS_KS_UEBERNAHME), UebernahmeBits(m_uebernahme));
    UINT key = IDS_KS_PREIS_100_MINI;
    for (int g : kGruppenMitStandardPreis)
        for (int spalte = 0; spalte < 3; ++spalte)
            mini_write_long(datei, section, Text(key++), m_preisTabelle[g][spalte]);
    mini_close(&datei);
    lmConDlgAsStandard(this);
}

void CKostenschaetzungDlg::OnSelchangeTabs(NMHDR*, LRESULT* result)
{
    OnTabSelected();
    *result = 0;
}

void CKostenschaetzungDlg::OnTabSelected()
{
    const int neu = m_tabs.GetCurSel();
    auto zeige = [&](int tab, bool sichtbar) {
        if (tab == 0) {
            // The sheet's controls are children of the dialog itself, so they are switched one by
            // one. The loop stops before the four buttons, which stay visible on the other tabs.
            for (int i = 0; i < kEigeneSteuerelemente; ++i)
                ::ShowWindow(::GetDlgItem(m_hWnd, m_steuerelemente[i]), sichtbar ? SW_SHOW : SW_HIDE);
            return;
        }
        // With one tab of its own, tab 1 is joined page 0.
        const int seite = tab - m_eigeneTabs;
        if (seite < 0 || seite >= m_angehaengt || !m_pAngehaengt[seite])
            return;
        HWND fenster = m_pAngehaengt[seite]->m_hWnd;
        lmConDlgActivateWnd(this, fenster, 0, sichtbar ? 1 : 0);
        ::ShowWindow(fenster, sichtbar ? SW_SHOW : SW_HIDE);
    };
    // The same tab again is just shown, not hidden first.
    if (neu == m_aktuellerTab)
        return zeige(neu, true);
    zeige(m_aktuellerTab, false);
    zeige(neu, true);
    m_aktuellerTab = neu;
}

int32_t CKostenschaetzungDlg::JoinDialog(HWND window, HICON icon, int32_t select, int32_t external)
{
    // Room is made once, while no page has been joined; later pages go straight to JoinTabPage.
    if (!external && window && m_angehaengt == 0 && !m_extern) {
        // The first page: the tab row goes above the cost sheet, which moves into the display area.
        RECT rahmen, anzeige;
        m_tabs.GetWindowRect(&rahmen);
        anzeige = rahmen;
        m_tabs.AdjustRect(FALSE, &anzeige);
        // AdjustRect turns the tab control's rectangle into its display area. If that begins 4 to
        // the right and 24 below, dx is 4 + 15 = 19 and dy is 24 + 15 = 39.
        const int dx = anzeige.left - rahmen.left + kRandImTab;
        const int dy = anzeige.top - rahmen.top + kRandImTab;
        auto vergroessere = [&](HWND fenster) {
            RECT r;
            ::GetWindowRect(fenster, &r);
            ::SetWindowPos(fenster, nullptr, 0, 0, r.right - r.left + dx, r.bottom - r.top + dy,
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        };
        vergroessere(m_tabs.m_hWnd);
        vergroessere(m_hWnd);
        auto verschiebe = [&](int id, int x, int y) {
            HWND fenster = ::GetDlgItem(m_hWnd, id);
            if (!fenster)
                return;
            RECT r;
            ::GetWindowRect(fenster, &r);
            // SetWindowPos places a child in its parent's client coordinates, not in the screen's.
            ScreenToClient(&r);
            ::SetWindowPos(fenster, nullptr, r.left + x, r.top + y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        };
        // The dialog has grown by dx on its right side, so the buttons keep their distance from
        // that edge; their height does not change.
        for (int i = 0; i < 4; ++i)
            verschiebe(m_steuerelemente[kEigeneSteuerelemente + i], dx, 0);
        // Moves 9 less than the dialog grew: in the example above 10 to the right and 30 down.
        for (int i = 0; i < kEigeneSteuerelemente; ++i)
            verschiebe(m_steuerelemente[i], dx - kSpaltenAbstand, dy - kSpaltenAbstand);
        Invalidate();
    }
    return JoinTabPage(m_tabs, m_eigeneTabs, window, icon, select, external);
}

// Neither transfer call is served here: both answer 0 and leave the variant untouched.
int32_t CKostenschaetzungDlg::SetData(uint32_t, uint32_t, const DlgTransferVariant*) { return 0; }

int32_t CKostenschaetzungDlg::GetData(uint32_t, uint32_t, DlgTransferVariant*) { return 0; }

void CKostenschaetzungDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    CleanUpDlg(1);
    // Only ends the modal loop; the window lives until this handler has returned, so the record
    // can still be filled below.
    EndDialog(IDOK);
    auto* record = static_cast<tKostenErgebnis*>(std::calloc(1, sizeof(tKostenErgebnis)));
    if (!record)
        throw std::bad_alloc();
    // Handed over before it is filled, as in LiefereErgebnis, so the host can free it even if
    // filling stops halfway.
    if (m_ergebnisZiel)
        *m_ergebnisZiel = record;
    FuelleErgebnis(record);
    if (!m_ergebnisZiel)
        VernichteErgebnis(&record);
    SchliesseKostenDatei();
}

void CKostenschaetzungDlg::OnCancel()
{
    CleanUpDlg(0);
    EndDialog(IDCANCEL);
    // Puts the members back, so the object can be stored or shown again as if nothing had been
    // edited. The fields are not refreshed, as the dialog is closing.
    SetzeStand(m_abbruchStand);
    SchliesseKostenDatei();
}

CKostenschaetzungDlg::Stand CKostenschaetzungDlg::SichereStand() const
{
    Stand stand{};
    stand.tabellenIndex = m_tabellenIndex;
    stand.preisArt = m_preisArt;
    for (int g = 0; g < kKostenGruppen; ++g) {
        stand.einheitsPreise[g] = m_einheitsPreise[g];
        stand.uebernahme[g] = m_uebernahme[g];
        stand.mengen[g] = m_mengen[g];
        for (int spalte = 0; spalte < 3; ++spalte)
            stand.preisTabelle[g][spalte] = m_preisTabelle[g][spalte];
    }
    // The table goes back with its prices, so that index, name and prices agree after a cancel.
    stand.tabellenName = m_tabellenName;
    stand.beschreibung = m_beschreibung;
    stand.tabelleOffen = m_tabelleOffen;
    return stand;
}

void CKostenschaetzungDlg::SetzeStand(const Stand& stand)
{
    m_tabellenIndex = stand.tabellenIndex;
    m_preisArt = stand.preisArt;
    for (int g = 0; g < kKostenGruppen; ++g) {
        m_einheitsPreise[g] = stand.einheitsPreise[g];
        m_uebernahme[g] = stand.uebernahme[g];
        m_mengen[g] = stand.mengen[g];
        for (int spalte = 0; spalte < 3; ++spalte)
            m_preisTabelle[g][spalte] = stand.preisTabelle[g][spalte];
    }
    m_tabellenName = stand.tabellenName;
    m_beschreibung = stand.beschreibung;
    m_tabelleOffen = stand.tabelleOffen;
    // The costs are not part of a Stand, as they follow from the prices and quantities just put
    // back.
    Berechne();
}
