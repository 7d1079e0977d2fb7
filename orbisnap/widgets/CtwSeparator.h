// A separator line, horizontal or vertical after its shape, with an optional caption over it.
#pragma once

#include "widgets/CtwWidget.h"

// The caption is a child with the fixed id 10003, made when the separator has text. Every other
// child's notification goes on to the separator's parent.
class CtwSeparator : public CtwWidget {
public:
    static constexpr int kCaptionHeight = 15;
    static constexpr int kCharacterWidth = 7;  // an estimate, whatever the font
    static constexpr int kLeftCaption = 0;
    static constexpr int kRightCaption = 2;
    static constexpr int kCentredCaption = 4;

    CtwSeparator();
    ~CtwSeparator() override;

    virtual CtwWidget* CreateCaption();
    virtual void UpdateCaption();

    void SetLayoutSpacing(int spacing) { m_layoutSpacing = spacing; }
    int GetLayoutSpacing() const { return m_layoutSpacing; }
    void SetCaptionWidget(CtwWidget* caption);
    CtwWidget* GetCaptionWidget() const { return m_caption; }
    void SetCaptionLayout(int layout);
    int GetCaptionLayout() const { return m_captionLayout; }
    bool IsHorizontal() const;

    bool IsSeparator(int& spacing) override;
    void FitToContent() override;
    unsigned ModifyFlags(unsigned remove, unsigned add) override;
    int OnChildNotify(int id, int code, int x, int y, void* extra) override;
    using CtwWidget::OnChildNotify;
    void OnCreate() override;
    void OnSize(int width, int height) override;
    void Paint(Ctv2DDraw* draw) override;
    void UpdateValue() override {}
    bool StoreValue() override { return false; }

private:
    void PlaceCaption();

    CtwWidget* m_caption = nullptr;  // a child, owned through the child map
    int m_captionLayout = kCentredCaption;
    int m_layoutSpacing = 6;
};
