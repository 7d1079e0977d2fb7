/*
 * Transposes matrices either by toggling the storage flag or by physically moving the values, and
 * changes storage order by doing both together. The functions that return a matrix hand over a new
 * block for the caller to free; the order changes write back into the record's own block through a
 * temporary of the same size.
 */
#include "mthMatTrp.h"

#include <cstdlib>
#include <cstring>

#include "detail/mthInternal.h"

MthMatrix mthMatTranspose(MthMatrix m)
{
    MthMatrix result = m.values ? mthMatAlloc(m.storedRows, m.storedCols, 0) : MTH_MAT_NIL;
    if (!result.values) {
        mthReportNilMatrix("mthMatTranspose");
        return MTH_MAT_NIL;
    }
    std::memcpy(result.values, m.values, mthBlockCount(m.storedRows, m.storedCols) * sizeof(double));
    // The new block is filled as a flat copy, so the flag alone makes it the transpose; it is set
    // here because mthMatAlloc starts records at 0.
    result.transposed = m.transposed ? 0 : 1;
    return result;
}

void mthMatTransposeInPlace(MthMatrix* m)
{
    if (m)
        m->transposed = m->transposed ? 0 : 1;
}

MthMatrix mthMatForceTranspose(MthMatrix m)
{
    MthMatrix result = m.values ? mthMatAlloc(m.storedCols, m.storedRows, 0) : MTH_MAT_NIL;
    if (!result.values) {
        mthReportNilMatrix("mthMatForceTranspose");
        return MTH_MAT_NIL;
    }
    // For a stored 2x3 array, element (0,2) at index 0·3+2 = 2 moves to (2,0) of the 3x2 result,
    // at index 2·2+0 = 4.
    for (int32_t r = 0; r < m.storedRows; ++r)
        for (int32_t c = 0; c < m.storedCols; ++c)
            result.values[mthBlockCount(c, m.storedRows) + std::size_t(r)] =
                m.values[mthBlockCount(r, m.storedCols) + std::size_t(c)];
    result.transposed = m.transposed;
    return result;
}

namespace {

// The record (a, b, flag) becomes (b, a, !flag) over its physically transposed values: the same
// matrix in the other storage order.
int ChangeStorageOrder(const char* operation, MthMatrix* m)
{
    MthMatrix t = m && m->values ? mthMatForceTranspose(*m) : MTH_MAT_NIL;
    if (!t.values) {
        mthReportNilMatrix(operation);
        return 0;
    }
    // Both shapes hold the same number of values, so the block is reused and m->values keeps its
    // address. Another record sharing the block still has the old counts and flag and must not be
    // read afterwards.
    std::memcpy(m->values, t.values, mthBlockCount(t.storedRows, t.storedCols) * sizeof(double));
    m->storedRows = t.storedRows;
    m->storedCols = t.storedCols;
    m->transposed = m->transposed ? 0 : 1;
    mthMatFree(&t);
    return 1;
}

}  // namespace

int mthMatCify(MthMatrix* m)
{
    if (m && m->values && m->transposed == 0)
        return 1;
    // A nil record or null pointer also arrives here, to be reported and answered with 0.
    return ChangeStorageOrder("mthMatCify", m);
}

int mthMatFortranify(MthMatrix* m)
{
    if (m && m->values && m->transposed == 1)
        return 1;
    return ChangeStorageOrder("mthMatFortranify", m);
}
