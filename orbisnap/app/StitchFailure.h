// What the person is told when a stitch run fails: the cause, in the program's language, with the
// photographs it concerns named, and the ids of those shots, which the strip marks.
#pragma once

#include <vector>

#include "core/CtvString.h"

class CstkKernel;

struct StitchFailure {
    CtvString text;
    std::vector<int> shots;  // the project's shot ids, in id order
};

// After the automatic stitch returned its failure: the engine's reason and the shots it names.
StitchFailure DescribeStitchFailure(CstkKernel& kernel);
// When the placed shots do not make one row: the two found one across the other.
StitchFailure DescribeRowFailure(CstkKernel& kernel, int first, int second);
