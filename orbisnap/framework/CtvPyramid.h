// A stack of 8-bit grey images, each half the size of the one before, for coarse-to-fine
// registration.
#pragma once

#include <vector>

#include "image/CtvGrayT.h"

class CtvImage;
template <class P>
class CtvImageT;

// Level 0 is the source itself when it is an 8-bit grey image, else a grey conversion of it; level
// i + 1 averages the 2 x 2 blocks of level i (an odd last column or row is dropped), rounding
// sums of 4k + 3 up and the others down. Built whole by the constructor, never changed after.
//
// The pyramid owns every level from 1 on, and level 0 when it made it or was handed the source.
// A grey source the caller keeps must outlive the pyramid.
class CtvPyramid {
public:
    using Level = CtvImageT<CtvGrayT<unsigned char>>;

    // levelCount levels (none for a count below 1). With takeOwnership the source belongs to the
    // pyramid: a source that is not grey is deleted at once, once converted.
    CtvPyramid(CtvImage* source, int levelCount, bool takeOwnership);
    virtual ~CtvPyramid();
    CtvPyramid(const CtvPyramid&) = delete;
    CtvPyramid& operator=(const CtvPyramid&) = delete;

    // Null for a level outside 0 .. count - 1.
    Level* GetLevel(int i);
    const Level* GetLevel(int i) const;
    int GetLevelCount() const { return static_cast<int>(m_levels.size()); }

    // A new image half the size of `level`.
    static Level* Reduce(const Level& level);

private:
    std::vector<Level*> m_levels;
    bool m_ownsLevel0 = false;
};
