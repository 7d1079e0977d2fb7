// The container of the wizard's pages.
#pragma once

// Lets code reach the pages of a container through pure virtual calls, naming a page by pointer or
// by index, without knowing the concrete container.
class CtvPage;

class CtvPageContainer {
public:
    virtual ~CtvPageContainer() = default;

    virtual int GetPageCount() = 0;
    virtual CtvPage* GetActivePage() = 0;  // null when none
    virtual CtvPage* GetPage(int index) = 0;
    virtual bool SetActivePage(CtvPage* page) = 0;
    virtual bool SetActivePage(int index) = 0;
    virtual void AddPage(CtvPage* page) = 0;
    virtual void RemovePage(int index) = 0;
    virtual void RemovePage(CtvPage* page) = 0;
};
