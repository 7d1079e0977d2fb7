#include "CstimModalWidget.h"

#include "CstimPageLayout.h"
#include "CstimProgressMgr.h"
#include "CstimPageLoadMonoBand.h"
#include "CstimPageLoadMultiBand.h"
#include "CstimPageProgress.h"
#include "CstimPagePublish.h"
#include "CstimPageSave.h"
#include "CstimPageWelcome.h"
#include "core/CtvMessageServer.h"
#include "framework/CtqMessagePrompter.h"
#include "widgets/CtwWidgetSet.h"

namespace {

constexpr int kQuitQuestion = 20000011;  // "Are you sure you want to quit?"

}  // namespace

CstimModalWidget::CstimModalWidget() { SetDoubleBuffered(false); }

void CstimModalWidget::OnCreate()
{
    CtwModalWidget::OnCreate();
    CtvRect client;
    GetClientRect(client);
    m_pages = new CtwWidgetSet;
    m_pages->Create(this, "", client, 0);
    // The pages of this wizard place themselves by a layout of their own size and banner.
    CstimPageLayout::Reset();
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    CstimPage* pages[kPageCount] = {
        new CstimPageWelcome(width, height),     new CstimPageLoadMonoBand(width, height),
        new CstimPageLoadMultiBand(width, height), new CstimPageProgress(width, height),
        new CstimPagePublish(width, height),     new CstimPageSave(width, height),
    };
    for (int number = 1; number <= kPageCount; ++number)
        if (!m_pages->AddPage(pages[number - 1], number))
            delete pages[number - 1];
    m_progressPage = GetPage(4);
    m_outputPage = GetPage(6);
    m_pages->ShowPage(1);
}

CstimPage* CstimModalWidget::GetPage(int number) const
{
    return m_pages ? dynamic_cast<CstimPage*>(m_pages->FindMappedItem(number)) : nullptr;
}

void CstimModalWidget::OnGotFocus(CtvPane* previous)
{
    CtwModalWidget::OnGotFocus(previous);
    if (CtwWidget* page = m_pages ? m_pages->FindMappedItem(m_pages->GetCurrentPage()) : nullptr)
        page->TakeFocus();
}

bool CstimModalWidget::CanCancel()
{
    const CtvString question = CtvMessageServer::GetInstance()->GetMessage(kQuitQuestion);
    const int answer =
        CtqMessagePrompter().Prompt(question, CtvMessagePrompter::kIconInformation, CtvMessagePrompter::kYesNo, 1, 0);
    if (answer != CtvMessagePrompter::kResultYes)
        return false;
    // Work still running on those pages stops at its next progress notifier, without a second
    // question; the wizard ends once that work has unwound.
    for (CstimPage* page : {m_progressPage, m_outputPage})
        if (auto* manager = dynamic_cast<CstimProgressMgr*>(page))
            manager->AbortWithoutAsking();
    return true;
}
