// The TIFF directory editor's reader, with the low-resolution preview records it carries along.
#include "FuzzInput.h"
#include "core/CtvString.h"
#include "image/CtvTiffTagList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::InputFile file = fuzz::WriteInput(data, size);
    CtvTiffTagList tags;
    tags.ReadTags(CtvString(file.windows));
    return 0;
}
