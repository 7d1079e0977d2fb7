// A picture that shows an image scaled to fit its area, keeping the image's proportions, with the
// strips beside it in the fill colour.
#pragma once

#include "widgets/CtwWidget.h"

class CtvImage;

class CtwPicture : public CtwWidget {
public:
    CtwPicture();
    ~CtwPicture() override;

    // The image shown when none is set; subclasses may supply one, for instance from the image id.
    virtual CtvImage* GetDefaultImage() { return nullptr; }

    // The image is not owned.
    void SetImage(CtvImage* image) { m_image = image; }
    CtvImage* GetImage() { return m_image ? m_image : GetDefaultImage(); }
    int GetImageId() const { return m_imageId; }

    // The rectangle of an image of width x height fitted into `area`, centred along the axis it
    // does not fill; `area` itself when either has no height.
    static CtvRect FitImage(int width, int height, const CtvRect& area);

    // The picture draws its sunken frame around the image itself, not around the window.
    int GetFrameWidth() override { return 0; }
    int DrawFrame(Ctv2DDraw* /*draw*/) override { return 0; }
    void UpdateValue() override;
    void EraseBackground(const CtvRect& rect) override;
    void Paint(Ctv2DDraw* draw) override;

private:
    // The border drawn around the fitted image.
    int GetImageInset();

    int m_imageId = -1;
    CtvImage* m_image = nullptr;
};
