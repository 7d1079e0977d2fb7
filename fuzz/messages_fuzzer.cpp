// The message file: ids and their texts.
#include "FuzzInput.h"
#include "core/CtvMessageServer.h"
#include "core/CtvString.h"

// Loads the input into the shared message server, then looks up four ids, zero and a negative one
// among them, ignoring the results.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::InputFile file = fuzz::WriteInput(data, size, "input.msg");
    CtvMessageServer& server = *CtvMessageServer::GetInstance();
    server.Load(CtvString(file.windows));
    CtvString text;
    for (int id : {0, 1, 1000011, -1})
        server.Lookup(id, text);
    return 0;
}
