// The photographs a stitch run left out of the panorama it made, each told by what it is: one
// loaded a second time from the file of a photograph in the panorama, a copy of one (its pixels),
// or one the run could not place.
#pragma once

#include <climits>
#include <string>
#include <vector>

#include "core/CtvString.h"

class CstkKernel;

struct LeftOutPhotograph {
    enum Kind { kLoadedTwice, kCopy, kNotPlaced };
    int shot = 0;
    Kind kind = kNotPlaced;
    // The photograph in the panorama it repeats (loaded twice, a copy), or the neighbour whose
    // image a photograph not placed matched; 0 for none.
    int other = 0;
    bool operator==(const LeftOutPhotograph&) const = default;
};

// The ids of the project's shots that are not in the current stitch, in the project's order;
// empty without a current stitch.
std::vector<int> GetLeftOutShots(CstkKernel& kernel);
// Those shots, each with what the last run found of it.
std::vector<LeftOutPhotograph> GetLeftOutPhotographs(CstkKernel& kernel);
// The file names (with their extensions) of the shots, in the order given, comma separated.
std::string ListShotNames(CstkKernel& kernel, const std::vector<int>& shots);
// What the review page says of them, in the program's language: the photographs loaded twice,
// each copy with the photograph it copies, then those not placed. A list of more names than
// `longestList` shows its first ones and its last. The empty text when there are none.
CtvString DescribeLeftOutPhotographs(CstkKernel& kernel, const std::vector<LeftOutPhotograph>& photographs,
                                     int longestList = INT_MAX);
