/*
 * Loads the stair catalogue from a sectioned key/value file into slot tables and answers bounded
 * lookups on them. LadeKatalog opens the file, reads the general values, then the plan forms, the
 * four handrail models and the two step sections, and closes it again. Each list is counted first,
 * reserved once and then filled by index, because the setters ignore indexes beyond the reserved
 * size. Texture tables carry no type names of their own: they share slot and type index with the
 * type tables, which must therefore be filled first. The remaining functions build paths and
 * convert texture names.
 */
#include "hvdlg/stairs/KgKatalog.h"

#include <climits>
#include <cstdlib>

#include "HvCommon/HvCommon.h"
#include "HvFitout/HvFitout.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/stairs/StufWerkResources.h"
#include "win/WinFile.h"

namespace {

// Values are read into buffers of this size; longer values are cut by the reader.
constexpr int32_t kWertGroesse = 260;

bool Gleich(const CString& a, const char* b) { return a.CompareNoCase(b) == 0; }

// On failure wert keeps its old content, so callers can preset a default.
bool LeseText(HvMiniFile* datei, const char* sektion, const char* schluessel, CString& wert)
{
    char puffer[kWertGroesse] = {};
    int32_t groesse = kWertGroesse;
    if (mini_read_string(datei, sektion, schluessel, puffer, &groesse) != 0)
        return false;
    wert = puffer;
    return true;
}

// An empty prefix gives the bare number: "Stab" and 2 make "Stab2", "" and 2 make "2".
CString Schluessel(const char* praefix, int32_t nummer)
{
    CString schluessel;
    schluessel.Format("%s%d", praefix, nummer);
    return schluessel;
}

// Numbered keys count from 1; the first that cannot be read ends the list, so a gap ends it too.
int32_t ZaehleSchluessel(HvMiniFile* datei, const char* sektion, const char* praefix)
{
    int32_t anzahl = 0;
    CString wert;
    while (anzahl < INT32_MAX && LeseText(datei, sektion, Schluessel(praefix, anzahl + 1), wert))
        ++anzahl;
    return anzahl;
}

// The leading integer of a field, as a 32-bit value: no digits give 0, huge values are clamped.
int32_t Ganzzahl(const CString& feld)
{
    // Where long has 64 bits the two checks below keep the cast from cutting the value; where it
    // has 32, strtol has already clamped it.
    const long wert = std::strtol(feld, nullptr, 10);
    if (wert > INT32_MAX)
        return INT32_MAX;
    if (wert < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(wert);
}

// Reads a numbered texture section into type i of slot s.
void LeseTexturen(HvMiniFile* datei, const char* sektion, CKgTypTabelle& tabelle, int32_t s, int32_t i)
{
    const int32_t anzahl = ZaehleSchluessel(datei, sektion, "");
    // The type must already be reserved in the table, otherwise nothing is read.
    if (anzahl < 1 || !tabelle.ReserviereTexturen(s, i, anzahl))
        return;
    CString wert;
    for (int32_t k = 0; k < anzahl && LeseText(datei, sektion, Schluessel("", k + 1), wert); ++k)
        tabelle.SetzeTextur(s, i, k, wert);
}

// A plan-form line: model name, category, shape, display text and info text. The fields are
// taken from the end, so the model name may hold commas. False for fewer than four commas.
bool ZerlegeZeile(const CString& zeile, CString& name, CString felder[4])
{
    // Example: "A,B,2,3,Text,Info" yields "Info", "Text", "3" and "2" in that order, and what is
    // left, "A,B", is the name. Only the name may hold commas; one in the display or info text
    // would shift the fields.
    int ende = zeile.GetLength();
    for (int f = 3; f >= 0; --f) {
        int komma = -1;
        for (int i = ende - 1; i >= 0; --i) {
            if (zeile[i] == ',') {
                komma = i;
                break;
            }
        }
        if (komma < 0)
            return false;
        felder[f] = zeile.Mid(komma + 1, ende - komma - 1);
        ende = komma;
    }
    name = zeile.Left(ende);
    return true;
}

// A model whose file is missing is still listed, marked with "*", and reported.
void PruefeModelldatei(CString& name)
{
    char pfad[256] = {};
    bool vorhanden = Treppen32GetStufwerkModellDateiPath(name, pfad) != 0;
    // The file is opened only to see whether it can be; the temporary handle closes it at the end
    // of the statement.
    if (vorhanden)
        vorhanden = win::UniqueFile(win::OpenStdioFile(pfad, "rb")) != nullptr;
    if (vorhanden)
        return;
    // The caller stores this changed name, so a later search must include the "*" to find the
    // entry.
    name += "*";
    CString text;
    text.Format("Modelldatei existiert nicht : %s", static_cast<const char*>(name));
    HvCommon_Message(text, 0, 0, "TrStufWerkDlg", __LINE__);
}

void LeseGrundrisse(HvMiniFile* datei, CKgKatalog& katalog, int32_t anzahl)
{
    const char* sektion = "Grundrissformen";
    // Reserved for all numbered lines; each line skipped below leaves one spare entry at the end.
    // With five lines and one skipped, the capacity is 5 and the count 4.
    katalog.grundrisse.Reserviere(anzahl);
    CString zeile;
    for (int32_t nummer = 1; nummer <= anzahl && LeseText(datei, sektion, Schluessel("", nummer), zeile); ++nummer) {
        CString name, felder[4];
        if (!ZerlegeZeile(zeile, name, felder))
            continue;
        const int32_t kategorie = Ganzzahl(felder[0]);
        const int32_t form = Ganzzahl(felder[1]);
        // The file counts category and shape from 1, the table from 0: 2 and 3 are stored as 1 and
        // 2. Text without digits reads as 0 and is dropped here.
        if (kategorie < 1 || form < 1)
            continue;
        if (katalog.bKontrollausgabe)
            PruefeModelldatei(name);
        katalog.grundrisse.Anfuegen(kategorie - 1, form - 1, name, felder[2], felder[3]);
    }
}

// Fills slot m of every table except the steps. The type names come first, since the sleeve and
// part textures take both their sizes and their section names from them.
void LeseHandlaufModell(HvMiniFile* datei, CKgKatalog& katalog, int32_t m)
{
    // Indexed by KG_STAB, KG_PFOSTEN and KG_BOLZEN, so the order must match the values 0 to 2.
    static const char* const kTypSchluessel[3] = {"Stab", "Pfosten", "Bolzen"};
    const CString sektion = KgModellSektion(m);
    const CString texturen = sektion + "_Texturen_";
    CString wert;

    for (int32_t reihe = KG_STAB; reihe <= KG_BOLZEN; ++reihe) {
        const int32_t anzahl = ZaehleSchluessel(datei, sektion, kTypSchluessel[reihe]);
        if (anzahl < 1)
            continue;
        CKgTypTabelle& tabelle = katalog.tabellen[reihe];
        tabelle.Reserviere(m, anzahl);
        for (int32_t i = 0; i < anzahl && LeseText(datei, sektion, Schluessel(kTypSchluessel[reihe], i + 1), wert); ++i)
            tabelle.SetzeTypName(m, i, wert);
    }

    // The handrail has no types, so its textures hang on a single unnamed type 0.
    CKgTypTabelle& handlauf = katalog.tabellen[KG_HANDLAUF_TEXTUREN];
    if (ZaehleSchluessel(datei, texturen + "Handlauf", "") > 0) {
        handlauf.Reserviere(m, 1);
        LeseTexturen(datei, texturen + "Handlauf", handlauf, m, 0);
    }

    // Sleeves belong to bars: type j here is bar type j, and its textures stand in the section
    // "<model>_Texturen_Huelse_<bar type>".
    const CKgTypTabelle& staebe = katalog.tabellen[KG_STAB];
    CKgTypTabelle& huelsen = katalog.tabellen[KG_HUELSEN_TEXTUREN];
    huelsen.Reserviere(m, staebe.TypAnzahl(m));
    for (int32_t j = 0; j < staebe.TypAnzahl(m); ++j)
        LeseTexturen(datei, texturen + "Huelse_" + staebe.TypName(m, j), huelsen, m, j);

    for (int32_t reihe = KG_STAB; reihe <= KG_BOLZEN; ++reihe) {
        const CKgTypTabelle& typen = katalog.tabellen[reihe];
        // The texture rows follow in the same order as the type rows, so bolts, row 2, land in 6 +
        // 2 = 8, KG_BOLZEN_TEXTUREN.
        CKgTypTabelle& tabelle = katalog.tabellen[KG_STAB_TEXTUREN + reihe];
        tabelle.Reserviere(m, typen.TypAnzahl(m));
        for (int32_t j = 0; j < typen.TypAnzahl(m); ++j) {
            const CString name = typen.TypName(m, j);
            // An empty name would address the bare "_Texturen_" section; the type then keeps an
            // empty texture list.
            if (!name.IsEmpty())
                LeseTexturen(datei, texturen + name, tabelle, m, j);
        }
    }
}

// Cuts the executable's path at its last backslash; without one the result is empty.
CString ProgrammOrdner()
{
    char programm[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, programm, sizeof programm);
    const CString pfad(programm);
    const int schraegstrich = pfad.ReverseFind('\\');
    return schraegstrich >= 0 ? pfad.Left(schraegstrich) : CString();
}

CString StufwerkOrdner()
{
    return ProgrammOrdner() + "\\" + LoadHvDlgString(IDS_KG_STANDARD) + "\\" + LoadHvDlgString(IDS_KG_STUFWERK);
}

}  // namespace

// Never grows the list: an index outside the reserved size is refused.
bool CKgTexturListe::Setze(int32_t k, const char* text)
{
    if (k < 0 || k >= Anzahl())
        return false;
    m_namen[static_cast<size_t>(k)] = text;
    return true;
}

CString CKgTexturListe::Name(int32_t k) const
{
    return k >= 0 && k < Anzahl() ? m_namen[static_cast<size_t>(k)] : CString();
}

// The first reservation of a slot wins and later ones are ignored, so a catalogue loaded twice
// keeps its first type counts. Both vectors get the same length, which lets the other methods
// check an index against the type count alone.
void CKgTypTabelle::Reserviere(int32_t s, int32_t n)
{
    if (n <= 0 || !SlotAt(s) || !m_slots[s].typen.empty())
        return;
    m_slots[s].typen.assign(static_cast<size_t>(n), CString());
    m_slots[s].texturen.assign(static_cast<size_t>(n), CKgTexturListe());
}

void CKgTypTabelle::SetzeTypName(int32_t s, int32_t i, const char* text)
{
    if (i >= 0 && i < TypAnzahl(s))
        m_slots[s].typen[static_cast<size_t>(i)] = text;
}

int32_t CKgTypTabelle::TypAnzahl(int32_t s) const
{
    const Slot* slot = SlotAt(s);
    return slot ? static_cast<int32_t>(slot->typen.size()) : 0;
}

// An index out of range falls back to type 0, so the -1 of a failed FindeTyp yields the first
// type's name. Only a slot without types gives the empty text.
CString CKgTypTabelle::TypName(int32_t s, int32_t i) const
{
    const int32_t anzahl = TypAnzahl(s);
    if (anzahl == 0)
        return CString();
    return m_slots[s].typen[static_cast<size_t>(i >= 0 && i < anzahl ? i : 0)];
}

// Ignores case and returns the first of equal names. A bad slot has 0 types, so the loop never
// indexes it.
int32_t CKgTypTabelle::FindeTyp(int32_t s, const char* name) const
{
    for (int32_t i = 0; name && i < TypAnzahl(s); ++i)
        if (Gleich(m_slots[s].typen[static_cast<size_t>(i)], name))
            return i;
    return -1;
}

// Replaces any earlier list of the type with m empty names; 1 means the type exists, even if m is
// 0.
int32_t CKgTypTabelle::ReserviereTexturen(int32_t s, int32_t i, int32_t m)
{
    if (i < 0 || i >= TypAnzahl(s) || i >= static_cast<int32_t>(m_slots[s].texturen.size()))
        return 0;
    m_slots[s].texturen[static_cast<size_t>(i)].Reserviere(m);
    return 1;
}

void CKgTypTabelle::SetzeTextur(int32_t s, int32_t i, int32_t k, const char* text)
{
    if (i >= 0 && i < TypAnzahl(s))
        m_slots[s].texturen[static_cast<size_t>(i)].Setze(k, text);
}

// Unlike TypName there is no fallback to type 0: a bad index gives the empty text.
CString CKgTypTabelle::Textur(int32_t s, int32_t i, int32_t k) const
{
    return i >= 0 && i < TypAnzahl(s) ? m_slots[s].texturen[static_cast<size_t>(i)].Name(k) : CString();
}

int32_t CKgTypTabelle::TexturAnzahl(int32_t s, int32_t i) const
{
    return i >= 0 && i < TypAnzahl(s) ? m_slots[s].texturen[static_cast<size_t>(i)].Anzahl() : 0;
}

int32_t CKgTypTabelle::FindeTextur(int32_t s, int32_t i, const char* name) const
{
    // Reserved textures that were never set are empty, and an empty name would match them.
    if (!name || !*name)
        return -1;
    for (int32_t k = 0; k < TexturAnzahl(s, i); ++k)
        if (Gleich(Textur(s, i, k), name))
            return k;
    return -1;
}

// Drops the earlier entries and starts the count again; n below 1 leaves the list as it was.
int32_t CKgGrundrissListe::Reserviere(int32_t n)
{
    if (n < 1)
        return 0;
    m_eintraege.assign(static_cast<size_t>(n), CKgGrundriss());
    m_anzahl = 0;
    return 1;
}

void CKgGrundrissListe::Anfuegen(int32_t kategorie, int32_t form, const char* name, const char* anzeige,
                                 const char* info)
{
    // A full list drops the entry silently, so Reserviere has to come first.
    if (m_anzahl >= Kapazitaet())
        return;
    CKgGrundriss& eintrag = m_eintraege[static_cast<size_t>(m_anzahl++)];
    eintrag.modell = name;
    eintrag.anzeige = anzeige;
    eintrag.info = info;
    eintrag.kategorie = kategorie;
    eintrag.form = form;
}

// An entry counts as filled by its model name, not by m_anzahl, so one without a model name
// answers like an index outside the list.
const CKgGrundriss* CKgGrundrissListe::Gefuellt(int32_t j) const
{
    if (j < 0 || j >= Kapazitaet() || m_eintraege[static_cast<size_t>(j)].modell.IsEmpty())
        return nullptr;
    return &m_eintraege[static_cast<size_t>(j)];
}

CString CKgGrundrissListe::Modell(int32_t j) const { return Gefuellt(j) ? Gefuellt(j)->modell : CString(); }
CString CKgGrundrissListe::Anzeige(int32_t j) const { return Gefuellt(j) ? Gefuellt(j)->anzeige : CString(); }
CString CKgGrundrissListe::Info(int32_t j) const { return Gefuellt(j) ? Gefuellt(j)->info : CString(); }
int32_t CKgGrundrissListe::Kategorie(int32_t j) const { return Gefuellt(j) ? Gefuellt(j)->kategorie : -1; }
int32_t CKgGrundrissListe::Form(int32_t j) const { return Gefuellt(j) ? Gefuellt(j)->form : -1; }

// Ignores case; the first of equal names is returned, and -1 for null or no match.
int32_t CKgGrundrissListe::FindeName(const char* name) const
{
    for (int32_t j = 0; name && j < Kapazitaet(); ++j)
        if (Gleich(m_eintraege[static_cast<size_t>(j)].modell, name))
            return j;
    return -1;
}

CString KgModellSektion(int32_t modell)
{
    // The position is the slot number used for this model throughout the tables.
    static const UINT kSektionen[4] = {IDS_KG_STAHLKORDEL, IDS_KG_ADAGIO, IDS_KG_ALLEGRO, IDS_KG_STUTTGART};
    return modell >= 0 && modell < 4 ? LoadHvDlgString(kSektionen[modell]) : CString();
}

int32_t LadeKatalog(const char* pfad, CKgKatalog& katalog)
{
    const CString ganz(pfad ? pfad : "");
    // Without a backslash this is -1: the folder becomes empty and Mid(0) takes the whole text as
    // the file name.
    const int schraegstrich = ganz.ReverseFind('\\');
    const CString ordner = schraegstrich >= 0 ? ganz.Left(schraegstrich) : CString();
    const CString name = ganz.Mid(schraegstrich + 1);
    HvMiniFile* datei = mini_open(ordner, name, HVCOMMON_MINI_READ_ONLY);
    if (!datei)
        return 0;

    // A value that cannot be read leaves the catalogue's preset in place, such as 260 and 280 for
    // the heights.
    double hoehe = 0.0;
    if (mini_read_double(datei, "Allgemeines", "Zul. Mindesthoehe", &hoehe) == 0)
        katalog.fMindesthoehe = static_cast<float>(hoehe);
    if (mini_read_double(datei, "Allgemeines", "Zul. Maximalhoehe", &hoehe) == 0)
        katalog.fMaximalhoehe = static_cast<float>(hoehe);
    // Must be read before the plan forms, because LeseGrundrisse checks this switch for every
    // line. Only the value 1 turns it on.
    int32_t kontrolle = 0;
    if (mini_read_long(datei, "Allgemeines", "Kontrollausgabe", &kontrolle) == 0)
        katalog.bKontrollausgabe = kontrolle == 1;
    LeseText(datei, "Bolzenkappen aussen", "Generell", katalog.kappeGenerell);
    LeseText(datei, "Bolzenkappen aussen", "Alternativ", katalog.kappeAlternativ);

    const int32_t formen = ZaehleSchluessel(datei, "Grundrissformen", "");
    if (formen < 1) {
        // The file is open by now, so this exit has to close it too.
        mini_close(&datei);
        return 0;
    }
    LeseGrundrisse(datei, katalog, formen);
    for (int32_t m = 0; m < 4; ++m)
        LeseHandlaufModell(datei, katalog, m);

    // The position is the slot: 0 for steps without stringers, 1 with them. Each holds one unnamed
    // type 0 that carries the textures.
    static const char* const kStufenSektionen[2] = {"Stufen", "Stufen_Wangen"};
    CKgTypTabelle& stufen = katalog.tabellen[KG_STUFEN];
    for (int32_t slot = 0; slot < 2; ++slot) {
        if (ZaehleSchluessel(datei, kStufenSektionen[slot], "") < 1)
            continue;
        stufen.Reserviere(slot, 1);
        LeseTexturen(datei, kStufenSektionen[slot], stufen, slot, 0);
    }
    mini_close(&datei);
    return 1;
}

CString KgKatalogPfad(bool exklusiv)
{
    return StufwerkOrdner() + "\\" + LoadHvDlgString(exklusiv ? IDS_KG_KATALOG_EXKLUSIV : IDS_KG_KATALOG_STANDARD) +
           ".ini";
}

CString KgPlanPfad(const char* modell) { return StufwerkOrdner() + "\\Dxf\\" + CString(modell ? modell : "") + ".dxf"; }

CString KgTexturDatei(const char* name)
{
    const CString text(name ? name : "");
    // The empty test comes first so that the first character is only looked at when there is one.
    if (text.IsEmpty() || text[0] != '>')
        return text;
    return CString(Treppen32GetStufwerkTexturPath()) + "\\" + text.Mid(1);
}

// Example: "abc>holz.bmp" gives ">holz.bmp", while "holz.bmp" is returned whole.
CString KgHostTexturName(const char* name)
{
    const CString text(name ? name : "");
    const int zeichen = text.ReverseFind('>');
    return zeichen >= 0 ? text.Mid(zeichen) : text;
}

CString KgTexturLabel(const char* name)
{
    CString datei(name ? name : "");
    // The folder goes first, so that a dot in a folder name is not taken for the extension:
    // "a.b\holz" gives "holz". A leading ">" stays if no backslash follows it.
    datei = datei.Mid(datei.ReverseFind('\\') + 1);
    const int punkt = datei.ReverseFind('.');
    return punkt >= 0 ? datei.Left(punkt) : datei;
}
