// The wizard's root widget: the six pages in one page set, one shown at a time. The wizard never
// ends with OK; it ends only when the person confirms that they want to quit.
#pragma once

#include "widgets/CtwModalWidget.h"

class CstimPage;
class CtwWidgetSet;

class CstimModalWidget : public CtwModalWidget {
public:
    using CtwModalWidget::OnCreate;
    static constexpr int kPageCount = 6;

    CstimModalWidget();

    // Builds the pages once the window exists and shows page 1.
    void OnCreate() override;
    bool CanOk() override { return false; }
    // Asks "Are you sure you want to quit?"; true on Yes.
    bool CanCancel() override;
    // The keys go on to the page shown: the dialog gives the focus to its root when it is shown
    // or comes back from another window.
    void OnGotFocus(CtvPane* previous) override;

    CtwWidgetSet* GetPages() const { return m_pages; }
    CstimPage* GetPage(int number) const;
    CstimPage* GetProgressPage() const { return m_progressPage; }
    CstimPage* GetOutputPage() const { return m_outputPage; }

private:
    CtwWidgetSet* m_pages = nullptr;  // a child
    CstimPage* m_progressPage = nullptr;  // page 4
    CstimPage* m_outputPage = nullptr;  // page 6
};
