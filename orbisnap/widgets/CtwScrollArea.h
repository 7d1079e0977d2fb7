// A widget whose client area is covered by one inner widget that carries the scrolled children.
#pragma once

#include <memory>

#include "widgets/CtwWidget.h"

class CtwAreaWidget;

class CtwScrollArea : public CtwWidget {
public:
    static constexpr int kAreaId = 10002;

    CtwScrollArea();
    ~CtwScrollArea() override;

    CtwAreaWidget* GetArea() const { return m_area; }

    // Scrolling is the inner widget's.
    CtvPoint ScrollTo(const CtvPoint& position) override;
    int GetScrollMax(int axis) override;
    void OnCreate() override;
    void OnSize(int width, int height) override;
    void PrepareDraw() override {}
    void EraseBackground(const CtvRect& /*rect*/) override {}
    void Paint(Ctv2DDraw* /*draw*/) override {}
    void OnBeforeCreate() override {}

private:
    // Owned here until its window exists, then through the child map.
    std::unique_ptr<CtwAreaWidget> m_ownedArea;
    CtwAreaWidget* m_area;
};
