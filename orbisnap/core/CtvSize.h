// An extent in pixels.
#pragma once

#include "win/WinTypes.h"

// A default size is 0 by 0; given values are stored as they are, negative ones included.
class CtvSize {
public:
    CtvSize() = default;
    CtvSize(int width, int height) : width(width), height(height) {}
    CtvSize(const CtvSize& other) = default;
    CtvSize& operator=(const CtvSize& other) = default;
    virtual ~CtvSize() = default;

    LONG width = 0;
    LONG height = 0;
};
