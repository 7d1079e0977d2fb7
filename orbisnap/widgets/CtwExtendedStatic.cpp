/*
 * Breaks a text into lines that fit the client width, and sizes the scroll extent to them. Wrap
 * does both jobs with the same code: Reflow runs it to count the lines, Paint runs it again to
 * draw them. No line positions are stored, so whatever changes the breaks, such as text, font,
 * margin or size, has to end in a Reflow. Until the window exists Reflow does nothing, and the
 * setters just keep their values.
 */
#include "CtwExtendedStatic.h"

#include <algorithm>

#include "framework/ClfLookAndFeel.h"
#include "framework/Ctv2DDraw.h"
#include "framework/CtvFont.h"
#include "framework/CtvToolEvent.h"
#include "widgets/CtwScrollBar.h"

namespace {

constexpr int kTextBackgroundColour = 12;
constexpr unsigned kExtendedStyle = CtwWidget::kStyleSunken | CtwWidget::kStyleVerticalBar |
                                    CtwWidget::kStyleThinBars | CtwWidget::kStyleReadOnly;
const CtvString kSpace(" ");
const CtvString kLineFeed("\n");

// Without a current painter the width is 0, so Wrap then breaks only at line feeds.
int TextWidth(Ctv2DDraw* draw, const CtvString& text)
{
    CtvSize size(0, 0);
    if (ClfLookAndFeel* painter = ClfLookAndFeel::Current())
        painter->GetTextExtent(size, draw, text, 0);
    return size.width;
}

}  // namespace

CtwExtendedStatic::CtwExtendedStatic() { ModifyFlags(0, kExtendedStyle); }

CtwExtendedStatic::~CtwExtendedStatic() = default;

// The pointer is kept and used at each later SelectFont, so the font must outlive its use here.
void CtwExtendedStatic::SetFont(CtvFont* font)
{
    m_font = font;
    Reflow(true);
}

void CtwExtendedStatic::SetLineSpacing(int spacing)
{
    m_lineSpacing = spacing;
    Reflow(true);
}

void CtwExtendedStatic::SetMargin(int margin)
{
    m_margin = margin;
    Reflow(true);
}

// Reflow calls this with the measured height, so a height set from outside lasts only until the
// next reflow. The bar may not exist yet; OnCreate hands it the height then.
void CtwExtendedStatic::SetLineHeight(int height)
{
    m_lineHeight = height;
    if (CtwScrollBar* bar = GetScrollBar(kVerticalBar))
        bar->SetLineStep(height);
}

void CtwExtendedStatic::SetText(const CtvString& text)
{
    CtwStaticString::SetText(text);
    Reflow(true);
}

void CtwExtendedStatic::SelectFont(Ctv2DDraw* draw)
{
    if (m_font && draw)
        draw->SetFont(*m_font);
    else
        CtwStaticString::SelectFont(draw);
}

void CtwExtendedStatic::PrepareDraw()
{
    CtwStaticString::PrepareDraw();
    GetDraw()->SetFillColor(m_background ? *m_background : ClfLookAndFeel::GetColour(kTextBackgroundColour));
}

void CtwExtendedStatic::OnCreate()
{
    CtwStaticString::OnCreate();
    if (CtwScrollBar* bar = GetScrollBar(kVerticalBar))
        bar->SetLineStep(m_lineHeight);
}

void CtwExtendedStatic::OnSize(int width, int height)
{
    CtwStaticString::OnSize(width, height);
    Reflow(true);
}

void CtwExtendedStatic::Reflow(bool redraw)
{
    if (!m_hWnd)
        return;
    CtvRect r;
    GetClientRect(r);
    Ctv2DDraw* draw = BeginWindowDraw();
    if (!draw)
        return;
    SelectFont(draw);
    CtvSize whole(0, 0);
    if (ClfLookAndFeel* painter = ClfLookAndFeel::Current())
        painter->GetTextExtent(whole, draw, GetText(), 0);
    SetLineHeight(whole.height);
    const int width = r.Width() - 2 * m_margin;
    const int height = r.Height() - 2 * m_margin;
    m_lineCount = Wrap(draw, width, false, CtvColor());
    // No spacing follows the last line: 3 lines of height 14 with spacing 2 need 3 * 16 - 2 = 46
    // pixels. A shorter text still gets the full inner height.
    m_contentHeight = std::max(height, m_lineCount * (m_lineHeight + m_lineSpacing) - m_lineSpacing);
    EndWindowDraw();
    SetScrollExtent(width, m_contentHeight + 2 * m_margin);
    if (redraw)
        Redraw(nullptr);
}

void CtwExtendedStatic::Paint(Ctv2DDraw* draw)
{
    if (!draw)
        return;
    const CtvColor colour = m_textColour ? *m_textColour : ClfLookAndFeel::GetColour(kTextColour);
    // Wrap measures with the selected font, so the font and width used here must match those in
    // Reflow, or the lines drawn would differ from the lines counted.
    SelectFont(draw);
    CtvRect r;
    GetClientRect(r);
    draw->OffsetOrigin(m_margin, 0);
    Wrap(draw, r.Width() - 2 * m_margin, true, colour);
}

// Moves j from space to space and breaks at j once the text from u to the next space is too wide.
// With room for 5 equal characters, "aa bb cc" moves j to 2 and 5, then emits "aa bb" and "cc";
// the space at the break is dropped. While u < j fails there is no earlier place to break, so a
// long word goes out whole. An empty text has 0 lines.
int CtwExtendedStatic::Wrap(Ctv2DDraw* draw, int width, bool paint, const CtvColor& colour)
{
    CtvString text = GetText();
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] == u'\r')
            text[i] = u'\n';
    const int n = text.GetLength();
    const int pitch = m_lineHeight + m_lineSpacing;
    CtvRect r;
    GetClientRect(r);
    const CtvRect lineRect(r.left + m_margin, r.top + m_margin, r.left + m_margin + width, r.top + m_margin + pitch);
    ClfLookAndFeel* painter = ClfLookAndFeel::Current();
    int count = 0;
    auto emit = [&](int from, int to) {
        ++count;
        if (!paint || !painter)
            return;
        painter->DrawLabel(draw, lineRect, text.Mid(from, to - from), static_cast<int>(GetStateFlags()), GetBitmap(),
                           GetStaticLayout(), colour);
        // lineRect stays fixed; moving the origin down by one pitch places the next line.
        draw->OffsetOrigin(0, pitch);
    };
    int u = 0;  // the start of the line being laid out
    int j = 0;  // the last place the line may break
    while (u < n) {
        const int sp = j + 1 <= n ? text.Find(kSpace, j + 1) : -1;
        const int lf = text.Find(kLineFeed, j);
        if (lf < 0 && sp < 0) {
            if (TextWidth(draw, text.Mid(u, n - u)) > width && u < j) {
                emit(u, j);
                u = j + 1;
                // No space or line feed follows the old j, so the rest is a single word. With j at
                // n the next pass emits it whole, whatever its width.
                j = n;
                continue;
            }
            emit(u, n);
            break;
        }
        if (lf >= 0 && (sp < 0 || lf < sp)) {
            if (lf >= u) {
                // A break at the last space may be needed before the line feed.
                if (TextWidth(draw, text.Mid(u, lf - u)) > width && u < j) {
                    emit(u, j);
                    u = j + 1;
                    continue;
                }
                emit(u, lf);
                // Skipping just this one line feed makes consecutive ones yield empty lines; one
                // at the very end adds no line.
                u = lf + 1;
            }
            j = u;
            continue;
        }
        if (TextWidth(draw, text.Mid(u, sp - u)) > width && u < j) {
            emit(u, j);
            u = j + 1;
        }
        j = sp;
    }
    return count;
}

void CtwExtendedStatic::OnWheel(CtvToolEvent& event)
{
    if (dynamic_cast<CtwExtendedStatic*>(event.GetView()))
        PanBy(CtvPoint(0, m_lineHeight * event.GetWheelSteps()));
}
