/*
 * Shows a picture's pixel size and its side lengths in metres, and writes edited lengths back as
 * the bitmap's pixels per metre. OnInitDialog reads the file before calling its base class, whose
 * first data exchange copies the members into the controls through DoDataExchange. From then on an
 * edit only sets m_modified. OnOK does the real work: it reads the fields, converts them with
 * Resolution and touches the file only when the rounded result differs from m_storedResolution.
 */
#include "hvexpldb/CTexSettingsPage.h"

#include <cmath>

#include "hvexpldb/CDIB.h"
#include "hvexpldb/HvExplDBResources.h"
#include "mfc/CDataExchange.h"
#include "mfc/CEdit.h"
#include "win/WinCommonControls.h"
#include "win/WinMessageBox.h"
#include "win/WinPath.h"

namespace {

constexpr double kSmallestSize = 0.0001;  // metres; below it a side has no real size
constexpr const char* kRestartNote =
    "Si cette texture est déjà utilisée, les modifications ne\nseront prises en compte qu'au prochain "
    "démarrage\ndu programme.";

}  // namespace

IMPLEMENT_DYNAMIC(CTexSettingsPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CTexSettingsPage, CPropertyPage)
    ON_EN_CHANGE(IDC_TEXTURE_WIDTH, OnSizeChanged)
    ON_EN_CHANGE(IDC_TEXTURE_HEIGHT, OnSizeChanged)
END_MESSAGE_MAP()

CTexSettingsPage::CTexSettingsPage(const std::string& path)
    : CPropertyPage(IDD_TEXTURE_SIZE), m_path(path), m_bitmap(std::make_unique<CDIB>())
{
}

// Defined here, where CDIB is a complete type; the header only declares it, and the unique_ptr
// needs the full class to delete it.
CTexSettingsPage::~CTexSettingsPage() = default;

LONG CTexSettingsPage::Resolution(int32_t pixels, double metres)
{
    // The limit keeps zero and negative lengths out of the division. 100 pixels over 0.3 m give
    // 333.33, plus 0.5 makes 333.83, cut to 333.
    return metres < kSmallestSize ? 0 : static_cast<LONG>(std::trunc(pixels / metres + 0.5));
}

BOOL CTexSettingsPage::OnInitDialog()
{
    BOOL readAsBitmap = FALSE;
    // When loading fails, the pixel counts, lengths and stored resolution keep their initial
    // zeros.
    if (m_bitmap->Load(m_path.c_str(), 0, &readAsBitmap)) {
        const BITMAPINFOHEADER& header = m_bitmap->Header();
        m_pixelWidth = header.biWidth < 0 ? -header.biWidth : header.biWidth;
        m_pixelHeight = m_bitmap->Height();
        m_pixelWidth = m_pixelWidth == 0 ? 1 : m_pixelWidth;
        m_pixelHeight = m_pixelHeight == 0 ? 1 : m_pixelHeight;
        const double x = header.biXPelsPerMeter, y = header.biYPelsPerMeter;
        m_storedResolution = {header.biXPelsPerMeter, header.biYPelsPerMeter};
        // Resolutions are whole numbers, so this test passes from 1 upwards. 512 pixels at 256 per
        // metre show as 2 m; a file without a resolution shows 0.
        m_widthMetres = x >= kSmallestSize ? m_pixelWidth / x : 0;
        m_heightMetres = y >= kSmallestSize ? m_pixelHeight / y : 0;
    }
    m_bitmapFile = readAsBitmap != FALSE;
    m_widthEdit.SubclassDlgItem(IDC_TEXTURE_WIDTH, this);
    m_heightEdit.SubclassDlgItem(IDC_TEXTURE_HEIGHT, this);
    // Filling the fields can raise change notifications; m_initialised is still false here, so
    // OnSizeChanged does not take them for the user's edits.
    CPropertyPage::OnInitDialog();
    if (!m_bitmapFile) {
        m_widthEdit.SetReadOnly(TRUE);
        m_heightEdit.SetReadOnly(TRUE);
    }
    m_widthEdit.SetFocus();
    m_widthEdit.SetSel(0, -1);
    m_modified = false;
    m_initialised = true;
    return FALSE;  // the focus was set
}

void CTexSettingsPage::DoDataExchange(CDataExchange* exchange)
{
    CPropertyPage::DoDataExchange(exchange);
    DDX_HostNumber(exchange, IDC_TEXTURE_WIDTH, m_widthMetres, 7);
    DDX_HostNumber(exchange, IDC_TEXTURE_HEIGHT, m_heightMetres, 7);
    DDX_Text(exchange, IDC_TEXTURE_PIXEL_WIDTH, m_pixelWidth);
    DDX_Text(exchange, IDC_TEXTURE_PIXEL_HEIGHT, m_pixelHeight);
    // People see the file's own path, not the Windows form the catalogue keeps.
    std::string shown;
    // The path, date and size travel through local variables, so a saving exchange discards what
    // those controls hold. Only the lengths and pixel counts reach members.
    if (!win::ToPosixPath(m_path, shown))
        shown = m_path;
    CString path(shown.c_str()), empty;
    DDX_Text(exchange, IDC_TEXTURE_PATH, path);
    DDX_Text(exchange, IDC_TEXTURE_DATE, empty);
    DDX_Text(exchange, IDC_TEXTURE_SIZE, empty);
}

BOOL CTexSettingsPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    return CSpinCalcEdit::StepNotification(lParam, result) ? TRUE : CPropertyPage::OnNotify(wParam, lParam, result);
}

void CTexSettingsPage::OnSizeChanged()
{
    if (m_initialised)
        m_modified = true;
}

void CTexSettingsPage::OnOK()
{
    CPropertyPage::OnOK();
    if (!m_modified || !m_bitmapFile)
        return;
    UpdateData(TRUE);
    // Cleared before the comparison, so a further OK without a new edit stops at the test above.
    m_modified = false;
    // A field written again as it was (leaving it formats its text) changes nothing in the file.
    const std::pair<LONG, LONG> resolution{Resolution(m_pixelWidth, m_widthMetres), Resolution(m_pixelHeight, m_heightMetres)};
    // 512 pixels stored at 256 per metre show as 2 m and convert back to 256, so nothing is
    // written. A stored 0 likewise shows as 0 and returns as 0.
    if (resolution == m_storedResolution)
        return;
    if (m_bitmap->SetResolution(m_path.c_str(), resolution.first, resolution.second)) {
        m_storedResolution = resolution;
        MessageBoxA(GetSafeHwnd(), kRestartNote, "Texture", MB_OK | MB_ICONINFORMATION);
    }
}
