/*
 * Ties a library matrix record to one object's lifetime, with element access and clearing in
 * between.
 */
#include "CtvMthMatrix.h"

#include <cstring>

#include "detail/mthInternal.h"

CtvMthMatrix::CtvMthMatrix(int32_t rows, int32_t cols) : record(mthMatAlloc(rows, cols, 0)) {}

CtvMthMatrix::~CtvMthMatrix()
{
    mthMatFree(&record);
}

double& CtvMthMatrix::At(int32_t i, int32_t j)
{
    // A transposed record swaps the indices, not the data: with storedCols 4, element (1, 2) is
    // value 4·2 + 1 = 9.
    const std::size_t stride = static_cast<std::size_t>(record.storedCols);
    return record.transposed ? record.values[stride * std::size_t(j) + std::size_t(i)]
                             : record.values[stride * std::size_t(i) + std::size_t(j)];
}

void CtvMthMatrix::Zero()
{
    if (record.values)
        std::memset(record.values, 0, mthBlockCount(record.storedRows, record.storedCols) * sizeof(double));
}
