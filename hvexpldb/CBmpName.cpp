/*
 * Runs a dialog around a single text field: the constructor copies the name and caption, and the
 * data exchange moves m_name into the field and back.
 */
#include "hvexpldb/CBmpName.h"

#include "mfc/CDataExchange.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CWinApp.h"
#include "win/WinMessage.h"

namespace {
constexpr DWORD kNameHelpContext = 0x2281C;
}  // namespace

CBmpName::CBmpName(CWnd* parent, LPCSTR caption, LPCSTR name)
    : CDialog(IDD_BMP_NAME, parent), m_name(name ? name : ""), m_caption(caption ? caption : "")
{
}

BOOL CBmpName::OnInitDialog()
{
    // The base call runs the first data exchange, which puts m_name into the field.
    CDialog::OnInitDialog();
    if (!m_caption.IsEmpty())
        SetWindowText(m_caption);
    return TRUE;
}

void CBmpName::DoDataExchange(CDataExchange* exchange)
{
    CDialog::DoDataExchange(exchange);
    DDX_Text(exchange, IDC_BMP_NAME, m_name);
}

BEGIN_MESSAGE_MAP(CBmpName, CDialog)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

BOOL CBmpName::OnHelpInfo(HELPINFO*)
{
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(kNameHelpContext);
    return TRUE;
}
