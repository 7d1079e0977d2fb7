#include "CtvSeamerRenderParams.h"

CtvSeamerRenderParams::CtvSeamerRenderParams()
{
    // The base's constructor ran its own reset only; this one sets the added fields too.
    Reset();
}

void CtvSeamerRenderParams::Reset()
{
    CstRenderingData::Reset();
    publishFormat = 0;
    imageFormat = 0;
    camFlag = false;
    outputFolder.Empty();
    outputFileName.Empty();
    cxChoice = 0;
    fxFlag = true;
    referenceWidth = 0;
    referenceHeight = 0;
    referenceFocal = 0;
    flatWidth = 0;
    flatHeight = 0;
    sharpenLevel = 1;  // normal
}
