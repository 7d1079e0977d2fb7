// The base of the two image-loading pages (panorama and mosaic): so far the page frame and its title.
#pragma once

#include "CstimPage.h"

class CstimImageStrip;

class CstimPageLoad : public CstimPage {
public:
    CstimPageLoad(int width, int height) : CstimPage(width, height) {}

    void CreateContent() override;

    // What the mosaic page's image slots reach of their page: the page's strip (null until the
    // page has one) and the update of its buttons after a slot changed (a page with buttons that
    // depend on the slots overrides it).
    CstimImageStrip* GetStrip() const { return m_strip; }
    void SetStrip(CstimImageStrip* strip) { m_strip = strip; }
    virtual void UpdateButtons() {}

protected:
    CstimImageStrip* m_strip = nullptr;  // a child widget of the page
};
