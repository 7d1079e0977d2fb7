// The output settings of rendering and publishing a panorama: the stitching engine's rendering
// data plus the publishing format, the image file format, the output folder and file name and three
// settings the project file keeps. The project database keeps the default instance; the wizard and
// the mosaic kernel keep their own copies.
#pragma once

#include "stitch/CstRenderingData.h"
#include "CtvString.h"

class CtvSeamerRenderParams : public CstRenderingData {
public:
    CtvSeamerRenderParams();
    // Copies share no output image or mask (see CstRenderingData).
    CtvSeamerRenderParams(const CtvSeamerRenderParams&) = default;
    CtvSeamerRenderParams& operator=(const CtvSeamerRenderParams&) = default;
    ~CtvSeamerRenderParams() override = default;

    // The rendering data's defaults, then this record's, with normal sharpening.
    void Reset() override;

    // 1 QuickTime VR 4, 2 QuickTime VR 5, 3 Shockwave 3D, 4 VRML, 5 plane image, 6 cube images,
    // 7 sphere image, 8 cylinder image, 9 the second cylinder variant; the project file writes 0
    // and unknown values as the plane image.
    int publishFormat;
    // 1 IFF, 2 JPEG, 3 Softimage PIC, 4 PNG, 5 PNM, 6 SGI, 7 TGA, 8 TIFF; others are written as JPEG.
    int imageFormat;
    bool camFlag;  // "cam"
    CtvString outputFolder;
    CtvString outputFileName;
    int cxChoice;  // "cx": 1 "num", any other value "tv"
    bool fxFlag;  // "fx"
    // The size of the image the reference camera belongs to, pixels: the reference view ("vw",
    // "vh").
    int referenceWidth;
    int referenceHeight;
    double referenceFocal;  // the reference camera's focal length, pixels
    // The size a flat document is rendered at, pixels; 0 while not set.
    int flatWidth;
    int flatHeight;
};
