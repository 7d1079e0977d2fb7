#include "mthAlphaMtM.h"

#include <cstring>

#include "detail/LapackBlas.h"
#include "detail/mthInternal.h"

void mthSymmetricRankUpdate(const MthMatrix& m, double alpha, double* out)
{
    // dsyrk computes A·Aᵀ ('N') or Aᵀ·A ('T') of the array it sees: for a row-order record that
    // array is Mᵀ, for a column-order one M itself.
    const char uplo = 'U', trans = m.transposed ? 'T' : 'N';
    const int n = mthMatCols(m), k = mthMatRows(m), lda = m.storedCols;
    const double beta = 0.0;
    dsyrk_(&uplo, &trans, &n, &k, &alpha, m.values, &lda, &beta, out, &n, 1, 1);
}

// Its messages carry the name of the matrix product: they are the texts users know.
int mthAlphaMtMRef(MthMatrix m, double alpha, MthMatrix* r)
{
    if (!m.values || !r || !r->values) {
        mthReportNilMatrix("mthMatMultRef");
        return 0;
    }
    const int n = mthMatCols(m);
    if (mthMatRows(*r) != n || mthMatCols(*r) != n) {
        std::fprintf(stderr, "mthMatMultRef: result is of dimensions %dx%d instead of %dx%d\n", mthMatRows(*r),
            mthMatCols(*r), n, n);
        return 0;
    }
    std::memset(r->values, 0, mthBlockCount(n, n) * sizeof(double));
    mthSymmetricRankUpdate(m, alpha, r->values);
    // The upper triangle in column order is the lower one read in row order: mirror it.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < i; ++j)
            r->values[mthBlockCount(j, n) + std::size_t(i)] = r->values[mthBlockCount(i, n) + std::size_t(j)];
    return 1;
}

MthMatrix mthAlphaMtM(MthMatrix m, double alpha)
{
    return mthNewMatrixResult("mthAlphaMtM", m.values != nullptr, mthMatCols(m), mthMatCols(m),
        [&](MthMatrix* r) { return mthAlphaMtMRef(m, alpha, r); });
}
