/*
 * Draws a line through the look and feel and may carry one child as its caption. Creation with
 * text builds the caption through UpdateCaption, and callers can also hand one in. Creation,
 * resizing and a change of caption or layout all end in PlaceCaption, which computes the caption's
 * box from the present client area. The small style is passed down to the caption, and
 * notifications from other children are passed up to the parent.
 */
#include "CtwSeparator.h"

#include <algorithm>

#include "framework/ClfLookAndFeel.h"
#include "widgets/CtwStatic.h"
#include "widgets/CtwStaticString.h"

CtwSeparator::CtwSeparator() { SetFocusable(false); }

CtwSeparator::~CtwSeparator() = default;

CtwWidget* CtwSeparator::CreateCaption() { return new CtwStaticString; }

void CtwSeparator::UpdateCaption()
{
    CtwWidget* caption = CreateCaption();
    if (!caption)
        return;
    if (!caption->Create(this, GetText().ToStdString().c_str(), CtvRect(0, 0, 0, 0), kSeparatorCaptionId)) {
        // A caption that failed but is already in the child map belongs to the map, so only an
        // unregistered one is deleted here.
        if (!FindMappedItem(kSeparatorCaptionId) || FindMappedItem(kSeparatorCaptionId) != caption)
            delete caption;
        return;
    }
    m_caption = caption;
    caption->SetText(GetText());
    if (auto* label = dynamic_cast<CtwStatic*>(caption))
        label->SetStaticLayout(kCentredCaption);
    if (HasFlags(kStyleSmall))
        caption->ModifyFlags(0, kStyleSmall);
    PlaceCaption();
}

void CtwSeparator::SetCaptionWidget(CtwWidget* caption)
{
    m_caption = caption;
    PlaceCaption();
}

void CtwSeparator::SetCaptionLayout(int layout)
{
    m_captionLayout = layout;
    PlaceCaption();
}

bool CtwSeparator::IsHorizontal() const
{
    const CtvSize size = GetClientSize();
    // A square counts as horizontal.
    return size.width >= size.height;
}

bool CtwSeparator::IsSeparator(int& spacing)
{
    spacing = m_layoutSpacing;
    return true;
}

void CtwSeparator::PlaceCaption()
{
    if (!m_caption || !m_caption->m_hWnd)
        return;
    if (auto* label = dynamic_cast<CtwStatic*>(m_caption))
        label->SetStaticLayout(m_captionLayout);
    CtvRect r;
    GetClientRect(r);
    // The box is the estimated text width plus 3 pixels for each open side. Four characters give
    // 28 pixels, so a centred caption in a client area from 0 to 100 runs from 33 to 67. Other
    // layout codes keep the full width.
    const int textWidth = kCharacterWidth * m_caption->GetText().GetLength();
    CtvRect box(r.left, r.top, r.right, r.top + kCaptionHeight);
    switch (m_captionLayout) {
    case kLeftCaption: box.right = r.left + textWidth + 3; break;
    case kRightCaption: box.left = r.right - textWidth - 3; break;
    case kCentredCaption:
        box.left = (r.left + r.right - textWidth) / 2 - 3;
        box.right = (r.left + r.right + textWidth) / 2 + 3;
        break;
    default: break;
    }
    m_caption->SetWindowRect(box, true);
}

void CtwSeparator::FitToContent()
{
    // Children are fitted first because the caption's new size is read below. The separator only
    // grows to hold it and never shrinks.
    if (const ChildMap* children = GetChildren())
        for (const auto& [id, child] : *children)
            if (!child->IsScrollBarChild())
                child->FitToContent();
    if (!m_caption)
        return;
    const CtvSize own = GetClientSize();
    const CtvSize caption = m_caption->GetClientSize();
    Resize(std::max(own.width, caption.width), std::max(own.height, caption.height), true);
}

unsigned CtwSeparator::ModifyFlags(unsigned remove, unsigned add)
{
    if (m_caption) {
        // Removal comes before addition, so a small bit named in both ends up set.
        if (remove & kStyleSmall)
            m_caption->ModifyFlags(kStyleSmall, 0);
        if (add & kStyleSmall)
            m_caption->ModifyFlags(0, kStyleSmall);
    }
    return CtwWidget::ModifyFlags(remove, add);
}

int CtwSeparator::OnChildNotify(int id, int code, int x, int y, void* extra)
{
    if (id != kSeparatorCaptionId)
        if (CtwWidget* parent = GetOwnerWindow())
            parent->OnChildNotify(id, code, x, y, extra);
    return id;
}

void CtwSeparator::OnCreate()
{
    CtwWidget::OnCreate();
    if (!GetText().IsEmpty())
        UpdateCaption();
}

void CtwSeparator::OnSize(int width, int height)
{
    CtwWidget::OnSize(width, height);
    PlaceCaption();
}

void CtwSeparator::Paint(Ctv2DDraw* draw)
{
    ClfLookAndFeel* painter = ClfLookAndFeel::Current();
    if (!painter || !draw)
        return;
    CtvRect r;
    GetClientRect(r);
    painter->DrawSeparator(draw, r, static_cast<int>(GetStateFlags()), IsHorizontal() ? 1 : 0);
}
