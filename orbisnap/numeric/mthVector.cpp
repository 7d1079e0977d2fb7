/*
 * Allocates, fills, wraps, indexes, frees and prints vector records. Functions that build a vector
 * from values get their block from mthVectorAlloc and pass its ownership to the caller, while
 * wrapping only stores the given pointer. Both element accessors share one bounds check, done on a
 * 64-bit index.
 */
#include "mthVector.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "detail/mthInternal.h"

MthVector mthVectorAlloc(int32_t dimension, int zeroFill)
{
    if (dimension <= 0) {
        std::fprintf(stderr, "mthVectorAlloc: bad dimension (%d)\n", dimension);
        return MTH_VECT_NIL;
    }
    const std::size_t count = static_cast<std::size_t>(dimension);
    // Without zeroFill the values are indeterminate until the caller writes them.
    void* block = zeroFill ? std::calloc(count, sizeof(double)) : std::malloc(count * sizeof(double));
    if (!block) {
        std::fprintf(stderr, "mthVectorAlloc: local.values is NULL (maybe memory allocation failed)\n");
        return MTH_VECT_NIL;
    }
    return MthVector{dimension, static_cast<double*>(block)};
}

MthVector mthVectorAllocZero(int32_t dimension)
{
    return mthVectorAlloc(dimension, 1);
}

MthVector mthVectFromList(int32_t dimension, ...)
{
    MthVector v = mthVectorAlloc(dimension, 1);
    if (!v.values) {
        mthReportNilVector("mthVectFromList");
        return MTH_VECT_NIL;
    }
    std::va_list arguments;
    va_start(arguments, dimension);
    // The count of arguments cannot be verified: passing fewer than dimension values is undefined
    // behaviour.
    for (int32_t i = 0; i < dimension; ++i)
        v.values[i] = va_arg(arguments, double);
    va_end(arguments);
    return v;
}

MthVector mthVectFromArray(const double* array, int32_t dimension)
{
    // A null array skips the allocation and joins the failure path below, so memcpy never sees it.
    MthVector v = array ? mthVectorAlloc(dimension, 0) : MTH_VECT_NIL;
    if (!v.values) {
        mthReportNilVector("mthVectFromArray");
        return MTH_VECT_NIL;
    }
    std::memcpy(v.values, array, static_cast<std::size_t>(dimension) * sizeof(double));
    return v;
}

// Neither argument is checked. mthVectFree suits such a record only when the array came from
// malloc or its relatives.
MthVector mthVectWrapArray(double* array, int32_t dimension)
{
    return MthVector{dimension, array};
}

namespace {

// The index is 64 bits wide so that the 1-based accessor can subtract 1 from INT32_MIN and get
// -2147483649, which is rejected, instead of overflowing. The shown value is the caller's own
// index, used only in the message.
double* VectorCoefficient(const char* operation, const MthVector& v, int64_t index, int32_t shown)
{
    if (!v.values) {
        mthReportNilVector(operation);
        return nullptr;
    }
    if (index < 0 || index >= v.dimension) {
        std::fprintf(stderr, "%s: element (%d) out of bound (dimension = %d)\n", operation, shown, v.dimension);
        return nullptr;
    }
    return v.values + index;
}

}  // namespace

double* mthVectCoeff(MthVector v, int32_t i)
{
    return VectorCoefficient("mthVectCoeff", v, i, i);
}

double* mthVectCoeff77(MthVector v, int32_t i)
{
    return VectorCoefficient("mthVectCoeff77", v, int64_t(i) - 1, i);
}

void mthVectFree(MthVector* v)
{
    if (v) {
        // Only this record is reset; copies of it keep a pointer to the released block.
        std::free(v->values);
        *v = MTH_VECT_NIL;
    }
}

void mthVectFprintf(FILE* stream, MthVector v)
{
    if (v.dimension <= 0) {
        std::fprintf(stderr, "mthVectFprintf: bad dimensions (%d)\n", v.dimension);
        return;
    }
    // MTH_VECT_NIL has dimension 0 and is already stopped above, so this catches a record with a
    // positive dimension but no values, as wrapping a null array gives.
    if (!v.values) {
        mthReportNilVector("mthVectFprintf");
        return;
    }
    std::fprintf(stream, "Dimension: %d\n", v.dimension);
    for (int32_t i = 0; i < v.dimension; ++i)
        std::fprintf(stream, "%g ", v.values[i]);
    std::fprintf(stream, "\n");
}

void mthVectDisplay(MthVector v)
{
    mthVectFprintf(stdout, v);
}
