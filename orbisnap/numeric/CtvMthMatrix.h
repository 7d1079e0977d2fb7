// Owns one matrix record of the numeric library and frees it when destroyed.
#pragma once

#include <cstdint>

#include "mthMatrix.h"

class CtvMthMatrix {
public:
    // Values are not cleared; a non-positive size leaves the record nil (and says so on stderr).
    CtvMthMatrix(int32_t rows, int32_t cols);
    ~CtvMthMatrix();
    CtvMthMatrix(const CtvMthMatrix&) = delete;
    CtvMthMatrix& operator=(const CtvMthMatrix&) = delete;

    // Element (i, j) of the denoted matrix.
    double& At(int32_t i, int32_t j);
    void Zero();

    MthMatrix record;
};
