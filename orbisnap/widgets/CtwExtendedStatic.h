// A multi-line text that wraps at spaces and line feeds and scrolls with its own vertical bar.
#pragma once

#include <memory>

#include "image/CtvColor.h"
#include "widgets/CtwStaticString.h"

class CtvFont;

// A word wider than the widget is never split: it takes a line of its own, wider than the widget.
class CtwExtendedStatic : public CtwStaticString {
public:
    CtwExtendedStatic();
    ~CtwExtendedStatic() override;

    // Measures the wrapped text again and sets the scroll extent to it.
    virtual void Reflow(bool redraw);

    // The font is not owned; null means the widget's own.
    void SetFont(CtvFont* font);
    void SetLineSpacing(int spacing);
    int GetLineSpacing() const { return m_lineSpacing; }
    void SetMargin(int margin);
    int GetMargin() const { return m_margin; }
    void SetLineHeight(int height);
    int GetLineHeight() const { return m_lineHeight; }
    void AppendText(const CtvString& text) { SetText(GetText() + text); }
    void SetBackgroundColour(const CtvColor& colour) { m_background = std::make_unique<CtvColor>(colour); }
    void SetTextColour(const CtvColor& colour) { m_textColour = std::make_unique<CtvColor>(colour); }
    // What the last reflow found: the number of lines and the height of the wrapped text.
    int GetLineCount() const { return m_lineCount; }
    int GetContentHeight() const { return m_contentHeight; }

    void SetText(const CtvString& text) override;
    void SelectFont(Ctv2DDraw* draw) override;
    void FitToContent() override {}
    void PrepareDraw() override;
    void OnCreate() override;
    void OnSize(int width, int height) override;
    void Paint(Ctv2DDraw* draw) override;
    void OnWheel(CtvToolEvent& event) override;

private:
    // Lays the text out in a width of `width`, drawing each line when `paint`; answers the number
    // of lines.
    int Wrap(Ctv2DDraw* draw, int width, bool paint, const CtvColor& colour);

    CtvFont* m_font = nullptr;
    std::unique_ptr<CtvColor> m_textColour;
    std::unique_ptr<CtvColor> m_background;
    int m_margin = 2;
    int m_lineHeight = -1;
    int m_lineSpacing = 2;
    int m_lineCount = 0;
    int m_contentHeight = 0;
};
