// Owns one vector record of the numeric library and frees it when destroyed.
#pragma once

#include <cstdint>

#include "mthVector.h"

class CtvMthVector {
public:
    // Values are not cleared; a non-positive dimension leaves the record nil (and says so on stderr).
    explicit CtvMthVector(int32_t dimension);
    ~CtvMthVector();
    CtvMthVector(const CtvMthVector&) = delete;
    CtvMthVector& operator=(const CtvMthVector&) = delete;

    MthVector record;
};
