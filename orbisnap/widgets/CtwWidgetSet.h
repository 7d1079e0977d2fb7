// A stack of numbered pages of which one is shown at a time.
#pragma once

#include "widgets/CtwWidget.h"

// The pages are the set's children, keyed by their page numbers. Bound to a data id, the set shows
// the page the kernel names and sends the page the user reached.
class CtwWidgetSet : public CtwWidget {
public:
    CtwWidgetSet() = default;

    // Creates the page hidden over the set's client rectangle, under the id.
    bool AddPage(CtwWidget* page, int id);
    // False, changing nothing, for the page already shown or an id without a page.
    bool ShowPage(int id);
    int GetCurrentPage() const { return m_currentPage; }

    void UpdateValue() override;
    bool StoreValue() override;
    void OnAfterInit() override;
    void OnResize(int width, int height) override;
    void EraseBackground(const CtvRect& rect) override;

private:
    CtvSize GetPageSize() const;  // the client rectangle's size, inside the frame and bars

    int m_currentPage = -1;
};
