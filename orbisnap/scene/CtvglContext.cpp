/*
 * Hands out the context's list space without adding a reference for the caller.
 */
#include "CtvglContext.h"

#include "CtvglListSpace.h"

const CoglListSpace* CtvglContext::GetListSpace() const
{
    return listSpace;
}

CoglListSpace* CtvglContext::GetListSpace()
{
    return listSpace;
}
