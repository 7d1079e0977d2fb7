// The BMPLoader alone, whole files and rectangles.
#include "FuzzImage.h"
#include "FuzzInput.h"
#include "image/BMPLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static BMPLoader loader;  // as the list keeps it: one loader for file after file
    fuzz::LoadAlone(loader, data, size);
    return 0;
}
