/*
 * Checks the SAFEARRAY functions through their return codes, bounds, lock count and raw element
 * memory. Each test makes its own array, fills or locks it, provokes a change or a refusal, and
 * destroys it once the lock count is back at zero. Record arrays come from com::CreateRecordVector
 * or from a descriptor filled by hand, the others from the standard creators. Elements go in and
 * out by copy, so the tests free the texts they allocate themselves.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "com/Bstr.h"
#include "com/SafeArray.h"
#include "com/Variant.h"

namespace {

// The 20-byte surface record: five single-precision numbers.
struct Surface {
    float a, b, c, d, e;
};
static_assert(sizeof(Surface) == 20);

TEST(SafeArray, RedimensioningARecordVectorKeepsItsElements)
{
    SAFEARRAY* array = com::CreateRecordVector(sizeof(Surface), 0, 6);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(SafeArrayGetElemsize(array), 20u);
    for (LONG i = 0; i < 6; ++i) {
        // The values sit at offsets 0, 4 and 16 of the record, so a wrong element size or a
        // partial copy would show. For i = 2 the record is 2, 2.5, 0, 0, -2.
        Surface s{float(i), float(i) + 0.5f, 0, 0, float(-i)};
        ASSERT_EQ(SafeArrayPutElement(array, &i, &s), S_OK);
    }
    // The element count comes first, then the lower bound: 11 elements from 0 end at index 10.
    SAFEARRAYBOUND bigger{11, 0};
    ASSERT_EQ(SafeArrayRedim(array, &bigger), S_OK);
    LONG upper = 0;
    ASSERT_EQ(SafeArrayGetUBound(array, 1, &upper), S_OK);
    EXPECT_EQ(upper, 10);
    Surface* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(array, reinterpret_cast<void**>(&data)), S_OK);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(data[i].a, float(i)) << i;
        EXPECT_EQ(data[i].b, float(i) + 0.5f) << i;
        EXPECT_EQ(data[i].e, float(-i)) << i;
    }
    for (int i = 6; i < 11; ++i)
        EXPECT_EQ(data[i].a + data[i].b + data[i].c + data[i].d + data[i].e, 0.0f) << "new element " << i;
    // SafeArrayAccessData took a lock, and a locked array cannot be destroyed, so this has to come
    // first.
    ASSERT_EQ(SafeArrayUnaccessData(array), S_OK);
    EXPECT_EQ(SafeArrayDestroy(array), S_OK);

    // The same array made the long way: a descriptor with the record size, then its data.
    SAFEARRAY* manual = nullptr;
    ASSERT_EQ(SafeArrayAllocDescriptor(1, &manual), S_OK);
    // The element size and the bounds must be in the descriptor before SafeArrayAllocData, which
    // works out the block from them: 3 elements of 8 bytes make 24.
    manual->cbElements = 8;
    manual->rgsabound[0] = SAFEARRAYBOUND{3, 1};
    ASSERT_EQ(SafeArrayAllocData(manual), S_OK);
    LONG lower = 0;
    EXPECT_EQ(SafeArrayGetLBound(manual, 1, &lower), S_OK);
    EXPECT_EQ(lower, 1);
    EXPECT_EQ(SafeArrayDestroy(manual), S_OK);
}

TEST(SafeArray, LocksBalanceAndKeepTheDataInPlace)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, 4);
    ASSERT_NE(array, nullptr);
    void* first = nullptr;
    void* second = nullptr;
    ASSERT_EQ(SafeArrayAccessData(array, &first), S_OK);
    // A second access nests: it returns the same address and raises the lock count to 2, so two
    // unlocks are needed.
    ASSERT_EQ(SafeArrayAccessData(array, &second), S_OK);
    EXPECT_EQ(first, second);
    EXPECT_EQ(array->cLocks, 2u);
    SAFEARRAYBOUND bound{8, 0};
    EXPECT_EQ(SafeArrayRedim(array, &bound), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(SafeArrayDestroy(array), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(SafeArrayUnaccessData(array), S_OK);
    EXPECT_EQ(SafeArrayUnaccessData(array), S_OK);
    EXPECT_EQ(SafeArrayUnaccessData(array), E_UNEXPECTED) << "more unlocks than locks";
    EXPECT_EQ(array->cLocks, 0u);

    // The flag is set straight in the descriptor. With the locks gone, it alone makes the next
    // redimension fail, and with a different code than a lock does.
    array->fFeatures |= FADF_FIXEDSIZE;
    EXPECT_EQ(SafeArrayRedim(array, &bound), E_INVALIDARG);
    LONG upper = 0;
    SafeArrayGetUBound(array, 1, &upper);
    EXPECT_EQ(upper, 3) << "a refused redimension changes nothing";
    EXPECT_EQ(SafeArrayDestroy(array), S_OK);
}

TEST(SafeArray, IndicesOutsideTheBoundsAreRefused)
{
    // Rows 1 to 3 and columns 10 and 11: the first index varies fastest in memory.
    SAFEARRAYBOUND bounds[2] = {{3, 1}, {2, 10}};
    SAFEARRAY* array = SafeArrayCreate(VT_I4, 2, bounds);
    ASSERT_NE(array, nullptr);
    for (LONG column = 10; column <= 11; ++column)
        for (LONG row = 1; row <= 3; ++row) {
            LONG indices[2] = {row, column};
            LONG value = row * 100 + column;
            ASSERT_EQ(SafeArrayPutElement(array, indices, &value), S_OK);
        }
    // With lower bounds 1 and 10, an element's offset is (row - 1) + (column - 10) * 3. Row 2,
    // column 10 is at 1, and row 1, column 11 at 3.
    const LONG* data = static_cast<const LONG*>(array->pvData);
    EXPECT_EQ(data[0], 110);
    EXPECT_EQ(data[1], 210);
    EXPECT_EQ(data[3], 111);
    LONG lower = 0;
    EXPECT_EQ(SafeArrayGetLBound(array, 2, &lower), S_OK);
    EXPECT_EQ(lower, 10);

    struct Case {
        LONG row, column;
    };
    // One step below and above each dimension, then the smallest LONG, where subtracting the lower
    // bound 1 would overflow if done before the comparison.
    const Case outside[] = {{0, 10}, {4, 10}, {1, 9}, {1, 12}, {-2147483647 - 1, 10}};
    for (const Case& c : outside) {
        LONG indices[2] = {c.row, c.column};
        LONG value = 0;
        EXPECT_EQ(SafeArrayGetElement(array, indices, &value), DISP_E_BADINDEX) << c.row << "," << c.column;
        EXPECT_EQ(SafeArrayPutElement(array, indices, &value), DISP_E_BADINDEX) << c.row << "," << c.column;
    }
    // Dimensions are counted from 1, so for this array of two both 0 and 3 are out of range.
    EXPECT_EQ(SafeArrayGetLBound(array, 0, &lower), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayGetLBound(array, 3, &lower), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayGetLBound(nullptr, 1, &lower), E_INVALIDARG);
    EXPECT_EQ(SafeArrayGetLBound(array, 1, nullptr), E_POINTER);
    EXPECT_EQ(SafeArrayGetDim(array), 2u);
    EXPECT_EQ(SafeArrayDestroy(array), S_OK);
    EXPECT_EQ(SafeArrayCreate(VT_I4, 0, bounds), nullptr);
    EXPECT_EQ(SafeArrayCreate(VT_RECORD, 1, bounds), nullptr) << "records need a size: com::CreateRecordVector";
}

TEST(SafeArray, TextElementsAreCopiedInAndOutAndFreedWhenDropped)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 1, 3);
    ASSERT_NE(array, nullptr);
    for (LONG i = 1; i <= 3; ++i) {
        BSTR text = com::BstrFromUtf8("element " + std::to_string(i));
        ASSERT_EQ(SafeArrayPutElement(array, &i, text), S_OK);
        SysFreeString(text);  // the array holds its own copy
    }
    LONG two = 2;
    BSTR replaced = SysAllocString(u"replaced");
    ASSERT_EQ(SafeArrayPutElement(array, &two, replaced), S_OK);  // the old text is freed
    SysFreeString(replaced);
    BSTR out = nullptr;
    ASSERT_EQ(SafeArrayGetElement(array, &two, &out), S_OK);
    EXPECT_EQ(com::Utf8FromBstr(out), "replaced");
    SysFreeString(out);

    // One element from index 1: the lower bound stays as it was and the array shrinks from its
    // end.
    SAFEARRAYBOUND smaller{1, 1};
    ASSERT_EQ(SafeArrayRedim(array, &smaller), S_OK);  // elements 2 and 3 are freed
    VARTYPE type = VT_EMPTY;
    EXPECT_EQ(SafeArrayGetVartype(array, &type), S_OK);
    EXPECT_EQ(type, VT_BSTR);
    EXPECT_EQ(SafeArrayDestroy(array), S_OK);
}

}  // namespace
