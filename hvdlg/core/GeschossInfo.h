// The storey information the host sets before it opens a dialog for an element of a storey.
//
// The host hands it over as 40 bytes of its 32-bit layout: a name pointer at byte 0, four floats
// at bytes 4 to 16 (storey height, slab, a third value and the floor build-up in metres), the flag
// word at byte 20 and 16 more bytes the library only keeps. Here it is a record with named fields;
// the two functions below are the one place that knows the byte layout.
#pragma once

#include <cstdint>

#include "hvdlg/core/HvDlgApi.h"

constexpr int32_t kGeschossInfoBytes = 40;
constexpr int32_t kGeschossAbOKRohdecke = 1;  // flag bit: heights from the top of the raw slab

struct GESCHOSSINFO {
    const char* pszName = "";  // never read by the library
    float fGeschosshoehe = 2.8f;  // m
    float fDeckenstaerke = 0.16f;  // m
    float fDeckenaufbau = 0.1f;  // m
    float fFussbodenaufbau = 0.1f;  // m: the dialogs show it in cm
    int32_t lFlags = 0;
    uint8_t abRest[16] = {};  // bytes 24-39, kept as given
    uint32_t lNamensfeld = 0;  // the host's own 32-bit name slot, handed back as it came
};

// From and into the host's 40 bytes; a null block is left alone.
GESCHOSSINFO GeschossInfoAusBlock(const uint8_t* block);
void GeschossInfoInBlock(const GESCHOSSINFO& info, uint8_t* block);
