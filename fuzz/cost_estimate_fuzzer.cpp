// The cost estimate's stored form, through the exports as the host calls them. Input: a stored
// buffer. A refused buffer leaves the document exactly as it was; an accepted one stores again in
// the size the library reports, and that buffer reads back to the same bytes.
#include <cstring>
#include <limits>
#include <vector>

#include "FuzzInput.h"
#include "hvdlg/core/KostenTypen.h"

// The library's exports as the host declares them.
extern "C" {
int32_t ErzeugeKostenschaetzung(void** document);
int32_t EinlesenKostenschaetzung(void** document, const void* buffer, int32_t size);
int32_t SpeichergroesseKostenschaetzung(void* document, int32_t* size);
int32_t SpeichereKostenschaetzung(void* document, void* buffer, int32_t size);
int32_t LiefereErgebnisdaten(void* document, const void* project, void** result);
int32_t VernichteErgebnisdaten(void* document, void** result);
int32_t VernichteKostenschaetzung(void** document);
}

namespace {

std::vector<unsigned char> Stored(void* document)
{
    int32_t size = 0;
    fuzz::Require(SpeichergroesseKostenschaetzung(document, &size) == 1 && size >= 151, "no stored size");
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    fuzz::Require(SpeichereKostenschaetzung(document, bytes.data(), size) == 1, "the reported size is refused");
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        return 0;
    static void* kept = nullptr;
    if (!kept)
        fuzz::Require(ErzeugeKostenschaetzung(&kept) == 1, "no document");
    const std::vector<unsigned char> before = Stored(kept);
    void* document = kept;
    const int32_t read = EinlesenKostenschaetzung(&document, data, static_cast<int32_t>(size));
    fuzz::Require(document == kept, "the host's pointer changed");
    if (!read) {
        fuzz::Require(Stored(kept) == before, "a refused buffer changed the document");
        void* none = nullptr;
        fuzz::Require(EinlesenKostenschaetzung(&none, data, static_cast<int32_t>(size)) == 0 && !none,
                      "a refused buffer made a document");
        return 0;
    }
    fuzz::Require(size >= 150 && std::memcmp(data, "KS-V01.01", 10) == 0, "a buffer without the tag was read");
    const std::vector<unsigned char> stored = Stored(kept);
    void* again = nullptr;
    fuzz::Require(EinlesenKostenschaetzung(&again, stored.data(), static_cast<int32_t>(stored.size())) == 1,
                  "what was stored cannot be read");
    fuzz::Require(Stored(again) == stored, "the stored form changed on its way back");
    const tKostenProjekt project{};
    void* result = nullptr;
    fuzz::Require(LiefereErgebnisdaten(again, &project, &result) == 1 && result, "no result");
    VernichteErgebnisdaten(again, &result);
    VernichteKostenschaetzung(&again);
    return 0;
}
