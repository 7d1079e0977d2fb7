// The stitching computation in its manual role: it adds nothing to the basic computation. It
// derives from it virtually, as the automatic role does, so that an object playing both roles
// holds one computation, shared by both.
#pragma once

#include "CstStitchingComputationBasic.h"

class CstStitchingComputationManual : public virtual CstStitchingComputationBasic {
public:
    ~CstStitchingComputationManual() override;
};
