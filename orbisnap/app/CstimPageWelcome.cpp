/*
 * Fills the page from message texts and the shared layout, then handles two inputs. A click on
 * Next settles the project type in the document and then moves the wizard on; a key press with
 * Shift switches the processor level of the image code and reports the result.
 */
#include "CstimPageWelcome.h"

#include "CstimApp.h"
#include "CstimDoc.h"
#include "CstimPageLayout.h"
#include "core/CtvMessageServer.h"
#include "core/SystemCapabilities.h"
#include "framework/CtqMessagePrompter.h"
#include "framework/CtvToolEvent.h"
#include "widgets/CtwExtendedStatic.h"

namespace {

constexpr int kTitleMessage = 20001000;  // "Welcome!"
constexpr int kNextMessage = 20001003;
constexpr int kWelcomeTextMessage = 20001013;

}  // namespace

void CstimPageWelcome::CreateContent()
{
    CstimPage::CreateContent();
    AddTitle(kTitleMessage);
    const CstimPageLayout& layout = CstimPageLayout::Get();
    auto* text = new CtwExtendedStatic;
    text->ModifyFlags(0xA10, 0);  // no border, no scroll bar
    text->Create(this, CtvMessageServer::GetInstance()->GetMessage(kWelcomeTextMessage).GetMultiByte(),
                 CtvRect(layout.contentLeft, layout.contentTop, layout.contentLeft + layout.contentWidth,
                         layout.contentTop + layout.contentHeight),
                 NextChildId());
    text->SetMargin(0);
    AddNavButton(kNextId, kNextMessage, 1, -1);
}

int CstimPageWelcome::OnChildNotify(int id, int code, int x, int y, void* extra)
{
    // The type is written before GotoPage, so the next page already finds it. A mosaic type left
    // in the document becomes a plain panorama here. Without a document the page still changes,
    // and the base class gets the click in either case.
    if (id == kNextId && code == kNotifyClick) {
        // A full sphere, chosen in the preferences, is a panorama too and stays.
        if (CstimDoc* document = CstimApp::GetDocument(); document && document->m_projectType != CstimDoc::kFullSphere)
            document->m_projectType = CstimDoc::kPanorama;
        GotoPage(2);
    }
    return CstimPage::OnChildNotify(id, code, x, y, extra);
}

void CstimPageWelcome::OnKeyUp(CtvToolEvent& event)
{
    if (!event.MatchesChar('i', false) || !(event.GetState() & CtvToolEvent::kShift))
        return;
    // Any level other than none counts as on and goes to none; from none, SSE2 is requested.
    const int requested = GetProcessorLevel() == kProcessorLevelNone ? kProcessorLevelSse2 : kProcessorLevelNone;
    const int level = SetProcessorLevel(requested);
    // The text follows the level that came back, not the one requested: a request for SSE2
    // answered with SSE is reported as SSE.
    const char* text = level == kProcessorLevelSse2 ? "SSE2 Optimizations enabled"
                       : level == kProcessorLevelSse ? "SSE Optimizations enabled"
                                                      : "Optimizations disabled";
    CtqMessagePrompter().Prompt(text, CtvMessagePrompter::kIconWarning, CtvMessagePrompter::kOk, 1, 0);
}
