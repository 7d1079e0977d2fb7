// The wizard's flat image view: the review page's 2D view and, made passive, the progress page's
// preview and sample photograph. Its input goes to the document's tool controller, so that the
// wizard's pan tool moves its picture.
#pragma once

#include "widgets/CtvImage2DView.h"

class CstimImage2DView : public CtvImage2DView {
public:
    CstimImage2DView();
    ~CstimImage2DView() override;

    // A passive view keeps its content origin where its layout put it: it neither scrolls nor pans.
    void SetInteractive(bool interactive) { m_interactive = interactive; }
    bool IsInteractive() const { return m_interactive; }

    CtvPoint ScrollTo(const CtvPoint& position) override;
    void SetScrollPosition(const CtvPoint& position) override;
    // The document's tool controller while there is a document; the view itself otherwise.
    CtvTool* GetTool() override;

private:
    bool m_interactive = true;
};
