// The program's application object. Its InitInstance is the program's whole life: it prepares
// the framework, the settings, the texts and the dialog font, checks the host's command line,
// makes the document, a hidden main frame and the wizard, runs the wizard modally and answers
// FALSE, so that the process ends when the wizard closes.
#pragma once

#include "core/CtvString.h"
#include "framework/CtkFrameWnd.h"
#include "framework/CtvAppSDI.h"

class CstimDlg;
class CstimDoc;
class CstimToolController;
class CstkKernel;
class CtvTool;
class CtvView;

class CstimApp : public CtvAppSDI<CstimApp, CstimDoc, CstkKernel, CstimToolController, CtkFrameWnd, CtvView> {
public:
    static constexpr char kApplicationName[] = "Orbisnap";
    static constexpr char kRegistryKey[] = "Tarvell";
    static constexpr char kMessageFileSuffix[] = ".strings";
    static constexpr char kParameterError[] = "Erreur de parametre.";
    static constexpr int kTitleMessage = 20000035;  // the product title

    CstimApp();
    ~CstimApp() override;

    // Always FALSE.
    BOOL InitInstance() override;
    // The program's help is the wizard's guide: the class library's help (F1) opens it as the
    // page shown opens it from Help > Contents, whatever topic it asks for.
    void WinHelp(DWORD_PTR data, UINT command = HELP_CONTEXT) override;
    // The process's exit status: 0 when the wizard ran, 1 when the command line was refused or
    // start-up failed.
    int ExitInstance() override;
    // The wizard's own input passes its filter first (CstimDlg::DropsInput), also the keys that
    // its widgets keep from the dialog's navigation.
    BOOL PreTranslateMessage(MSG* message) override;

    CtvString GetOutputPath() const { return m_outputPath; }
    HICON GetBigIcon() const { return m_bigIcon; }
    HICON GetSmallIcon() const { return m_smallIcon; }

    // The wizard's document and dialog, while the wizard runs; null otherwise. Every page reaches
    // them here.
    static CstimDoc* GetDocument();
    static CstimDlg* GetWizard();
    // The document's kernel while the wizard runs; null otherwise.
    static CstkKernel* GetDocumentKernel();
    // The tool of the wizard's views: the document's tool controller while the wizard runs, the
    // view's own tool (`own`) otherwise.
    static CtvTool* GetViewTool(CtvTool* own);
    // Which page a rendered panorama is for: 0 the progress page's previews, 1 the render that
    // closes a stitch run (the review page), 2 a render of the output page.
    static int GetRenderPhase();
    static void SetRenderPhase(int phase);

protected:
    DECLARE_MESSAGE_MAP()

private:
    // Steps 12 to 17: from the document to the wizard's end.
    void RunWizard();
    void DestroyIcons();

    CtvString m_outputPath;
    HICON m_bigIcon = nullptr;
    HICON m_smallIcon = nullptr;
    int m_exitCode = 1;
};
