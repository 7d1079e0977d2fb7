// TVML documents: the XML reader and the element tree it builds.
#include "FuzzInput.h"
#include "project/CtvmlDocument.h"
#include "project/CtvmlParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::InputFile file = fuzz::WriteInput(data, size, "input.tvs");
    CtvmlDocument document;
    CtvmlParser parser;
    parser.ParseFile(file.windows, document);
    document.GetProject();
    return 0;
}
