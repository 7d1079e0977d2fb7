// The identity accessor that generic algorithms take when their elements are the values themselves.
#pragma once

template <class T>
const T& CtvIdentity(const T& p)
{
    return p;
}
