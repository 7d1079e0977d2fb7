/*
 * Measures a roof once, in the constructor, and keeps the results as finished strings that the
 * data exchange puts into the fields. A table ties each field to its unit label, to the byte
 * offset of its value in the quantities record and to length or area formatting. The unit is
 * tested both when the strings are made and when the labels are set, so both go through Imperial
 * and cannot disagree.
 */
#include "hvdlg/roof/CDachEigenschaftenDlg.h"

#include <cstddef>

#include "HvCommon/HvCommon.h"
#include "HvRoof/HvRoof.h"
#include "hvdlg/core/CEinheitUmrechner.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/core/CLocaleText.h"
#include "hvdlg/roof/CHolzlisteDlg.h"
#include "hvdlg/roof/DachBegleitResources.h"
#include "mfc/CDataExchange.h"

namespace {

constexpr double kMeterNachYard = 1.0936133;
// The square of the length factor: 1.0936133 x 1.0936133 = 1.19599. The two constants must change
// together.
constexpr double kQuadratmeterNachQuadratyard = 1.19599;
constexpr int32_t kMassRundung = -2;  // hundredths
constexpr int32_t kVollversion = 1;  // the product variant that offers the timber list

// One value field: where its value lies in the quantities record, its unit label, and whether it
// is an area.
struct Feld {
    int id;
    int einheit;
    size_t offset;
    bool flaeche;
};

// The groups lie back to back behind the first 8 bytes: 0 is the roof, 1 the dormers, 2 the total.
constexpr size_t Gruppe(size_t group) { return 8 + group * sizeof(DACHMASSEN_GRUPPE); }

// Row by row; the valleys have no dormer field.
constexpr Feld kFelder[CDachEigenschaftenDlg::kAnzahlFelder] = {
    {IDC_DE_TRAUFEN_DACH, IDC_DE_TRAUFEN_DACH_E, Gruppe(0) + 0, false},
    {IDC_DE_TRAUFEN_GAUBEN, IDC_DE_TRAUFEN_GAUBEN_E, Gruppe(1) + 0, false},
    {IDC_DE_TRAUFEN_GESAMT, IDC_DE_TRAUFEN_GESAMT_E, Gruppe(2) + 0, false},
    {IDC_DE_UEBERSTAND_DACH, IDC_DE_UEBERSTAND_DACH_E, Gruppe(0) + 8, false},
    {IDC_DE_UEBERSTAND_GAUBEN, IDC_DE_UEBERSTAND_GAUBEN_E, Gruppe(1) + 8, false},
    {IDC_DE_UEBERSTAND_GESAMT, IDC_DE_UEBERSTAND_GESAMT_E, Gruppe(2) + 8, false},
    {IDC_DE_FIRST_DACH, IDC_DE_FIRST_DACH_E, Gruppe(0) + 16, false},
    {IDC_DE_FIRST_GAUBEN, IDC_DE_FIRST_GAUBEN_E, Gruppe(1) + 16, false},
    {IDC_DE_FIRST_GESAMT, IDC_DE_FIRST_GESAMT_E, Gruppe(2) + 16, false},
    {IDC_DE_GRAT_DACH, IDC_DE_GRAT_DACH_E, Gruppe(0) + 32, false},
    {IDC_DE_GRAT_GAUBEN, IDC_DE_GRAT_GAUBEN_E, Gruppe(1) + 32, false},
    {IDC_DE_GRAT_GESAMT, IDC_DE_GRAT_GESAMT_E, Gruppe(2) + 32, false},
    {IDC_DE_KEHLE_DACH, IDC_DE_KEHLE_DACH_E, Gruppe(0) + 40, false},
    {IDC_DE_KEHLE_GESAMT, IDC_DE_KEHLE_GESAMT_E, Gruppe(2) + 40, false},
    {IDC_DE_DECKUNG_DACH, IDC_DE_DECKUNG_DACH_E, Gruppe(0) + 48, true},
    {IDC_DE_DECKUNG_GAUBEN, IDC_DE_DECKUNG_GAUBEN_E, Gruppe(1) + 48, true},
    {IDC_DE_DECKUNG_GESAMT, IDC_DE_DECKUNG_GESAMT_E, Gruppe(2) + 48, true},
};

// The table's offsets are written by hand, so a record whose checked members move stops the build
// here instead of filling fields with wrong values.
static_assert(offsetof(DACHMASSEN, dach) == Gruppe(0) && offsetof(DACHMASSEN, gesamt) == Gruppe(2));
static_assert(offsetof(DACHMASSEN_GRUPPE, dKehlen) == 40 && offsetof(DACHMASSEN_GRUPPE, dDeckung) == 48);

// Reads a double at a raw byte offset without a check, so the offset has to come from kFelder.
double Wert(const DACHMASSEN& quantities, size_t offset)
{
    return *reinterpret_cast<const double*>(reinterpret_cast<const unsigned char*>(&quantities) + offset);
}

// Relies on the imperial units being numbered without a gap from EINHEIT_IN to EINHEIT_FT.
bool Imperial(int32_t unit) { return unit >= EINHEIT_IN && unit <= EINHEIT_FT; }

}  // namespace

BEGIN_MESSAGE_MAP(CDachEigenschaftenDlg, CHvDialog)
    ON_BN_CLICKED(IDC_DE_HOLZLISTE, OnHolzliste)
END_MESSAGE_MAP()

CDachEigenschaftenDlg::CDachEigenschaftenDlg(CWnd* parent, int32_t unit, DACH_Struktur* roof)
    : CHvDialog(IDD_DACH_EIGENSCHAFTEN, parent), m_einheit(unit), m_pDach(roof)
{
    if (!roof)
        return;
    DACHMASSEN quantities;
    DachMassenInit(&quantities);
    // A failed measurement leaves the strings empty, so the fields show blanks instead of zeros.
    if (!DachMassenBerechnen(roof, &quantities))
        return;
    for (int i = 0; i < kAnzahlFelder; ++i) {
        const double value = Wert(quantities, kFelder[i].offset);
        // Formatted for good here: changing m_einheit later would alter the labels but not these
        // strings.
        m_werte[i] = kFelder[i].flaeche ? FormatFlaeche(value) : FormatLaenge(value);
    }
}

CString CDachEigenschaftenDlg::FormatLaenge(double metres) const
{
    // Converted first, rounded second: 10 m become 10.936133 yd and show as 10.94, padded to eight
    // characters.
    const double value = Imperial(m_einheit) ? metres * kMeterNachYard : metres;
    return CString(hvdlg::FormatCLocale("%8.2f", HvCommon_PRound(value, kMassRundung)).c_str());
}

CString CDachEigenschaftenDlg::FormatFlaeche(double squareMetres) const
{
    const double value = Imperial(m_einheit) ? squareMetres * kQuadratmeterNachQuadratyard : squareMetres;
    return CString(hvdlg::FormatCLocale("%8.2f", HvCommon_PRound(value, kMassRundung)).c_str());
}

void CDachEigenschaftenDlg::DoDataExchange(CDataExchange* exchange)
{
    CHvDialog::DoDataExchange(exchange);
    for (int i = 0; i < kAnzahlFelder; ++i)
        DDX_String(exchange, kFelder[i].id, m_werte[i]);
    // The labels name metres or yards; an unknown unit keeps those of the template.
    if (m_einheit < EINHEIT_MM || m_einheit > EINHEIT_FT)
        return;
    const CString unit = GetHvDlgApp()->LoadStringID(Imperial(m_einheit) ? IDS_EINHEIT_YD : IDS_EINHEIT_M);
    // Area labels are the length label with a 2 appended.
    for (const Feld& feld : kFelder)
        SetDlgItemText(feld.einheit, feld.flaeche ? unit + "2" : unit);
}

BOOL CDachEigenschaftenDlg::OnInitDialog()
{
    CHvDialog::OnInitDialog();
    if (CWnd* button = GetDlgItem(IDC_DE_HOLZLISTE))
        button->ShowWindow(GetHvDlgApp()->m_halvoTyp == kVollversion ? SW_SHOW : SW_HIDE);
    return TRUE;
}

void CDachEigenschaftenDlg::OnHolzliste()
{
    // The list works on the caller's roof, not a copy, so that roof must outlive this dialog.
    CHolzlisteDlg list(nullptr, m_pDach);
    list.DoModal();
}
