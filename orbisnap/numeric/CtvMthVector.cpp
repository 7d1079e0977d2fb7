/*
 * Ties a library vector record to one object's lifetime, skipping the free at dimension 0.
 */
#include "CtvMthVector.h"

CtvMthVector::CtvMthVector(int32_t dimension) : record(mthVectorAlloc(dimension, 0)) {}

CtvMthVector::~CtvMthVector()
{
    if (record.dimension != 0)
        mthVectFree(&record);
}
