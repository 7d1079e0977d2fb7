#include "CstimPrefsDlg.h"

#include "CstimApp.h"
#include "CstimDoc.h"
#include "mfc/CDataExchange.h"
#include "resource.h"

CstimPrefsDlg::CstimPrefsDlg(CWnd* parent, CstimDoc* document)
    : CtqDialog(IDD_PREFERENCES, parent), m_document(document ? document : CstimApp::GetDocument())
{
}

BOOL CstimPrefsDlg::OnInitDialog()
{
    if (m_document) {
        m_rotate = m_document->m_rotate ? 1 : 0;
        m_flip = m_document->m_flip ? 1 : 0;
        m_autoCrop = m_document->m_autoCrop ? 1 : 0;
        m_fullSphere = m_document->m_projectType == CstimDoc::kFullSphere ? 1 : 0;
        m_highDefinition = m_document->IsHighDefinition() ? 1 : 0;
        m_defaultFocal = m_document->m_defaultFocal;
        m_renderHeight = m_document->m_renderHeight;
        m_hdRenderHeight = m_document->m_hdRenderHeight;
        m_jpegQuality = m_document->m_jpegQuality;
    }
    // The base fills the controls from the values above.
    CtqDialog::OnInitDialog();
    return TRUE;
}

void CstimPrefsDlg::DoDataExchange(CDataExchange* exchange)
{
    CtqDialog::DoDataExchange(exchange);
    DDX_Check(exchange, IDC_ROTATE, m_rotate);
    DDX_Check(exchange, IDC_FLIP, m_flip);
    DDX_Check(exchange, IDC_AUTO_CROP, m_autoCrop);
    DDX_Check(exchange, IDC_FULL_SPHERE, m_fullSphere);
    DDX_Check(exchange, IDC_HIGH_DEFINITION, m_highDefinition);
    DDX_Text(exchange, IDC_DEFAULT_FOCAL, m_defaultFocal);
    DDX_Text(exchange, IDC_RENDER_HEIGHT, m_renderHeight);
    DDX_Text(exchange, IDC_HD_RENDER_HEIGHT, m_hdRenderHeight);
    DDX_Text(exchange, IDC_JPEG_QUALITY, m_jpegQuality);
    DDV_MinMaxInt(exchange, m_jpegQuality, 1, 100);
}

void CstimPrefsDlg::OnOK()
{
    // A refused value has been told to the person; the dialog stays and nothing is copied.
    if (!UpdateData(TRUE))
        return;
    if (m_document) {
        m_document->SetDefaultFocal(m_defaultFocal);
        m_document->SetHighDefinition(m_highDefinition != 0);
        m_document->m_rotate = m_rotate != 0;
        m_document->m_flip = m_flip != 0;
        m_document->m_autoCrop = m_autoCrop != 0;
        m_document->m_hdRenderHeight = m_hdRenderHeight;
        m_document->m_renderHeight = m_renderHeight;
        m_document->m_jpegQuality = m_jpegQuality;
        // Full Sphere is the one choice of project type here: checked it is taken, unchecked a
        // full sphere goes back to a plain panorama (the mosaic types are left alone).
        if (m_fullSphere)
            m_document->m_projectType = CstimDoc::kFullSphere;
        else if (m_document->m_projectType == CstimDoc::kFullSphere)
            m_document->m_projectType = CstimDoc::kPanorama;
    }
    EndDialog(IDOK);
}
