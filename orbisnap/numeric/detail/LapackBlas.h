// The few LAPACK and BLAS routines the matrix library calls, bound to their Fortran symbols.
// Every argument goes by address; each character option is followed, after the last ordinary
// argument, by its hidden length (size_t, one per option string): leaving those out makes the
// routines read garbage from the stack. Used only inside the matrix library.
#pragma once

#include <cstddef>

extern "C" {

void dgemv_(const char* trans, const int* m, const int* n, const double* alpha, const double* a, const int* lda,
    const double* x, const int* incx, const double* beta, double* y, const int* incy, std::size_t transLength);

void dgemm_(const char* transA, const char* transB, const int* m, const int* n, const int* k, const double* alpha,
    const double* a, const int* lda, const double* b, const int* ldb, const double* beta, double* c, const int* ldc,
    std::size_t transALength, std::size_t transBLength);

void dsyrk_(const char* uplo, const char* trans, const int* n, const int* k, const double* alpha, const double* a,
    const int* lda, const double* beta, double* c, const int* ldc, std::size_t uploLength, std::size_t transLength);

void dsyev_(const char* jobz, const char* uplo, const int* n, double* a, const int* lda, double* w, double* work,
    const int* lwork, int* info, std::size_t jobzLength, std::size_t uploLength);

void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);

void dgetri_(const int* n, double* a, const int* lda, const int* ipiv, double* work, const int* lwork, int* info);
}
