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
