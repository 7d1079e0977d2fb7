/*
 * Runs the program from InitInstance: memory handling, framework, settings and texts are set up
 * first, then the command line is checked, and RunWizard blocks in the modal dialog until it
 * closes. The document and the wizard are held in file-level pointers, which the static accessors
 * hand out. An exception during start-up or in the wizard reaches one handler, which deletes both
 * objects and shows an error. ExitInstance then reports the exit code that InitInstance settled.
 */
#include "CstimApp.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "CheckMessageFile.h"
#include "CstimCommandLineInfo.h"
#include "CstimDlg.h"
#include "CstimDoc.h"
#include "CstimModalWidget.h"
#include "CstimPage.h"
#include "DialogFont.h"
#include "core/CtvMessageServer.h"
#include "core/Paths.h"
#include "core/ProcessAllocator.h"
#include "framework/CtqMessagePrompter.h"
#include "framework/CtvFont.h"
#include "mfc/AfxOle.h"
#include "mfc/CException.h"
#include "mfc/NewMode.h"
#include "publish/CtvPreferences.h"
#include "scene/CsgSceneServices.h"
#include "widgets/CtwWidgetSet.h"
#include "win/WinHelp.h"
#include "win/WinMessage.h"
#include "win/WinResource.h"
#include "win/WinWindowTree.h"

namespace {


// Both pointers are set in RunWizard and reset to null there or in InitInstance's handler, so
// callers of the accessors must expect null outside that span.
CstimDoc* s_document = nullptr;
CstimDlg* s_wizard = nullptr;
int s_renderPhase = 0;

// Replaces one of the class library's strings, which the application owns (malloc'ed).
void ReplaceAppString(LPCSTR& slot, const char* text)
{
    // The old string is freed before the copy is made, so `text` must not point into the slot's
    // own string.
    std::free(const_cast<char*>(slot));
    slot = ::strdup(text);
}

}  // namespace

BEGIN_MESSAGE_MAP(CstimApp, CtqApplication)
    ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

CstimApp::CstimApp() : CtvAppSDI(kApplicationName) {}

CstimApp::~CstimApp() { DestroyIcons(); }

CstimDoc* CstimApp::GetDocument() { return s_document; }

CstimDlg* CstimApp::GetWizard() { return s_wizard; }

BOOL CstimApp::PreTranslateMessage(MSG* message)
{
    // TRUE marks the message as handled, so a dropped press or key goes no further.
    if (message && s_wizard && s_wizard->DropsInput(*message))
        return TRUE;
    return CtvAppSDI::PreTranslateMessage(message);
}

CstkKernel* CstimApp::GetDocumentKernel() { return s_document ? &s_document->GetKernel() : nullptr; }

CtvTool* CstimApp::GetViewTool(CtvTool* own)
{
    return s_document ? &s_document->GetToolController() : own;
}

int CstimApp::GetRenderPhase() { return s_renderPhase; }

void CstimApp::SetRenderPhase(int phase) { s_renderPhase = phase; }

void CstimApp::WinHelp(DWORD_PTR /*data*/, UINT command)
{
    if (command == HELP_QUIT || !s_wizard || !s_wizard->GetModalWidget())
        return;
    const CstimModalWidget* root = s_wizard->GetModalWidget();
    if (CstimPage* page = root->GetPages() ? root->GetPage(root->GetPages()->GetCurrentPage()) : nullptr)
        page->OpenHelpContents();
}

void CstimApp::DestroyIcons()
{
    // Both handles may name the same icon, which must be destroyed once; clearing them afterwards
    // makes a second call harmless.
    if (m_smallIcon && m_smallIcon != m_bigIcon)
        ::DestroyIcon(m_smallIcon);
    if (m_bigIcon)
        ::DestroyIcon(m_bigIcon);
    m_bigIcon = m_smallIcon = nullptr;
}

BOOL CstimApp::InitInstance()
{
    m_exitCode = 1;
    // The heap is set up before any thread of the image code exists.
    ConfigureProcessAllocator();
    // Mode 1 makes a failed malloc call the new handler too, as a failed operator new does; both
    // earlier settings are put back at the end.
    const int previousNewMode = _set_new_mode(1);
    const std::new_handler previousHandler = std::set_new_handler(&CtqApplication::OnOutOfMemory);
    try {
        if (CtqApplication::InitInstance()) {
            AfxOleInit();
            Enable3dControlsStatic();
            // Profile values live under the user's key "Tarvell\Orbisnap".
            SetRegistryKey(kRegistryKey);
            // The profile name stays the fixed application name, while m_pszAppName takes the
            // title from the message file further down.
            ReplaceAppString(m_pszProfileName, kApplicationName);

            // The message file of the program folder, checked against the built-in English table,
            // which replaces it (with a warning) when it lacks any text.
            CtvMessageServer::GetInstance()->Load(GetProgramDirectory() + kApplicationName + kMessageFileSuffix);
            // The result can be ignored, but the check must precede the title lookup, which needs
            // a settled table.
            CheckMessageFile();

            SetName(kApplicationName);
            const CtvString title = CtvMessageServer::GetInstance()->GetMessage(kTitleMessage);
            ReplaceAppString(m_pszAppName, title.ToStdString().c_str());

            InstallDialogFont();
            CtvFont::SetDefaultFaceName("Tahoma");
            GetPreferences().SetSTPreviewModeCylinder(0);

            CstimCommandLineInfo commandLine;
            ParseCommandLine(commandLine);
            // Flags count as files too, except "hwnd" and the parameter after it: "-hwnd 1234
            // out.jpg" gives one file and passes, "-x out.jpg" gives two and is refused with exit
            // code 1.
            if (commandLine.m_fileCount != 1) {
                AfxMessageBox(kParameterError, MB_OK);
            } else {
                m_outputPath = commandLine.m_files.front();
                RunWizard();
                // Reached whenever RunWizard returns normally, so a cancelled wizard also exits
                // with 0.
                m_exitCode = 0;
            }
        }
    } catch (...) {
        // Whatever was made goes first: the document saves its settings as it goes.
        delete s_wizard;
        s_wizard = nullptr;
        // The document goes after the wizard, as in RunWizard, because the pages reach it through
        // GetDocument.
        delete s_document;
        s_document = nullptr;
        CtvString text;
        CtvString::Format(text, CtvMessageServer::GetInstance()->GetMessage(kInternalErrorMessage).GetMultiByte(),
                          GetName().ToStdString().c_str());
        CtqMessagePrompter().Prompt(text, CtvMessagePrompter::kIconError, CtvMessagePrompter::kOk, 1, 0);
        m_exitCode = 1;
    }
    ReleaseDialogFont();
    std::set_new_handler(previousHandler);
    _set_new_mode(previousNewMode);
    return FALSE;
}

void CstimApp::RunWizard()
{
    // The preferences file named in the profile, and what a project database borrows from the
    // scene graph, before the document makes its kernel.
    ReadSettings();
    CsgRegisterSceneServices();
    // The document must exist before the dialog is built, since the wizard's pages and views look
    // it up through the static accessors.
    s_document = new CstimDoc;

    DestroyIcons();
    m_bigIcon = LoadStimIcon(32);
    m_smallIcon = LoadStimIcon(16);

    auto* frame = new CtkFrameWnd;
    m_pMainWnd = frame;
    frame->Create(nullptr, "", 0, CRect(0, 0, 0, 0), nullptr, nullptr, 0);
    frame->SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_bigIcon));
    // If the small icon failed to load, the big one stands in for it.
    frame->SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_smallIcon ? m_smallIcon : m_bigIcon));

    s_wizard = new CstimDlg(m_pMainWnd);
    s_wizard->DoModal();
    delete s_wizard;
    s_wizard = nullptr;
    delete s_document;
    s_document = nullptr;
}

int CstimApp::ExitInstance()
{
    CtqApplication::ExitInstance();
    return m_exitCode;
}
