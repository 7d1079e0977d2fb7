// One value the host and an open dialog exchange by control id.
#pragma once

#include <cstdint>

extern "C" {

struct DlgTransferVariant {
    int32_t lVorhanden;  // 1 once filled
    int32_t lTyp;  // kTransferLong or kTransferFloat
    union {
        int32_t lWert;
        float fWert;
    } wert;
};

}  // extern "C"

// The host lays the record out as three 32-bit words: presence, type, value.
static_assert(sizeof(DlgTransferVariant) == 12);

constexpr int32_t kTransferLong = 1;
constexpr int32_t kTransferFloat = 2;

// A text value (a file name). The host's 32-bit layout kept the text's address in the value word,
// where a 64-bit address does not fit: a text travels in this longer record instead, whose first 12
// bytes are the variant with the type kTransferText. A dialog reads the text only of that type.
constexpr int32_t kTransferText = 3;
extern "C" {
struct DlgTransferText {
    DlgTransferVariant variant;
    const char* pszText;
};
}  // extern "C"
