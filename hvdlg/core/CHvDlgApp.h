// The library's application object: its paths, the dialog unit and number format, the start-up
// picture and the newel-post objects. It starts when the host loads the library and ends when the
// host unloads it.
#pragma once

#include <cstdint>

#include "hvdlg/core/CPfostenObjekt.h"
#include "hvdlg/core/CTypBilder.h"
#include "hvdlg/core/GeschossInfo.h"
#include "hvdlg/core/HvDlgApi.h"
#include "mfc/CString.h"
#include "mfc/CWinApp.h"
#include "win/WinTypes.h"

class CDachCB;
class CFensterCB;
class CGaubeCB;
class CStartupDlg;
class CTreppeCB;
class CWnd;
struct DACH_Struktur;
struct FENSTERALLG;
struct GAUBE;
struct HvCommonEntry;
struct TREPPE;
struct TUER;
struct tDachGenerellCallBacks;

class HVDLG_API CHvDlgApp : public CWinApp {
public:
    // `registriereDialoge` registers the element dialogs of every dialog folder (DialogFabriken.h);
    // it runs at the start of InitInstance.
    explicit CHvDlgApp(void (*registriereDialoge)() = nullptr);
    ~CHvDlgApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;

    // Set-up by the host.
    void SetzeStartOptionen(const char* installFolder, const char* iniFolder, const char* helpPath);
    void SetzeMassEinheit(int32_t unit);  // 1-5, anything else mm; the format stays
    void SetzeMassEinheitUndFormat(int32_t unit, int32_t format1, int32_t format2);
    void ShowStartup(int32_t show, int32_t n, const char* text, const char* iniPath, const char* helpPath,
                     HBITMAP bitmap);
    void SetzeHilfePfad(const char* path);

    // The string buffer's text: the library's string (and n), "" for an id without text.
    const char* LoadStringID(int32_t id);
    const char* LoadStrID_n(int32_t id, int32_t n);

    // The element dispatchers: each picks the dialog of the element's kind, runs it modally on a
    // copy of the host's record and answers 1 when the host's record was replaced (or, for a
    // stair, updated in place), else 0 with the host's record untouched and every copy freed.
    // The roof editors copy the roof themselves.
    int32_t DachEditDialog(CWnd* parent, DACH_Struktur** roof, CDachCB* callback, int32_t verbindung);
    int32_t DachGenerellDialog(CWnd* parent, const tDachGenerellCallBacks* texturen, int32_t verbindung);
    int32_t FensterDialog(CWnd* parent, FENSTERALLG** window, CFensterCB* callback, int32_t verbindung);
    int32_t TuerenDialog(CWnd* parent, TUER** door, CFensterCB* callback);
    int32_t GaubenDialog(CWnd* parent, GAUBE** dormer, CGaubeCB* callback, int32_t a, int32_t b, int32_t verbindung);
    int32_t TreppenDialog(CWnd* parent, TREPPE* stair, CTreppeCB* callback, int32_t wert, int32_t verbindung);
    // Warns when the dormer's roof gets no automatic timber frame; the result is not affected.
    void PruefeKeineCharpente(const GAUBE* dormer);

    // The newel posts, read from the standard folder at the first call.
    void LeseStandardObjekte();
    bool LeseStandardObjekt(const char* folder, const HvCommonEntry& entry, const char* extension,
                            CPfostenObjekt& post);

    CString m_hilfePfad;
    CString m_installPfad;
    CString m_stringPuffer;
    CString m_iniPfad;
    CStartupDlg* m_pStartupDlg = nullptr;
    int32_t m_massEinheit = 1;
    int32_t m_formatArgument1 = 0;
    int32_t m_formatArgument2 = 0;
    int32_t m_genauigkeitsCode = -1;  // -1: no unit text
    int32_t m_formatCode = -1;
    int32_t m_anzahlPfostenObjekte = 0;
    CPfostenObjekt* m_pPfostenObjekte = nullptr;

    // Library-wide state beside the object.
    GESCHOSSINFO m_geschossInfo;
    CTypBilder m_typBilder;  // the pictures of the host's type lists
    int32_t m_dachGenerell = 0;  // type-8 roofs open the classic editor
    int32_t m_treppenHinweis = 1;  // the note before the stair catalogue is still shown
    uint16_t m_halvoTyp = 0;  // the product variant; 1 is the fuller one
    bool m_logSchalterGelesen = false;
    bool m_pfostenNochNichtGelesen = true;

    // Whether the edit fields show feet-and-inch text: both codes are set.
    bool HatEinheitenFormat() const { return m_formatCode >= 0 && m_genauigkeitsCode >= 0; }

private:
    void SetzeIniPfad(const CString& path);

    void (*m_pRegistriereDialoge)() = nullptr;
};

HVDLG_API CHvDlgApp* GetHvDlgApp();

// A text of the library's own string table, whichever module is current ("" when it has none).
CString LoadHvDlgString(UINT id);

// The folder of the host's program file, without a trailing backslash; unlike the install folder
// the host cannot name another.
CString ProgrammOrdner();

// A path of the library's (Windows syntax) as a person reads it in a message: the file system's
// path when it maps to one, else as it stands.
CString AngezeigterPfad(const char* path);

struct HvMiniFile;
// The suite's INI file, split at its last backslash for mini_open (a path without one is a file
// name in an empty folder), opened for writing (mode 0: the defaults of the dialogs) or reading
// (4); null when its path is not set or it does not open.
HvMiniFile* OeffneSuiteIni(int32_t mode = 0);
