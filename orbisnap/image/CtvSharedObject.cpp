/*
 * Counts owners down and destroys the object when none is left.
 */
#include "CtvSharedObject.h"

// Pure virtual, yet derived destructors still call this body.
CtvSharedObject::~CtvSharedObject() = default;

int CtvSharedObject::Release()
{
    const int count = --refCount;
    if (count > 0)
        return count;
    Delete();
    return 0;
}

void CtvSharedObject::Delete() { delete this; }
