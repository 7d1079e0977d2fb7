#include "CstimPageLoadMonoBand.h"

#include "CstimApp.h"
#include "CstimDoc.h"
#include "CstimPageLayout.h"
#include "LoadPageButtons.h"
#include "core/CtvDatabase.h"
#include "publish/CtvPreferences.h"
#include "publish/CtvPreferencesKernel.h"

namespace {

constexpr int kRowThumbnailSize = 96;

}  // namespace

void CstimPageLoadMonoBand::CreateContent()
{
    CstimPage::CreateContent();
    AddTitle(kLoadTitleMessage);
    // The strip takes the content area above the buttons.
    AddLoadButtons(*this, false);
    UpdateButtons();
}

void CstimPageLoadMonoBand::OnShow()
{
    GetPreferencesKernel().GetPreferences().SetThumbnailSize(kRowThumbnailSize);
    CstimPageLoad::OnShow();
}

void CstimPageLoadMonoBand::UpdateButtons()
{
    CstimDoc* document = CstimApp::GetDocument();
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
    document->m_columns = document->GetKernel().GetDatabase().GetShotIterator().GetCount();
    document->m_rows = 1;
    document->m_centreShot1 = document->m_centreShot2 = -1;
    m_links.clear();
    return true;
}
