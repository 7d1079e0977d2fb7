// The configuration the catalogue hands to its database manager and on to the engine root.
// It never leaves memory, so it is a record of named fields, not of the 32-bit offsets (0 language
// code, 4 catalogue key, 8 the engine's 28 bytes, 36 help file path).
#pragma once

#include "win/WinTypes.h"

struct DBManagerConfig {
    const char* languageCode;  // the first 4 characters name the language column of the name tables
    const char* catalogueKey;  // registry key text of the catalogue
    BYTE engine[28];  // the engine's own; passed through unchanged
    const char* helpFilePath;
};
