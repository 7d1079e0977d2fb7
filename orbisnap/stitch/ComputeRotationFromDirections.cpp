#include "ComputeRotationFromDirections.h"

#include "numeric/CtvMatrix33.h"
#include "numeric/mthMatrix.h"
#include "numeric/mthVector.h"
#include "numeric/CtvQuaternion.h"
#include "numeric/mthLSAX0.h"

namespace {

// Squared cross-product length below which two directions count as parallel.
constexpr double kParallelLimit = 1e-20;

}  // namespace

bool ComputeRotationFromDirections(const CtvVect3<double>* first, const CtvVect3<double>* last,
    const CtvVect3<double>* first2, CtvMatrix33& rotation)
{
    const long n = last - first;
    if (n < 2)
        return false;
    // On the stack: the focal length's search solves thousands of these on every thread.
    double values[16] = {}, solution[4] = {};
    const MthMatrix record{4, 4, 0, values};
    MthVector q = mthVectWrapArray(solution, 4);
    auto at = [&values](int row, int column) -> double& { return values[row * 4 + column]; };

    bool degenerate = true;
    for (long i = 0; i < n; ++i) {
        const CtvVect3<double> c = first[0].Cross(first[i]);
        if (c.Dot(c) > kParallelLimit)
            degenerate = false;
    }
    // The sum of AᵢᵀAᵢ, Aᵢ the 4x4 matrix with Aᵢ·q = 0 exactly when the unit quaternion
    // q = (w, x, y, z) turns aᵢ onto bᵢ; only the upper triangle is summed.
    for (long i = 0; i < n; ++i) {
        const CtvVect3<double> d = first2[i] - first[i], s = first2[i] + first[i];
        at(0, 0) += d.x * d.x + d.y * d.y + d.z * d.z;
        at(0, 1) += d.y * s.z - d.z * s.y;
        at(0, 2) += d.z * s.x - d.x * s.z;
        at(0, 3) += d.x * s.y - d.y * s.x;
        at(1, 1) += d.x * d.x + s.y * s.y + s.z * s.z;
        at(1, 2) += d.x * d.y - s.x * s.y;
        at(1, 3) += d.x * d.z - s.x * s.z;
        at(2, 2) += d.y * d.y + s.x * s.x + s.z * s.z;
        at(2, 3) += d.y * d.z - s.y * s.z;
        at(3, 3) += d.z * d.z + s.x * s.x + s.y * s.y;
    }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < i; ++j)
            at(i, j) = at(j, i);
    if (degenerate)
        return false;
    if (mthSolveAxEqualsZero(record, &q, false) < 0.0)
        return false;
    // q and -q give the same rotation, so the solver's sign does not matter.
    const double* v = q.values;
    rotation = CtvQuaternion(v[1], v[2], v[3], v[0]).ToMatrix();
    return true;
}
