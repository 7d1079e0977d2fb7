// Catalogue materials: the first byte chooses a material parameter file (.ini beside a .mat)
// or a 64-byte material record. A record reads only at its exact length and writes back the
// same bytes; a parameter file gives a material whose derived values follow its exponent.
#include <cstring>

#include "FuzzInput.h"
#include "hvexpldb/CMatExplItem.h"
#include "hvexpldb/MaterialRecord.h"
#include "mfc/AfxModuleState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    if (data[0] & 1) {
        MaterialRecord record;
        const bool read = record.Read(data + 1, size - 1);
        fuzz::Require(read == (size - 1 == MaterialRecord::kSize), "a record of the wrong length was read");
        if (read) {
            uint8_t bytes[MaterialRecord::kSize];
            record.Write(bytes);
            fuzz::Require(std::memcmp(bytes, data + 1, MaterialRecord::kSize) == 0, "a record changed on its way");
        }
        return 0;
    }
    AFX_MAINTAIN_STATE2 state(AfxGetStaticModuleState());
    const fuzz::InputFile ini = fuzz::WriteInput(data + 1, size - 1, "material.ini");
    const std::string picture = ini.windows.substr(0, ini.windows.size() - 4) + ".mat";
    CMatExplItem item(picture);
    const MaterialRecord& material = item.GetMaterial();
    if (item.HasMaterial()) {
        fuzz::Require(!(material.oe <= 0.1f) || material.k1 == 0, "a low exponent derived k1");
        fuzz::Require(!item.GetDisplayName().empty(), "a material without a name");
    }
    return 0;
}
