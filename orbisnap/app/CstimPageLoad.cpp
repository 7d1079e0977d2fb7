/*
 * Drives the steps that the image-loading pages share, from choosing files to the finished stitch.
 * Button clicks arrive in OnChildNotify; for Process it first has the derived page fill the
 * arrangement through PrepareStitch and only then starts the run. Process shows page 4, calls
 * RunStitch and AfterStitch, and ends on page 5 when both succeed or back on the load page when
 * either does not. m_links carries neighbour pairs into the stitch, and m_failedShots carries the
 * photographs a failure named out to the strip's marks.
 */
#include "CstimPageLoad.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "CstimApp.h"
#include "CstimDoc.h"
#include "CstimImageStrip.h"
#include "CstimDlg.h"
#include "CstimModalWidget.h"
#include "CstimPrefsDlg.h"
#include "CstimPageProgress.h"
#include "CstimProgressMgr.h"
#include "CstimToolSelect.h"
#include "LeftOutShots.h"
#include "LoadPageButtons.h"
#include "RegistrySettings.h"
#include "StitchFailure.h"
#include "core/CtvDatabase.h"
#include "core/CtvMessageServer.h"
#include "core/CtvShot.h"
#include "core/DatabaseNotifierFamily.h"
#include "core/Paths.h"
#include "framework/CtkApplication.h"
#include "framework/CtqImageBrowser.h"
#include "framework/CtqMessagePrompter.h"
#include "framework/CtvApplication.h"
#include "framework/CtvToolEvent.h"
#include "kernel/CtvStatusNotifier.h"
#include "kernel/KernelNotifierFamilies.h"
#include "kernel/ShotNotifierFamilies.h"
#include "mfc/AfxModuleState.h"
#include "publish/Ctv2DTexturePrefsChangeNotifier.h"
#include "publish/CtvPreferences.h"
#include "publish/CtvPreferencesKernel.h"
#include "win/WinFile.h"
#include "win/WinWindow.h"

namespace {

constexpr int kLoadLoadImagesTitle = 20000001;  // "Load Images"
constexpr int kLoadResetQuestion = 20000012;
constexpr int kLoadInitializingMessage = 20000500;
constexpr int kLoadRenderingMessage = 20000505;
constexpr int kLoadScannedDocumentStitchMode = 2;
constexpr int kLoadFirstCameraDrive = 'Z';
constexpr int kLoadCameraDriveTries = 22;  // Z: down to E:
constexpr int kLoadShotsAdded = 0;
constexpr int kLoadShotsReleased = 1;
constexpr int kLoadDatabaseEmptied = 1;


// Restores the cursor on every way out of the scope.
class WaitCursor {
public:
    WaitCursor() { CtkBeginWaitCursor(); }
    ~WaitCursor() { CtkEndWaitCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

// Being static, the count survives a change of page: a sequence begun on one load page can be
// finished on the other.
int CstimPageLoad::s_keyCounter = 0;

CstimPageLoad::CstimPageLoad(int width, int height) : CstimPage(width, height)
{
    CtvSubscriber::Subscribe(kSelectionChangeNotifierFamily);
    // Shots also come and go without the page's buttons: dropped on the strip, or undone.
    CtvSubscriber::Subscribe(kShotNotifierFamily, kLoadShotsAdded);
    CtvSubscriber::Subscribe(kShotNotifierFamily, kLoadShotsReleased);
    CtvSubscriber::Subscribe(kDatabaseNotifierFamily, kLoadDatabaseEmptied);
}

CstimPageLoad::~CstimPageLoad() = default;

void CstimPageLoad::Notify(const CtvNotifier& /*notifier*/)
{
    // The subscriptions start in the constructor, before the page has a window or buttons, so a
    // notification that comes without a window is dropped.
    if (GetSafeHwnd())
        UpdateButtons();
}

// Acts on the page's own clicks, then refreshes the buttons and hands the notification to the base
// page, which sees the handled clicks as well. A refused Process is the exception and returns at
// once.
int CstimPageLoad::OnChildNotify(int id, int code, int x, int y, void* extra)
{
    if (code == kNotifyClick) {
        switch (id) {
        case kAddId: AddImages(); break;
        case kRemoveId: Remove(); break;
        case kRotateId: Rotate(); break;
        case kNewId:
            EmptyProject();
            GotoFirstPage();
            break;
        case kResetId:
            if (CtqMessagePrompter().Prompt(CstimPage::MessageText(kLoadResetQuestion), CtvMessagePrompter::kIconInformation,
                                            CtvMessagePrompter::kYesNo, 1, 0) == CtvMessagePrompter::kResultYes)
                EmptyProject();
            break;
        case kProcessId:
            // A refused arrangement changes nothing on the page.
            if (!PrepareStitch())
                return id;
            // Runs the whole stitch before returning, so by the next line the wizard already
            // stands on another page or is back on a load page.
            Process();
            break;
        default: break;
        }
    }
    // The action above may have changed pages, so the window is checked again before the buttons
    // are touched.
    if (GetSafeHwnd())
        UpdateButtons();
    return CstimPage::OnChildNotify(id, code, x, y, extra);
}

CtvString CstimPageLoad::GetStartFolder()
{
    CtvString folder = ReadRegistryString(RegistryValue::kPreviousImagePath, "");
    if (!folder.IsEmpty())
        return folder;
    char path[] = "Z:\\DCIM\\";
    for (int i = 0; i < kLoadCameraDriveTries; ++i) {
        // Steps down one letter a turn: i = 0 tries Z: and i = 21 tries E:, so D: and C: are not
        // probed.
        path[0] = static_cast<char>(kLoadFirstCameraDrive - i);
        // A missing folder or a drive without a card gives the invalid value, and the search moves
        // on to the next letter.
        if (::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES)
            return CtvString(path);
    }
    return CtvString("C:\\");
}

void CstimPageLoad::AddImages()
{
    CstimDoc* document = CstimApp::GetDocument();
    // Several single images at once. The preview always shows, without its switch, except for a
    // scanned document, where the person switches the preview and the image details.
    CtqImageBrowser browser(true);
    // Without a document the details stay hidden, as they do for the project types other than a
    // scanned document.
    browser.SetInfoHidden(!document || document->m_projectType != CstimDoc::kScannedDocument);
    browser.SetTitle(CstimPage::MessageText(kLoadLoadImagesTitle));
    browser.SetInitialFolder(GetStartFolder());
    const bool chosen = browser.RunOpen();
    // Done before the result is looked at, so the main window becomes active again after a
    // cancelled choice too.
    if (CWnd* main = AfxGetMainWnd())
        ::SetActiveWindow(main->GetSafeHwnd());
    if (!chosen || !document)
        return;
    std::vector<CtvString> files;
    browser.GetPathNames(files);
    LoadFiles(files);
}

// Takes the list by value because it sorts it; the caller's order is left alone.
void CstimPageLoad::LoadFiles(std::vector<CtvString> files)
{
    CstimDoc* document = CstimApp::GetDocument();
    if (files.empty() || !document)
        return;
    // The order of the shots is the order of their paths, whatever order they were chosen in.
    std::stable_sort(files.begin(), files.end());
    // Relies on the sort above, since the front entry decides the folder. It is stored before
    // loading starts, so it is remembered however the loading goes.
    WriteRegistryString(RegistryValue::kPreviousImagePath, GetDirectory(files.front()));
    {
        WaitCursor wait;
        document->GetKernel().Seamer().LoadImages(files, 0, false);
    }
    if (!m_strip)
        return;
    // Looks the first file up by its path, because LoadImages is not asked for ids here. The
    // search stops at the first shot with that path, so when the same file is in the project more
    // than once, the earliest in iteration order is shown.
    for (auto shots = document->GetKernel().GetDatabase().GetShotIterator(); !shots.IsAtEnd(); shots.Next())
        if (shots.Get()->GetImageFile() == files.front()) {
            m_strip->ScrollToShot(shots.GetId());
            break;
        }
}

// Called by the derived pages each time they are shown, since the select tool and the thumbnail
// preference belong to the document and the program rather than to one page. A size of 0 or less
// changes only the drag setting.
void CstimPageLoad::PrepareStrip(int thumbnailSize, bool allowDrag)
{
    if (CstimDoc* document = CstimApp::GetDocument())
        if (auto* select = dynamic_cast<CstimToolSelect*>(
                document->GetToolController().FindTool(typeid(CstimToolSelect))))
            select->SetAllowDrag(allowDrag);
    CtvPreferencesKernel& preferences = GetPreferencesKernel();
    // An unchanged size ends here, which spares the strips a needless rebuild of their thumbnails.
    if (thumbnailSize <= 0 || preferences.GetPreferences().GetThumbnailSize() == thumbnailSize)
        return;
    preferences.GetPreferences().SetThumbnailSize(thumbnailSize);
    // Published after the size is stored, so a subscriber that reads the preference while being
    // notified finds the new value.
    CtvPublisher::Publish(Ctv2DTexturePrefsChangeNotifier());
}

// Sends the application's own remove command instead of deleting shots here, and only while that
// command is enabled.
void CstimPageLoad::Remove()
{
    CtvApplication* application = CtvApplication::Instance();
    if (application && application->IsCommandEnabled(kRemoveShotsCommand, 0))
        application->SendValue(kRemoveShotsCommand, 0);
}

// Answers false for an unknown id and when there is no document.
bool CstimPageLoad::IsInSlot(int shotId)
{
    const CstimDoc* document = CstimApp::GetDocument();
    const CtvShot* shot = document ? const_cast<CstimDoc*>(document)->GetKernel().GetDatabase().FindShot(shotId) : nullptr;
    return shot && shot->IsInSlot();
}

int CstimPageLoad::NextOrientation(int code)
{
    switch (code) {
    case 0: return 1;
    case 1: return 3;
    case 3: return 2;
    // Code 2 closes the cycle here, and an unknown code also falls back to 0.
    default: return 0;
    }
}

// Turns the selected shots, or every shot when nothing is selected. Shots in a slot are skipped
// either way, so a selection made up only of placed shots turns nothing.
void CstimPageLoad::Rotate()
{
    CstimDoc* document = CstimApp::GetDocument();
    if (!document)
        return;
    CstkKernel& kernel = document->GetKernel();
    // The ids are gathered first and the shots changed afterwards, so no iterator is open on the
    // selection or the database while shots change.
    std::vector<int> targets;
    for (auto selection = kernel.GetSelection(kShotElementType); !selection.IsAtEnd(); selection.Next())
        targets.push_back(selection.Get());
    if (targets.empty())
        for (auto shots = kernel.GetDatabase().GetShotIterator(); !shots.IsAtEnd(); shots.Next())
            targets.push_back(shots.GetId());
    for (int id : targets) {
        const CtvShot* shot = kernel.GetDatabase().FindShot(id);
        if (shot && !shot->IsInSlot())
            kernel.Shots().ChangeShotTransformation(id, NextOrientation(shot->GetOrientation()));
    }
}

void CstimPageLoad::EmptyProject()
{
    if (CstimDoc* document = CstimApp::GetDocument())
        document->GetKernel().EmptyDatabase();
}

// Runs the stitch from start to end and chooses the page that follows. The caller must have had
// PrepareStitch succeed, because the run reads the arrangement and links it leaves.
void CstimPageLoad::Process()
{
    // The marks of the last run's photographs left out stand until this run tells its own.
    if (m_strip)
        m_strip->SetLeftOut(std::vector<CstimImageStrip::LeftOut>());
    // Emptied before the run so that a run which ends without naming photographs leaves no marks
    // from an earlier failure.
    m_failedShots.clear();
    // The progress page has to be up before RunStitch, which takes late cancels and failed shots
    // from it.
    GotoPage(4);
    // AfterStitch is reached only when RunStitch succeeded; a false from either leads to the
    // clean-up below.
    if (RunStitch() && AfterStitch()) {
        if (CstimDoc* document = CstimApp::GetDocument(); document && m_strip) {
            // A photograph repeating another is marked for as long as both are there.
            std::vector<CstimImageStrip::LeftOut> marks;
            for (const LeftOutPhotograph& photograph : GetLeftOutPhotographs(document->GetKernel())) {
                marks.push_back({{photograph.shot}, {photograph.shot}});
                // An other of 0 means there is no second photograph. If shot 7 repeats shot 3,
                // then 3 is added to the about list of the mark for 7.
                if (photograph.other)
                    marks.back().about.push_back(photograph.other);
            }
            m_strip->SetLeftOut(std::move(marks));
        }
        GotoPage(5);
        return;
    }
    // Reached after a failure, a cancel or a refusal by AfterStitch. The stitch and the markers
    // are reset while the project keeps its shots, so the person can rearrange them and try again.
    if (CstimDoc* document = CstimApp::GetDocument()) {
        WaitCursor wait;
        document->GetKernel().Seamer().ResetStitch();
        document->GetKernel().ClearMarkers();
    }
    // The photographs a failure was about stay marked until the next run, or until one of them
    // is removed: the failure was about them together.
    if (m_strip)
        m_strip->SetLeftOut(m_failedShots.empty() ? std::vector<CstimImageStrip::LeftOut>()
                                                  : std::vector<CstimImageStrip::LeftOut>{{m_failedShots, m_failedShots}});
    GotoLoadPage();
}

// Goes through assembling, equalising and rendering in that order, publishing a status text before
// the first and the last. False covers a missing document, a failure, a cancel and an unsuccessful
// render; only the first two kinds of stitch result fill m_failedShots.
bool CstimPageLoad::RunStitch()
{
    CstimDoc* document = CstimApp::GetDocument();
    if (!document)
        return false;
    WaitCursor wait;
    CtvStatusNotifier status;
    status.SetStatusText(CstimPage::MessageText(kLoadInitializingMessage));
    CtvPublisher::Publish(status);
    CstimApp::SetRenderPhase(0);
    CstkKernel& kernel = document->GetKernel();
    CtvStitch* stitch = kernel.Seamer().GetCurrentStitch();
    kernel.Mosaic().SetStitchMode(stitch, document->m_projectType == CstimDoc::kScannedDocument
                                              ? kLoadScannedDocumentStitchMode
                                              : 0);
    // m_links is empty for a single row, whose PrepareStitch clears it; a mosaic passes its
    // touching pairs.
    const int result = kernel.Mosaic().AutoStitch(stitch, document->m_projectType == CstimDoc::kPanorama, m_links);
    CstimDlg* wizard = CstimApp::GetWizard();
    // Stays null without a wizard or when page 4 is of another type, so each later use tests it.
    auto* progress = wizard ? dynamic_cast<CstimPageProgress*>(wizard->GetModalWidget()->GetPage(4)) : nullptr;
    if (result == kStitchFailed) {
        // The engine's reason, naming the photographs it is about: the order of the photographs
        // is seldom the cause.
        const StitchFailure failure = DescribeStitchFailure(kernel);
        m_failedShots = failure.shots;
        CtqMessagePrompter().Prompt(failure.text, CtvMessagePrompter::kIconWarning, CtvMessagePrompter::kOk, 1, 0);
        return false;
    }
    if (result == kStitchCancelled) {
        // A cancelled run can name photographs too; they are taken over from the progress page,
        // and Process marks them like those of a failure.
        if (progress)
            m_failedShots = progress->TakeFailedShots();
        return false;
    }
    // Requested before Render, so that the request is in place when the picture is made.
    kernel.Mosaic().RequestEqualize(stitch);
    status.SetStatusText(CstimPage::MessageText(kLoadRenderingMessage));
    CtvPublisher::Publish(status);
    CstimApp::SetRenderPhase(1);
    const bool rendered = document->Render(document->GetRenderHeight(), 2, true);
    // Set back whether or not the render succeeded, so the phase does not stay at 1 after the run.
    CstimApp::SetRenderPhase(0);
    // Clicks made while the run was busy go to the progress page still shown: a Cancel among them
    // counts, and none lands on the buttons of the page that follows.
    if (rendered && progress && progress->TakeLateCancel())
        return false;
    return rendered;
}

// Follows the key word one released key at a time, with Shift held for each letter. Any other
// release that arrives here starts the count again, and the wrong letter is not tried as a new
// beginning: after T, T the next letter expected is T, not A.
void CstimPageLoad::OnKeyUp(CtvToolEvent& event)
{
    const int length = static_cast<int>(std::strlen(kKeyWord));
    if (event.MatchesChar(kKeyWord[s_keyCounter], false) && (event.GetState() & CtvToolEvent::kShift)) {
        if (++s_keyCounter == length) {
            // Reset before the dialog opens, which keeps the index inside the word for keys
            // released while the dialog is up.
            s_keyCounter = 0;
            CstimPrefsDlg preferences(nullptr, CstimApp::GetDocument());
            preferences.DoModal();
        }
        return;
    }
    s_keyCounter = 0;
}
