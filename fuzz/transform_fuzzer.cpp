// A node transform read from an archive: twenty-four doubles of any value, then the matrix, its
// inverse and a box carried through both.
#include <cmath>
#include <vector>

#include "FuzzInput.h"
#include "mfc/CArchive.h"
#include "mfc/CException.h"
#include "mfc/CMemFile.h"
#include "scene/CsgBox.h"
#include "scene/CsgTransformValues.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<BYTE> bytes(data, data + size);
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CsgTransformValues values;
    try {
        CArchive archive(&file, CArchive::load);
        values.Read(archive);
    } catch (CException* e) {
        e->Delete();  // too short: the values read so far stay
    }
    const CsgMatrix44 matrix = values.GetMatrix();
    const CsgMatrix44 inverse = values.GetInverseMatrix();
    const CsgBox box(CtvVect3<double>(1, 2, 3), CtvVect3<double>(4, 5, 6));
    for (const CsgBox& b : {box.Transformed(matrix), box.Transformed(inverse)})
        fuzz::Require(std::isfinite(b.centre.x) && std::isfinite(b.centre.y) && std::isfinite(b.centre.z) &&
                          std::isfinite(b.size.x) && std::isfinite(b.size.y) && std::isfinite(b.size.z),
            "a box left the finite range");
    return 0;
}
