// What the review and output pages do to a rendered panorama before they keep it: cut to the
// covered part and sharpened; and the wider picture that puts a cropped panorama back on its
// whole circle for the movie.
#pragma once

class CtvComputationProgress_Itf;
class CtvImage;

// A new image: with autoCrop and a coverage mask, the largest covered rectangle of the image
// (croppedWidth: the width it took off; factorX/Y: the part it kept; croppedTop, when given: the
// rows it took off above), else a copy (croppedWidth 0, factors 1, croppedTop 0); sharpened at the
// normal level. The sharpening goes band by band: `progress`, when
// given, is asked before and during the crop and after each band whether to go on, and a stop
// gives null.
// Null too when the copy cannot be made.
CtvImage* CropAndSharpen(const CtvImage& image, const CtvImage* mask, bool autoCrop, int& croppedWidth,
                         double& factorX, double& factorY, CtvComputationProgress_Itf* progress = nullptr,
                         int* croppedTop = nullptr);
// A new colour image croppedWidth wider, cleared, with the image copied from column
// croppedWidth / 2, clipped to it.
CtvImage* PadPanorama(const CtvImage& image, int croppedWidth);
