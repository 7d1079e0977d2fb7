/*
 * Shows an image as large as fits without distortion. Erasing and painting both get the image's
 * place from FitImage after taking off the same border inset, so the erase fills the surroundings
 * and the paint covers the gap it leaves. A changed data value updates the image id and asks for a
 * repaint, but leaves the image pointer alone.
 */
#include "CtwPicture.h"

#include "core/CtvDataControl.h"
#include "framework/ClfLookAndFeel.h"
#include "framework/Ctv2DDraw.h"
#include "image/CtvImage.h"

CtwPicture::CtwPicture()
{
    ModifyFlags(0, kStyleSunken);
    SetFocusable(false);
}

CtwPicture::~CtwPicture() = default;

CtvRect CtwPicture::FitImage(int width, int height, const CtvRect& area)
{
    const int w = area.Width();
    const int h = area.Height();
    // An image or area without height has no proportions to keep.
    if (width <= 0 || height <= 0 || w <= 0 || h <= 0)
        return area;
    // Width over height of the image and of the area: the wider image fills the width, the
    // narrower one the height. A 200 x 100 image in a 100 x 100 area at the origin gives 2 against
    // 1, so its height becomes 50, with top 25 and bottom 75. Equal ratios keep the whole area.
    const double e = static_cast<double>(width) / height;
    const double f = static_cast<double>(w) / h;
    CtvRect fitted = area;
    if (e > f) {
        const double fittedHeight = w / e;
        fitted.top = static_cast<int>((h - fittedHeight) / 2 + area.top);
        fitted.bottom = static_cast<int>(fitted.top + fittedHeight);
    } else if (e < f) {
        const double fittedWidth = e * h;
        fitted.left = static_cast<int>((w - fittedWidth) / 2 + area.left);
        fitted.right = static_cast<int>(fitted.left + fittedWidth);
    }
    return fitted;
}

int CtwPicture::GetImageInset()
{
    ClfLookAndFeel* painter = ClfLookAndFeel::Current();
    // Zero without a painter or the sunken flag, and then Paint draws no border either.
    return painter && HasFlags(kStyleSunken) ? painter->GetBorderWidth(ClfStateSunken) : 0;
}

void CtwPicture::UpdateValue()
{
    const CtvDataControl& data = GetValueData();
    m_imageId = data.IsUndefined() ? -1 : data.GetInt();
    InvalidateAll();
}

void CtwPicture::EraseBackground(const CtvRect& rect)
{
    CtvImage* image = GetImage();
    if (!image) {
        CtwWidget::EraseBackground(rect);
        return;
    }
    Ctv2DDraw* draw = GetDraw();
    const int a = GetImageInset();
    // The fit matches the one in Paint when rect is the whole client rectangle.
    const CtvRect inner(rect.left + a, rect.top + a, rect.right - a, rect.bottom - a);
    if (image->GetHeight() <= 0 || inner.Height() <= 0 || inner.Width() <= 0) {
        draw->FillSolidRect(rect, draw->GetFillColor());
        return;
    }
    const CtvRect fitted = FitImage(image->GetWidth(), image->GetHeight(), inner);
    const CtvColor fill = draw->GetFillColor();
    // The four strips around the image; the image's own area is left for the paint.
    if (fitted.top > rect.top)
        draw->FillSolidRect(CtvRect(rect.left, rect.top, rect.right, fitted.top), fill);
    if (fitted.bottom < rect.bottom)
        draw->FillSolidRect(CtvRect(rect.left, fitted.bottom, rect.right, rect.bottom), fill);
    // The side strips run just from the image's top to its bottom, as the strips above and below
    // span the full width.
    if (fitted.left > rect.left)
        draw->FillSolidRect(CtvRect(rect.left, fitted.top, fitted.left, fitted.bottom), fill);
    if (fitted.right < rect.right)
        draw->FillSolidRect(CtvRect(fitted.right, fitted.top, rect.right, fitted.bottom), fill);
}

void CtwPicture::Paint(Ctv2DDraw* draw)
{
    CtvImage* image = GetImage();
    if (!image || !draw)
        return;
    const int iw = image->GetWidth();
    const int ih = image->GetHeight();
    const int a = GetImageInset();
    CtvRect r;
    GetClientRect(r);
    r = CtvRect(r.left + a, r.top + a, r.right - a, r.bottom - a);
    // Nothing to scale from or into: the fill alone shows.
    if (iw <= 0 || ih <= 0 || r.Width() <= 0 || r.Height() <= 0)
        return;
    const CtvRect fitted = FitImage(iw, ih, r);
    draw->DrawImage(fitted.left, fitted.top, fitted.Width(), fitted.Height(), 0, 0, iw, ih, image, 0);
    // The border goes around the image, in the room the inset kept free.
    if (a > 0)
        if (ClfLookAndFeel* painter = ClfLookAndFeel::Current())
            painter->DrawBorder(draw, fitted.left - a, fitted.top - a, fitted.Width() + 2 * a, fitted.Height() + 2 * a,
                                ClfStateSunken);
}
