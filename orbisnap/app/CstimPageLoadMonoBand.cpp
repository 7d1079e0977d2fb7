/*
 * Builds and runs the load page for a panorama made of a single row. The strip fills the content
 * area and is the whole arrangement: PrepareStitch turns the number of shots in the project into
 * the columns of one row. UpdateButtons comes last in CreateContent because it sets the buttons
 * that AddLoadButtons has just made.
 */
#include "CstimPageLoadMonoBand.h"

#include "CstimApp.h"
#include "CstimDoc.h"
#include "CstimImageStrip.h"
#include "CstimPageLayout.h"
#include "LoadPageButtons.h"
#include "core/CtvDatabase.h"

namespace {

constexpr int kRowThumbnailSize = 96;
constexpr int kRowButtonHeight = 23;  // look-and-feel metric 35

}  // namespace

void CstimPageLoadMonoBand::CreateContent()
{
    CstimPage::CreateContent();
    AddTitle(kLoadTitleMessage);
    // The strip takes the content area above the buttons; every thumbnail keeps its own width.
    const CstimPageLayout& layout = CstimPageLayout::Get();
    m_strip = new CstimImageStrip(false, true);
    m_strip->ModifyFlags(0, kStyleSunken);
    m_strip->Create(this, "",
                    CtvRect(layout.contentLeft, layout.contentTop, layout.contentLeft + layout.contentWidth,
                            layout.contentTop + layout.contentHeight - kRowButtonHeight - 4),
                    kStripId);
    AddLoadButtons(*this, false);
    UpdateButtons();
}

void CstimPageLoadMonoBand::OnShow()
{
    // The row keeps its order: thumbnails are not moved by dragging.
    PrepareStrip(kRowThumbnailSize, false);
    CstimPageLoad::OnShow();
}

void CstimPageLoadMonoBand::UpdateButtons()
{
    CstimDoc* document = CstimApp::GetDocument();
    // These starting values hold when there is no document, which leaves both buttons disabled.
    int shots = 0;
    bool selection = false;
    if (document) {
        shots = document->GetKernel().GetDatabase().GetShotIterator().GetCount();
        selection = document->GetKernel().GetSelection(kShotElementType).GetCount() > 0;
    }
    EnableButton(*this, kProcessId, shots > 1);
    EnableButton(*this, kRemoveId, selection);
}

bool CstimPageLoadMonoBand::PrepareStitch()
{
    CstimDoc* document = CstimApp::GetDocument();
    if (!document)
        return false;
    // Five shots give 5 columns by 1 row.
    document->m_columns = document->GetKernel().GetDatabase().GetShotIterator().GetCount();
    document->m_rows = 1;
    // The document is shared with the mosaic page, so centre shots an earlier mosaic left there
    // are replaced by -1, meaning none.
    document->m_centreShot1 = document->m_centreShot2 = -1;
    m_links.clear();
    return true;
}
