// The photographs a stitch run left out: shots of the project that the current stitch does not
// hold once the run has assembled the others.
#pragma once

#include <string>
#include <vector>

#include "core/CtvString.h"

class CstkKernel;

// The ids of the project's shots that are not in the current stitch, in the project's order;
// empty without a current stitch.
std::vector<int> GetLeftOutShots(CstkKernel& kernel);
// The file names (with their extensions) of the shots, in the order given, comma separated.
std::string ListShotNames(CstkKernel& kernel, const std::vector<int>& shots);
// What the review page says of them: the file name of each (with its extension) in the program's
// language; the empty text when there are none.
CtvString DescribeLeftOutShots(CstkKernel& kernel, const std::vector<int>& shots);
