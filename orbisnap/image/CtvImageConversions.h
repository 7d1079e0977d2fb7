// Conversions in place and between float planes. Conversions that make a new image are the
// converting constructors of CtvImageT and CtvImage::ConvertToAcceptedType.
#pragma once

#include "CtvGrayT.h"

class CtvImage;
template <class P>
class CtvImageT;

// Exchanges the first and third channel (blue and red) of every pixel of an RGB or RGBA image,
// leaving alpha; grey images need nothing (true); float images cannot (false), nor can null.
bool SwapRedBlue(CtvImage* image);

// grey = 0.299 red + 0.587 green + 0.114 blue, sample by sample, for four float images of one
// size; false, writing nothing, when the sizes differ.
bool ColourPlanesToGray(const CtvImageT<CtvGrayT<float>>& red, const CtvImageT<CtvGrayT<float>>& green,
                        const CtvImageT<CtvGrayT<float>>& blue, CtvImageT<CtvGrayT<float>>& grey);
