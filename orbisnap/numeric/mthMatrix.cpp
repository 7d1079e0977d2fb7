/*
 * Allocates, wraps, copies, indexes, frees and prints matrix records. New blocks come from
 * mthMatAlloc, and element access goes through Coefficient, which turns a row and column of the
 * denoted matrix into a position in the stored array. Records are passed by value, so copies share
 * one block and freeing through one of them leaves the others dangling.
 */
#include "mthMatrix.h"

#include <cstdlib>
#include <cstring>

#include "detail/mthInternal.h"

MthMatrix mthMatAlloc(int32_t count1, int32_t count2, int zeroFill)
{
    if (count1 <= 0 || count2 <= 0) {
        std::fprintf(stderr, "mthMatAlloc: bad dimensions %dx%d\n", count1, count2);
        return MTH_MAT_NIL;
    }
    const std::size_t count = mthBlockCount(count1, count2);
    // Without zeroFill the values are indeterminate and the caller must write them before reading.
    void* block = zeroFill ? std::calloc(count, sizeof(double)) : std::malloc(count * sizeof(double));
    if (!block) {
        std::fprintf(stderr, "mthMatAlloc: local.values is NULL (maybe memory allocation failed)\n");
        return MTH_MAT_NIL;
    }
    return MthMatrix{count1, count2, 0, static_cast<double*>(block)};
}

MthMatrix mthMatAllocZero(int32_t count1, int32_t count2)
{
    return mthMatAlloc(count1, count2, 1);
}

namespace {

MthMatrix CopyArray(const char* operation, const double* array, int32_t count1, int32_t count2, int32_t transposed)
{
    MthMatrix m = array ? mthMatAlloc(count1, count2, 0) : MTH_MAT_NIL;
    if (!m.values) {
        mthReportNilMatrix(operation);
        return MTH_MAT_NIL;
    }
    std::memcpy(m.values, array, mthBlockCount(count1, count2) * sizeof(double));
    m.transposed = transposed;
    return m;
}

// Locates an element from the 0-based row and col, while shownI and shownJ are the indices as the
// caller gave them, so that a message from the 1-based accessor shows the caller's own numbers.
double* Coefficient(const char* operation, const MthMatrix& m, int32_t row, int32_t col, int32_t shownI,
    int32_t shownJ)
{
    if (!m.values) {
        mthReportNilMatrix(operation);
        return nullptr;
    }
    if (row < 0 || row >= mthMatRows(m) || col < 0 || col >= mthMatCols(m)) {
        std::fprintf(stderr, "%s: element (%d,%d) out of bounds (dimensions = %dx%d)\n", operation, shownI, shownJ,
            mthMatRows(m), mthMatCols(m));
        return nullptr;
    }
    // In column order the stored rows are the columns of the denoted matrix, so col selects the
    // stored row. A 2x3 matrix kept that way has storedRows 3 and storedCols 2, and its element
    // (1,2) is at 2·2+1 = 5.
    const std::size_t index = m.transposed ? mthBlockCount(col, m.storedCols) + static_cast<std::size_t>(row)
                                           : mthBlockCount(row, m.storedCols) + static_cast<std::size_t>(col);
    return m.values + index;
}

}  // namespace

MthMatrix mthMatFromCArray(const double* array, int32_t count1, int32_t count2)
{
    return CopyArray("mthMatFromCArray", array, count1, count2, 0);
}

MthMatrix mthMatFromFArray(const double* array, int32_t count1, int32_t count2)
{
    return CopyArray("mthMatFromFArray", array, count1, count2, 1);
}

// Nothing is checked here: counts and pointer are taken as given, and a null array makes a nil
// record. The record may go to mthMatFree only if the array came from malloc or its relatives.
MthMatrix mthMatWrapCArray(double* array, int32_t count1, int32_t count2)
{
    return MthMatrix{count1, count2, 0, array};
}

MthMatrix mthMatWrapFArray(double* array, int32_t count1, int32_t count2)
{
    return MthMatrix{count1, count2, 1, array};
}

double* mthMatCoeff(MthMatrix m, int32_t i, int32_t j)
{
    return Coefficient("mthMatCoeff", m, i, j, i, j);
}

double* mthMatCoeff77(MthMatrix m, int32_t i, int32_t j)
{
    // The 1-based indices are shifted in 64 bits so that INT32_MIN cannot wrap into range.
    const int64_t row = int64_t(i) - 1, col = int64_t(j) - 1;
    // Passing -1 for both indices forces the out-of-bounds path while i and j still appear in the
    // message. Past this test both values fit in 32 bits again.
    if (row < 0 || col < 0)
        return Coefficient("mthMatCoeff77", m, -1, -1, i, j);
    return Coefficient("mthMatCoeff77", m, int32_t(row), int32_t(col), i, j);
}

int mthMatFree(MthMatrix* m)
{
    if (m) {
        // Clearing the record makes a second call on it harmless, since free accepts a null
        // pointer.
        std::free(m->values);
        *m = MTH_MAT_NIL;
    }
    return 0;
}

// The format is applied to one double at a time, so it must hold exactly one conversion for a
// double, such as "%g ".
void mthMatFormatFprintf(FILE* stream, const char* format, MthMatrix m)
{
    const int32_t rows = mthMatRows(m), cols = mthMatCols(m);
    if (rows <= 0 || cols <= 0) {
        std::fprintf(stderr, "mthMatDisplay: bad dimensions (%dx%d)\n", rows, cols);
        return;
    }
    if (!m.values) {
        mthReportNilMatrix("mthMatFormatFprintf");
        return;
    }
    std::fprintf(stream, "Dimensions: %dx%d (transposed=%d)\n", rows, cols, m.transposed);
    // Rows are printed as the denoted matrix has them, whatever the storage order. The checks
    // above keep Coefficient from returning null, so its result can be dereferenced directly.
    for (int32_t i = 0; i < rows; ++i) {
        for (int32_t j = 0; j < cols; ++j)
            std::fprintf(stream, format, *Coefficient("mthMatFormatFprintf", m, i, j, i, j));
        std::fprintf(stream, "\n");
    }
}

void mthMatFprintf(FILE* stream, MthMatrix m)
{
    mthMatFormatFprintf(stream, "%g ", m);
}

void mthMatDisplay(MthMatrix m)
{
    mthMatFprintf(stdout, m);
}
