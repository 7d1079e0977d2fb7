// The rotation that best carries one list of 3D directions onto another, pair by pair.
#pragma once

#include "numeric/CtvVect3.h"

class CtvMatrix33;

// R with b_i close to R·a_i for the pairs (a_i, b_i), a_i in [first, last) and b_i from first2 on,
// through the unit quaternion that best satisfies the pairs in the least-squares sense. Longer
// vectors weigh more. False, with rotation untouched, for fewer than two pairs, when every a_i is
// parallel to a_0 (also opposite), or when the solver fails.
bool ComputeRotationFromDirections(const CtvVect3<double>* first, const CtvVect3<double>* last,
    const CtvVect3<double>* first2, CtvMatrix33& rotation);
