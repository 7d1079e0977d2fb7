/*
 * Keeps the library's process-wide state and opens the matching editor for each roof, window,
 * door, dormer or stair the host passes in. Start-up registers the dialog factories and the
 * callback tables for HvRoof and HvLink; shutdown releases caches, the startup window and the
 * HvLink table. Each element dispatcher turns the record's kind into a dialog id, looks up the
 * factory registered under that id and runs the dialog modally on a working copy. The host's
 * record changes only after OK. All dialogs receive the unit held here, and the roof settings
 * dialog also decides which editor a later roof of type 8 gets.
 */
#include "hvdlg/core/CHvDlgApp.h"

#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "HvCommon/HvCommon.h"
#include "HvFitout/HvFitout.h"
#include "HvLink/HvLink.h"
#include "HvRoof/HvRoof.h"
#include "hvdlg/core/CAbbruchDlg.h"
#include "hvdlg/core/CHinweisDlg.h"
#include "hvdlg/core/CHvDialog.h"
#include "hvdlg/core/CStartupDlg.h"
#include "hvdlg/core/CoreResources.h"
#include "hvdlg/core/DialogFabriken.h"
#include "mfc/CDialog.h"
#include "mfc/AfxControlContainer.h"
#include "mfc/AfxModuleState.h"
#include "win/WinCommonControls.h"
#include "win/WinFile.h"
#include "win/WinMessageBox.h"
#include "win/WinPath.h"
#include "win/WinProfile.h"

namespace {

constexpr DWORD kProgramPathLength = 260;  // the host's program path, terminating zero included
constexpr int32_t kKonstruierbareFenster = 3;
constexpr int32_t kAlleFensterArten = -1;
constexpr int32_t kVerbindungErste = 101;  // kept by HvLink with the table
constexpr int32_t kVerbindungZweite = 1000;
constexpr int32_t kTextPuffer = 260;  // display names of the newel posts

// A file in `folder`: "name" alone when the folder is empty.
CString InFolder(const CString& folder, const char* name)
{
    // Without the test an empty folder would give "\Halvo.ini", a file in the root of the current
    // drive, instead of "Halvo.ini".
    return folder.IsEmpty() ? CString(name) : folder + "\\" + name;
}

// HvRoof polls the cancel box through these, in this order.
const DACH_ABBRUCH_CALLBACKS kAbbruchCallBacks{hvdlg::ZeigeAbbruch, hvdlg::BeendeAbbruch, hvdlg::AbbruchAbgefragt};

std::string UpperAscii(std::string text)
{
    // toupper is undefined for negative values, and a plain char above 127, such as an umlaut, can
    // be negative; hence the step through unsigned char.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

// The registration function is only kept here and runs in InitInstance; a null pointer leaves that
// step out.
CHvDlgApp::CHvDlgApp(void (*registriereDialoge)()) : CWinApp("HvDlg.dll"), m_pRegistriereDialoge(registriereDialoge) {}

// ExitInstance has normally freed the array and set the pointer to null, which delete[] accepts;
// this covers an object that goes away without it.
CHvDlgApp::~CHvDlgApp() { delete[] m_pPfostenObjekte; }

// Paths and unit get their starting values before the callback tables are handed out, so a call
// from HvRoof or HvLink finds them set.
BOOL CHvDlgApp::InitInstance()
{
    if (m_pRegistriereDialoge)
        m_pRegistriereDialoge();

    // The window-macro editor hosts an object control; the element dialogs hold tab controls.
    AfxEnableControlContainer();
    InitCommonControls();

    // The suite's folder is the host program's until the host names another.
    m_installPfad = ProgrammOrdner();

    // With the host in "C:\Halvo" this gives "C:\Halvo\Halvo.hlp" and "C:\Halvo\Halvo.ini".
    // SetzeStartOptionen and ShowStartup can replace both later.
    SetzeHilfePfad(InFolder(m_installPfad, "Halvo.hlp"));
    SetzeIniPfad(InFolder(m_installPfad, "Halvo.ini"));

    m_massEinheit = 1;
    m_formatArgument1 = 0;
    m_formatArgument2 = 0;

    FensterSetKonstruierbareTypen(kKonstruierbareFenster, kAlleFensterArten);
    // HvRoof is given the table's address, not a temporary's: the table has static storage and
    // stays in place as long as the library is loaded.
    Dach32SetzeAbbruchCallBacks(&kAbbruchCallBacks);
    lmConAddDialogCallbacks(kVerbindungErste, kVerbindungZweite, &hvdlg::HostConnectionTable());

    m_anzahlPfostenObjekte = 0;
    m_pPfostenObjekte = nullptr;
    return TRUE;
}

// Undoes what InitInstance and the dialogs built up. Pointers are set to null as they are freed,
// so the destructor or a later call does not free them twice.
int CHvDlgApp::ExitInstance()
{
    FensterFreeAll();
    Treppen32FreeTexture();
    GaubenFreeAll();
    Dach32InvalidiereGenerelles();
    m_typBilder.Freigeben();
    delete[] m_pPfostenObjekte;
    m_pPfostenObjekte = nullptr;
    m_anzahlPfostenObjekte = 0;
    // Windows of the library must not outlive its code.
    if (m_pStartupDlg) {
        // The window goes first, while its C++ object is still whole. CStartupDlg must therefore
        // not delete itself when its window is destroyed, here or in ShowStartup.
        m_pStartupDlg->DestroyWindow();
        delete m_pStartupDlg;
        m_pStartupDlg = nullptr;
    }
    hvdlg::BeendeAbbruch();
    std::free(const_cast<char*>(m_pszHelpFilePath));
    m_pszHelpFilePath = nullptr;
    // HvLink is given the same table object as in InitInstance, which is what identifies the entry
    // to remove.
    lmConRemoveDialogCallbacks(&hvdlg::HostConnectionTable());
    return CWinApp::ExitInstance();
}

// Sets the help file for both the dialogs and the class library; null counts as an empty path. The
// member takes its copy before the old string is freed, so even the current m_pszHelpFilePath may
// be passed in.
void CHvDlgApp::SetzeHilfePfad(const char* path)
{
    m_hilfePfad = path ? path : "";
    // The class library's help goes to the same file; it owns its copy.
    std::free(const_cast<char*>(m_pszHelpFilePath));
    // strdup allocates with malloc, so this string must be released with free, as above and in
    // ExitInstance, and not with delete.
    m_pszHelpFilePath = strdup(m_hilfePfad);
}

void CHvDlgApp::SetzeIniPfad(const CString& path) { m_iniPfad = path; }

// A null argument leaves its setting alone. A new install folder does not move the INI or help
// file, which keep their paths until given their own argument; an empty INI folder gives the bare
// name "Halvo.ini".
void CHvDlgApp::SetzeStartOptionen(const char* installFolder, const char* iniFolder, const char* helpPath)
{
    if (installFolder)
        m_installPfad = installFolder;
    if (iniFolder)
        SetzeIniPfad(InFolder(CString(iniFolder), "Halvo.ini"));
    if (helpPath)
        SetzeHilfePfad(helpPath);
}

// A unit outside 1 to 5 is stored as 0, so 7 becomes 0. The format arguments and codes stay as
// they were.
void CHvDlgApp::SetzeMassEinheit(int32_t unit) { m_massEinheit = unit >= 1 && unit <= 5 ? unit : 0; }

// Stores the unit unchecked, unlike SetzeMassEinheit, and works out both codes anew, so nothing of
// an earlier format survives a change of unit.
void CHvDlgApp::SetzeMassEinheitUndFormat(int32_t unit, int32_t format1, int32_t format2)
{
    m_massEinheit = unit;
    m_formatArgument1 = format1;
    m_formatArgument2 = format2;
    // -1 remains where no case below applies: both codes for unit 1, or for unit 3 with format1
    // zero; the precision code alone for unit 5 with both arguments zero.
    m_formatCode = -1;
    m_genauigkeitsCode = -1;
    if (unit == 5) {
        // Feet: sixteenths, whole inches or quarter inches by the two arguments.
        m_formatCode = 4;
        // For unit 5 the arguments (1, 0) give precision code 18, (1, 1) give 0 and (0, 1) give 2;
        // any nonzero value counts as 1.
        if (format1 && !format2)
            m_genauigkeitsCode = 18;
        else if (format1 && format2)
            m_genauigkeitsCode = 0;
        else if (format2)
            m_genauigkeitsCode = 2;
    } else if (unit == 3 && format1) {
        m_formatCode = 5;  // inches in 32nds
        m_genauigkeitsCode = 5;
    }
}

// Opens the startup window when `show` is nonzero and closes it when zero. The paths are taken
// over on each call, whatever `show` says; a second show while the window is up leaves its text,
// number and bitmap unchanged.
void CHvDlgApp::ShowStartup(int32_t show, int32_t n, const char* text, const char* iniPath, const char* helpPath,
                            HBITMAP bitmap)
{
    if (helpPath)
        SetzeHilfePfad(helpPath);
    if (iniPath) {
        SetzeIniPfad(iniPath);
        // The log switch is read once, from the first INI path passed in here. A later call still
        // changes m_iniPfad, but neither the logging nor the log file's place.
        if (!m_logSchalterGelesen) {
            m_logSchalterGelesen = true;
            const CString section = LoadHvDlgString(IDS_LOG_SECTION);
            const CString key = LoadHvDlgString(IDS_LOG_KEY);
            // A missing entry counts as 1, so logging is on unless the INI file turns it off.
            // Level 2 also sets the last argument of the log call; 3 and above act like 1.
            const int level = static_cast<int>(GetPrivateProfileIntA(section, key, 1, m_iniPfad));
            if (level < 1) {
                HvCommon_SetWriteToLogfile(0, nullptr, 0);
            } else {
                // The INI path with its extension replaced; a dot in a folder name is no extension.
                CString log = m_iniPfad;
                // "C:\Halvo\Halvo.ini" logs to "C:\Halvo\Halvo.log", while "C:\Halvo.8\setup"
                // keeps its whole name and logs to "C:\Halvo.8\setup.log". Without a backslash the
                // second search gives -1, so a bare "Halvo.ini" still loses its extension.
                const int dot = log.ReverseFind('.');
                if (dot >= 0 && dot > log.ReverseFind('\\'))
                    log = log.Left(dot);
                HvCommon_SetWriteToLogfile(1, log + ".log", level == 2 ? 1 : 0);
            }
        }
    }
    if (!m_pStartupDlg && show) {
        auto* dialog = new (std::nothrow) CStartupDlg(bitmap, nullptr);
        if (!dialog)
            return;
        // Text and number are set before Create, because Create already runs the dialog's
        // initialisation.
        dialog->m_text = text ? text : "";
        dialog->m_n = n;
        // After a failed Create the member stays null, so the next call with `show` set tries
        // again.
        if (!dialog->Create(IDD_STARTUP, nullptr)) {
            delete dialog;
            return;
        }
        m_pStartupDlg = dialog;
        dialog->ShowWindow(SW_SHOW);
        // UpdateWindow has the window painted at once, without waiting for the host to get back to
        // its message loop.
        dialog->UpdateWindow();
    } else if (m_pStartupDlg && !show) {
        m_pStartupDlg->DestroyWindow();
        delete m_pStartupDlg;
        m_pStartupDlg = nullptr;
    }
}

// The returned pointer leads into m_stringPuffer and holds only until the next LoadStringID or
// LoadStrID_n. An id without text gives an empty string, not null.
const char* CHvDlgApp::LoadStringID(int32_t id)
{
    static const char kEmpty[] = "";
    if (!m_stringPuffer.LoadString(static_cast<UINT>(id)))
        return kEmpty;
    return m_stringPuffer;
}

// Appends the number to the text: "Typ " with 3 gives "Typ 3". The text is loaded into a local
// first, so an unknown id leaves the shared buffer, and a pointer given out earlier, untouched.
const char* CHvDlgApp::LoadStrID_n(int32_t id, int32_t n)
{
    static const char kEmpty[] = "";
    CString text;
    if (!text.LoadString(static_cast<UINT>(id)))
        return kEmpty;
    m_stringPuffer.Format("%s%d", static_cast<const char*>(text), static_cast<int>(n));
    return m_stringPuffer;
}

// Fills the list of newel-post objects that TreppenDialog lends to some stair dialogs. The flag is
// cleared before any work, so the folder is read once at most, and a missing folder or failed
// listing is not tried again.
void CHvDlgApp::LeseStandardObjekte()
{
    if (!m_pfostenNochNichtGelesen)
        return;
    m_pfostenNochNichtGelesen = false;
    m_anzahlPfostenObjekte = 0;
    const char* folder = Treppen32GetTreppenStandardObjektPath(IDS_PFOSTEN_ORDNER);
    if (!folder)
        return;
    const std::string path(folder);
    HvCommonEntry* entries = nullptr;
    int32_t count = 0;
    if (HvCommon_Listdir(path.c_str(), "*", HVCOMMON_ENTRY_FILE | HVCOMMON_ENTRY_FOLDER, &entries, &count) == -1)
        return;
    delete[] m_pPfostenObjekte;
    // One slot per folder entry is the upper limit; m_anzahlPfostenObjekte counts the slots really
    // filled. Five entries with two .HVO files give an array of five and a count of two.
    m_pPfostenObjekte = count > 0 ? new CPfostenObjekt[count] : nullptr;
    // Each entry is offered the next free slot. LeseStandardObjekt turns an entry down before it
    // writes to the slot, so the slot can go to the next entry and the filled ones stay without
    // gaps.
    for (int32_t i = 0; i < count; ++i)
        if (LeseStandardObjekt(path.c_str(), entries[i], ".HVO", m_pPfostenObjekte[m_anzahlPfostenObjekte])) {
            ++m_anzahlPfostenObjekte;
        }
    // The folder's other entries serve the companion look-up only.
    if (entries)
        HvCommon_FreeEntries(&entries);
}

// Fills `post` from one object file; false means the entry is no such file and `post` is
// unchanged. `extension` must be upper case with its dot, as the file's own is converted before
// the comparison. "Eiche.hvo" gets the object name "Eiche" and looks for "EICHE.INI" in any letter
// case.
bool CHvDlgApp::LeseStandardObjekt(const char* folder, const HvCommonEntry& entry, const char* extension,
                                   CPfostenObjekt& post)
{
    if (!(entry.flags & HVCOMMON_ENTRY_FILE) || (entry.flags & HVCOMMON_ENTRY_FOLDER))
        return false;
    const std::string name(entry.name);
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || UpperAscii(name.substr(dot)) != extension)
        return false;
    post.SetObjektName(name.substr(0, dot).c_str());

    // The companion settings file: the object's name with ".INI", in any letter case as Windows
    // finds it.
    bool named = false;
    // Counts the dot and three letters, so ".HVO" passes. A longer extension would skip the
    // settings file and leave the post with its file name as designation.
    if (name.size() - dot == 4) {
        const std::string companion = UpperAscii(name.substr(0, dot) + ".INI");
        HvCommonEntry* entries = nullptr;
        int32_t count = 0;
        std::string found;
        // Only a positive result has entries to search; -1 means failure. The first match ends the
        // loop, and the name is kept as spelt in the folder for opening the file.
        if (HvCommon_Listdir(folder, "*.ini", HVCOMMON_ENTRY_FILE, &entries, &count) > 0)
            for (int32_t i = 0; i < count && found.empty(); ++i)
                if (UpperAscii(entries[i].name) == companion)
                    found = entries[i].name;
        // `found` holds its own copy of the name, so the list can go before the file is opened.
        if (entries)
            HvCommon_FreeEntries(&entries);
        HvMiniFile* file = found.empty() ? nullptr : mini_open(folder, found.c_str(), HVCOMMON_MINI_READ_ONLY);
        if (file) {
            const CString section = LoadHvDlgString(IDS_PFOSTEN_SECTION);
            char display[kTextPuffer] = "";
            int32_t capacity = kTextPuffer;
            if (mini_read_string(file, section, LoadHvDlgString(IDS_PFOSTEN_NOM), display, &capacity) == 0) {
                post.SetBezeichnung(display);
                named = true;
            }
            // Zero from the read means success. Each size is taken over by itself, so a missing
            // key leaves the post's present value and does not keep the others from being read.
            double value = 0;
            if (mini_read_double(file, section, LoadHvDlgString(IDS_PFOSTEN_LARGEUR), &value) == 0)
                post.m_breite = value;
            if (mini_read_double(file, section, LoadHvDlgString(IDS_PFOSTEN_EPAISSEUR), &value) == 0)
                post.m_dicke = value;
            if (mini_read_double(file, section, LoadHvDlgString(IDS_PFOSTEN_LONGUEUR), &value) == 0)
                post.m_laenge = value;
            mini_close(&file);
        }
    }
    // Without a settings file, or without a name in it, the designation is the full file name with
    // extension, such as "Eiche.hvo".
    if (!named)
        post.SetBezeichnung(name.c_str());
    return true;
}

CString LoadHvDlgString(UINT id)
{
    // Calls come in with the host's module state active; this switches to the library's until the
    // function returns, so that the text is looked up in the library's own resources.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CString text;
    text.LoadString(id);
    return text;
}

// A null module means the running program, not this library. The result has no closing backslash,
// since InFolder adds one: "C:\Halvo\Halvo.exe" gives "C:\Halvo". If the path cannot be read the
// result is empty.
CString ProgrammOrdner()
{
    char program[kProgramPathLength] = "";
    GetModuleFileNameA(nullptr, program, kProgramPathLength);
    const CString path(program);
    const int slash = path.ReverseFind('\\');
    return slash >= 0 ? path.Left(slash) : CString();
}

// Falls back to the path as given when it cannot be converted; null is shown as empty.
CString AngezeigterPfad(const char* path)
{
    std::string posix;
    return win::ToPosixPath(path ? path : "", posix) ? CString(posix.c_str()) : CString(path ? path : "");
}

// Returns null when no INI path is set. The caller closes the file with mini_close.
HvMiniFile* OeffneSuiteIni(int32_t mode)
{
    const CString path = GetHvDlgApp()->m_iniPfad;
    if (path.IsEmpty())
        return nullptr;
    // "C:\Halvo\Halvo.ini" is split into "C:\Halvo" and "Halvo.ini". Without a backslash `cut` is
    // -1, the folder is empty and Mid(0) yields the whole name. The temporary from Left lives
    // until mini_open has returned.
    const int cut = path.ReverseFind('\\');
    return mini_open(cut < 0 ? "" : static_cast<const char*>(path.Left(cut)), path.Mid(cut + 1), mode);
}

// ---- Element dispatchers -------------------------------------------------------------------------

namespace {

constexpr int32_t kKeinDialog = 0;

// These ids are the keys under which the factories are looked up. An id without a registered
// factory is noticed only at run time and reported by MeldeFehlendenDialog.
constexpr int32_t kDachKlassisch = 127;  // the first roof editor
constexpr int32_t kDachEditor = 229;
constexpr int32_t kDachVarianten = 231;  // every other roof type
constexpr int32_t kDachParameter = 133;
constexpr int32_t kTuerDialog = 197;

// The editor of a roof: type 8 by the general setting, type 13 the second editor, any other type
// the variant editor.
int32_t DachDialogId(int32_t dachTyp, int32_t generell)
{
    // Type 8 opens 127 when `generell` is set and 229 otherwise; type 13 opens 229 either way, and
    // type 5, for example, opens 231. The setting comes from the last accepted DachGenerellDialog.
    if (dachTyp == 8)
        return generell ? kDachKlassisch : kDachEditor;
    return dachTyp == 13 ? kDachEditor : kDachVarianten;
}

// The window dialogs, first matching row.
struct FensterZeile {
    bool katalog;  // the record's catalogue flag is nonzero
    bool dachfenster;  // its roof-window flag is nonzero
    int32_t art;  // kJedeArt: any parametric kind
    int32_t dialogId;  // kKeinDialog: the window opens nothing
    int32_t tuerModus;  // the window-macro editor's door mode
};
constexpr int32_t kJedeArt = -1;
constexpr FensterZeile kFensterTabelle[] = {
    {true, true, kJedeArt, 151, 0},  // roof window
    {true, false, kJedeArt, 143, 0},  // fixed window
    {false, true, kJedeArt, kKeinDialog, 0},
    {false, false, 0, 137, 0},
    {false, false, 1, 139, 0},
    {false, false, 2, 185, 0},
    {false, false, 3, 278, 0},  // window-macro editor
    {false, false, 4, 299, 0},  // light well
    {false, false, 5, 143, 0},
    {false, false, 6, 278, 1},  // window-macro editor in door mode
};

const FensterZeile* FensterDialogZeile(const FENSTERALLG& window)
{
    // The host's flags are compared with zero first, so any nonzero value counts as set. A
    // parametric window of kind 6 gets dialog 278 in mode 1, kind 3 the same dialog in mode 0.
    // Kind 7 matches no row; that and a row with kKeinDialog both give null, so the caller has one
    // case to test.
    for (const FensterZeile& zeile : kFensterTabelle)
        if (zeile.katalog == (window.bKatalog != 0) && zeile.dachfenster == (window.bDachfenster != 0) &&
            (zeile.art == kJedeArt || zeile.art == window.lArt))
            return zeile.dialogId == kKeinDialog ? nullptr : &zeile;
    return nullptr;
}

// The dormer dialogs by kind 1-8.
constexpr int32_t kGaubenTabelle[] = {173, 175, 177, 174, 176, 178, 179, 180};

int32_t GaubenDialogId(int32_t art)
{
    // Kinds start at 1 and the table at 0: kind 4 reads index 3 and gives 174, while 0 and 9 give
    // kKeinDialog.
    return art >= 1 && art <= static_cast<int32_t>(std::size(kGaubenTabelle)) ? kGaubenTabelle[art - 1] : kKeinDialog;
}

// The stair dialogs by kind 0-18.
struct TreppenZeile {
    int32_t dialogId;
    bool pfosten;  // the dialog is given the newel-post objects
    bool katalog;  // the outside maker's catalogue, after its note
    bool modell;  // the additional stair model, its railings prepared first
};
// A row's position is the stair kind, so a row put in or moved changes the dialog of the kinds
// after it. Kind 14 opens 217 with posts, 16 and 17 share 219, and 18 opens 275.
constexpr TreppenZeile kTreppenTabelle[] = {
    {101, false, false, false}, {105, false, false, false}, {106, false, false, false},
    {111, false, false, false}, {113, false, false, false}, {112, false, false, false},
    {120, false, false, false}, {121, false, false, false}, {125, false, false, false},
    {124, false, false, false}, {150, false, false, false}, {149, false, false, false},
    {156, false, false, false}, {199, false, false, false}, {217, true, false, false},
    {215, true, false, false},  {219, false, true, false},  {219, false, true, false},
    {275, true, false, true},
};

// A negative kind would index before the table: it opens nothing, as a kind above it does.
const TreppenZeile* TreppenDialogZeile(int32_t art)
{
    return art >= 0 && art < static_cast<int32_t>(std::size(kTreppenTabelle)) ? &kTreppenTabelle[art] : nullptr;
}

// The additional stair model starts with stylised newel posts on both railings.
constexpr int32_t kModellGelaenderTyp = 12;
constexpr int32_t kModellStaebeForm = 5;
constexpr char kModellPfostenText[] = "Pfo_5_1";

void BereiteModellVor(TREPPE& stair)
{
    // Works on the dispatcher's copy, so Cancel leaves the host's railings alone. The field is
    // cleared first so that nothing of a longer earlier text stays behind the new one; the copy
    // takes the terminating zero along, eight bytes in all.
    for (TREPPENGELAENDER* gelaender : {&stair.Gelaender1, &stair.Gelaender2}) {
        gelaender->lGelaenderTyp = kModellGelaenderTyp;
        gelaender->lStaebeForm = kModellStaebeForm;
        std::memset(gelaender->szText, 0, sizeof gelaender->szText);
        std::memcpy(gelaender->szText, kModellPfostenText, sizeof kModellPfostenText);
    }
}

// The dispatcher's copy of a host record, freed on every way out unless handed to the host.
template <class Record, class Free>
class Kopie {
public:
    explicit Kopie(Free free) : m_free(free) {}
    // The dispatchers declare the copy before the dialog, so on return the dialog is destroyed
    // first, while the record it works on still exists.
    ~Kopie()
    {
        if (m_record)
            m_free(m_record);
    }
    // Two holders of one record would both free it, so copying is ruled out.
    Kopie(const Kopie&) = delete;
    Kopie& operator=(const Kopie&) = delete;

    // For the copy functions, which write the new record through this address. To be used only
    // while empty, as a record already held would be overwritten without being freed.
    Record** Adresse() { return &m_record; }
    Record* get() const { return m_record; }
    // Gives up ownership: the member becomes null, so the destructor frees nothing and the
    // receiver must.
    Record* Freigeben() { return std::exchange(m_record, nullptr); }

private:
    Record* m_record = nullptr;
    Free m_free;
};

void FreeWindow(FENSTERALLG* window)
{
    // The result is reached through the record, so it has to go before the record does.
    if (window->pErgebnis)
        FensterLoescheFensterErgebnis(window->pErgebnis);
    FensterLoesche(&window);
}

void FreeDoor(TUER* door)
{
    if (door->pErgebnis)
        TuerLoescheTuerErgebnis(door->pErgebnis);
    TuerLoesche(&door);
}

void FreeDormer(GAUBE* dormer) { GaubenFreeHandle(dormer); }

void FreeStair(TREPPE* stair) { Treppen32FreeHandle(stair); }

// What the host learns of a dialog the library cannot build: no dialog of that id is registered.
void MeldeFehlendenDialog(const char* familie, int32_t dialogId, int line)
{
    // `line` is passed in so that the message names the dispatcher's place and not this helper's.
    const std::string text = std::string("no ") + familie + " dialog is registered under id " + std::to_string(dialogId);
    HvCommon_Message(text.c_str(), 0, 0, "CHvDlgApp.cpp", line);
}

void MeldeFehler(const char* text, int line) { HvCommon_Message(text, 0, 0, "CHvDlgApp.cpp", line); }

}  // namespace

// Returns 1 when *roof was replaced, and 0 with the host's record unchanged. The working copy is
// made on the dialog's side: the factory returns the address of the dialog's pointer to it, which
// is read again after OK.
int32_t CHvDlgApp::DachEditDialog(CWnd* parent, DACH_Struktur** roof, CDachCB* callback, int32_t verbindung)
{
    if (!roof || !*roof)
        return 0;
    const int32_t dialogId = DachDialogId((*roof)->lDachTyp, m_dachGenerell);
    const hvdlg::DachDialogFabrik* fabrik = hvdlg::FindeDachDialog(dialogId);
    if (!fabrik) {
        MeldeFehlendenDialog("roof", dialogId, __LINE__);
        return 0;
    }
    // Only the variant editor takes the texture lock; it is never set from here.
    hvdlg::DachDialog dialog = (*fabrik)(parent, m_massEinheit, *roof, callback, 0, verbindung);
    if (!dialog.dialog || !dialog.arbeitskopie)
        return 0;
    if (dialog.dialog->DoModal() != IDOK || !*dialog.arbeitskopie)
        return 0;
    // Taking the pointer out leaves the dialog with null, so from here on this function alone must
    // hand the copy over or free it.
    DACH_Struktur* kopie = std::exchange(*dialog.arbeitskopie, nullptr);
    // A host record that cannot be freed stays the host's: handing the copy over would leave two
    // owners of nothing and lose the old record.
    if (!Dach32FreeHandle(roof)) {
        MeldeFehler("the host's roof could not be freed; the edited roof is dropped", __LINE__);
        Dach32FreeHandle(&kopie);
        return 0;
    }
    *roof = kopie;
    return 1;
}

// Edits the general roof settings, which HvRoof holds. The dialog works on a local block, so
// nothing takes effect until Dach32SetzeGenerelles accepts it after OK.
int32_t CHvDlgApp::DachGenerellDialog(CWnd* parent, const tDachGenerellCallBacks* texturen, int32_t verbindung)
{
    DACH_GENERELLES block;
    std::memset(&block, 0, sizeof block);
    if (!Dach32HoleGenerelles(&block)) {
        MeldeFehler("the general roof settings could not be read", __LINE__);
        return 0;
    }
    const hvdlg::GenerellDialogFabrik* fabrik = hvdlg::FindeGenerellDialog(kDachParameter);
    if (!fabrik) {
        MeldeFehlendenDialog("roof settings", kDachParameter, __LINE__);
        return 0;
    }
    hvdlg::GenerellDialog dialog = (*fabrik)(parent, m_massEinheit, texturen, nullptr, &block, verbindung);
    if (!dialog.dialog || !dialog.block || !dialog.klassischerDialog)
        return 0;
    if (dialog.dialog->DoModal() != IDOK)
        return 0;
    if (!Dach32SetzeGenerelles(dialog.block)) {
        MeldeFehler("the general roof settings were refused", __LINE__);
        return 0;
    }
    // Set only once HvRoof has taken the block, so the choice of editor for roofs of type 8 cannot
    // run ahead of the settings.
    m_dachGenerell = *dialog.klassischerDialog ? 1 : 0;
    return 1;
}

// Edits a copy and, on OK, puts it in place of the host's window. Each earlier return gives 0 and
// lets Kopie free the copy, with *window unchanged.
int32_t CHvDlgApp::FensterDialog(CWnd* parent, FENSTERALLG** window, CFensterCB* callback, int32_t verbindung)
{
    if (!window || !*window)
        return 0;
    Kopie<FENSTERALLG, void (*)(FENSTERALLG*)> kopie(FreeWindow);
    if (!FensterKopiereHandle(*window, kopie.Adresse()) || !kopie.get())
        return 0;
    const FensterZeile* zeile = FensterDialogZeile(**window);
    if (!zeile)
        return 0;
    const hvdlg::FensterDialogFabrik* fabrik = hvdlg::FindeFensterDialog(zeile->dialogId);
    if (!fabrik) {
        MeldeFehlendenDialog("window", zeile->dialogId, __LINE__);
        return 0;
    }
    std::unique_ptr<CDialog> dialog = (*fabrik)(parent, m_massEinheit, kopie.get(), callback, verbindung,
                                                zeile->tuerModus);
    if (!dialog || dialog->DoModal() != IDOK)
        return 0;
    // After a return of 1 the old record is gone and *window points to another one; pointers to
    // the old record must not be used any more.
    FensterLoesche(window);
    *window = kopie.Freigeben();
    return 1;
}

int32_t CHvDlgApp::TuerenDialog(CWnd* parent, TUER** door, CFensterCB* callback)
{
    if (!door || !*door)
        return 0;
    Kopie<TUER, void (*)(TUER*)> kopie(FreeDoor);
    if (!TuerKopiereHandle(*door, kopie.Adresse()) || !kopie.get())
        return 0;
    // Only doors of the catalogue have a dialog.
    if (!(*door)->bKatalog)
        return 0;
    const hvdlg::TuerDialogFabrik* fabrik = hvdlg::FindeTuerDialog(kTuerDialog);
    if (!fabrik) {
        MeldeFehlendenDialog("door", kTuerDialog, __LINE__);
        return 0;
    }
    std::unique_ptr<CDialog> dialog = (*fabrik)(parent, m_massEinheit, kopie.get(), callback);
    if (!dialog || dialog->DoModal() != IDOK)
        return 0;
    TuerLoesche(door);
    *door = kopie.Freigeben();
    return 1;
}

int32_t CHvDlgApp::GaubenDialog(CWnd* parent, GAUBE** dormer, CGaubeCB* callback, int32_t a, int32_t b,
                                int32_t verbindung)
{
    if (!dormer || !*dormer)
        return 0;
    Kopie<GAUBE, void (*)(GAUBE*)> kopie(FreeDormer);
    if (!GaubenCopyHandle(*dormer, kopie.Adresse()) || !kopie.get())
        return 0;
    // The copy stands for the host's dormer here: both have the same kind until the dialog has
    // run.
    const int32_t dialogId = GaubenDialogId(kopie.get()->lGaubenArt);
    if (dialogId == kKeinDialog)
        return 0;
    const hvdlg::GaubenDialogFabrik* fabrik = hvdlg::FindeGaubenDialog(dialogId);
    if (!fabrik) {
        MeldeFehlendenDialog("dormer", dialogId, __LINE__);
        return 0;
    }
    std::unique_ptr<CDialog> dialog = (*fabrik)(parent, m_massEinheit, kopie.get(), callback, a, b, verbindung);
    if (!dialog || dialog->DoModal() != IDOK)
        return 0;
    // Only informs the user; the edited dormer is taken over whatever the check finds.
    PruefeKeineCharpente(kopie.get());
    // The pointer is passed by value, so *dormer still holds the freed address until the next
    // statement replaces it.
    GaubenFreeHandle(*dormer);
    *dormer = kopie.Freigeben();
    return 1;
}

// Warns when the dormer sits on a roof of type 13 or one whose bHolzkonstruktion is exactly 1. A
// dormer without a roof passes silently.
void CHvDlgApp::PruefeKeineCharpente(const GAUBE* dormer)
{
    const DACH_Struktur* roof = dormer ? dormer->pDach : nullptr;
    if (!roof || (roof->lDachTyp != 13 && roof->generell.bHolzkonstruktion != 1))
        return;
    MessageBoxA(nullptr, LoadHvDlgString(IDS_KEINE_CHARPENTE), LoadHvDlgString(IDS_GAUBE_EINFUEGEN),
                MB_OK | MB_ICONWARNING);
}

// Unlike the other dispatchers this one cannot replace the host's pointer: the edited copy is
// copied back into the record behind `stair`, and Kopie frees the copy in every case.
int32_t CHvDlgApp::TreppenDialog(CWnd* parent, TREPPE* stair, CTreppeCB* callback, int32_t wert, int32_t verbindung)
{
    if (!stair)
        return 0;
    LeseStandardObjekte();
    Kopie<TREPPE, void (*)(TREPPE*)> kopie(FreeStair);
    if (!Treppen32CopyHandle(stair, kopie.Adresse()) || !kopie.get())
        return 0;
    TREPPENINFO info;
    std::memset(&info, 0, sizeof info);
    // The kind is not read from the record but worked out here into `info`, which the factory then
    // also receives.
    if (!Treppen32EvalInfo(kopie.get(), &info, 1))
        return 0;
    const TreppenZeile* zeile = TreppenDialogZeile(info.lTreppenTyp);
    if (!zeile)
        return 0;
    const hvdlg::TreppenDialogFabrik* fabrik = hvdlg::FindeTreppenDialog(zeile->dialogId);
    if (!fabrik) {
        MeldeFehlendenDialog("stair", zeile->dialogId, __LINE__);
        return 0;
    }
    // Has to come before the factory call, so that the dialog is built on the prepared railings.
    if (zeile->modell)
        BereiteModellVor(*kopie.get());
    if (zeile->katalog && m_treppenHinweis) {
        // Whatever the note's end, the catalogue opens next; the close box keeps the note coming.
        CHinweisDlg hinweis(parent);
        if (hinweis.DoModal() == IDOK && hinweis.m_nichtMehrAnzeigen)
            m_treppenHinweis = 0;
    }
    hvdlg::TreppenDialog dialog = (*fabrik)(parent, m_massEinheit, &info, callback, kopie.get(), wert, verbindung);
    if (!dialog.dialog)
        return 0;
    // The posts are only lent: the array stays with the application object, which frees it, and
    // the dialog must not. LeseStandardObjekte fills it once, so it does not move while a dialog
    // uses it.
    if (zeile->pfosten && dialog.pfostenAnzahl && dialog.pfosten) {
        *dialog.pfostenAnzahl = m_anzahlPfostenObjekte;
        *dialog.pfosten = m_pPfostenObjekte;
    }
    if (dialog.dialog->DoModal() != IDOK)
        return 0;
    TREPPE* host = stair;
    if (!Treppen32CopyHandleDirect(kopie.get(), &host)) {
        MeldeFehler("the edited stair could not be copied into the host's", __LINE__);
        return 0;
    }
    if (zeile->katalog) {
        // The catalogue dialog leaves the model's total height in the copy's word at byte 192.
        static_assert(offsetof(TREPPE, katalog) == 192 && offsetof(TREPPENINFO, fGesamthoehe) == 32);
        // Copied as bytes, because an assignment would convert the member's value instead of
        // keeping its bit pattern. The assertion stops the build if either field moves. The height
        // has to be in `info` before the evaluation below receives it.
        std::memcpy(&info.fGesamthoehe, &kopie.get()->katalog, sizeof info.fGesamthoehe);
        Treppen32StufwerkInvalidiere(stair);
    }
    Treppen32EvalInfo(stair, &info, 0);
    // Set last, so the host's record ends with the copy's flags whatever the steps before left
    // there.
    stair->lFlags = kopie.get()->lFlags;
    return 1;
}
