// The loader list of every format, whole files and rectangles.
#include "FuzzImage.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::LoadThroughList(data, size);
    return 0;
}
