// Each preference of the file with its key and the accessors of its field: the one table that the
// writer, the reader and the preferences kernel's comparisons and copies go through.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <variant>

#include "publish/CtvPreferences.h"

template <class Value, class Parameter>
struct PreferenceAccessors {
    Value (CtvPreferences::*get)() const;
    void (CtvPreferences::*set)(Parameter);
};

struct CodecSettingsAccessors {
    void (CtvPreferences::*get)(const uint8_t*&, int32_t&) const;
    void (CtvPreferences::*set)(const uint8_t*, int32_t);
};

// The kind of accessors tells the value's type, and so the element that stores it in the file:
// colour, integer, flag, real, text or block of bytes.
using PreferenceAccessor =
    std::variant<PreferenceAccessors<CtvColor, const CtvColor&>, PreferenceAccessors<int32_t, int32_t>,
                 PreferenceAccessors<bool, bool>, PreferenceAccessors<double, double>,
                 PreferenceAccessors<CtvString, const CtvString&>, CodecSettingsAccessors>;

struct PreferenceKey {
    const char* key;
    PreferenceAccessor accessor;
};

// The 118 preferences that the file holds, in the order of the file. "TV-ThumbnailSize" comes
// before "ST-2DTextureSize", the other key of its field, so that a reader going down the table
// lets the latter win.
std::span<const PreferenceKey> GetPreferenceKeys();
// Null for a key that the file does not hold.
const PreferenceKey* FindPreferenceKey(std::string_view key);

void CopyPreference(const PreferenceKey& key, const CtvPreferences& from, CtvPreferences& to);
// Exact comparison: colours byte by byte, reals as they are stored, texts unit by unit.
bool IsSamePreference(const PreferenceKey& key, const CtvPreferences& first, const CtvPreferences& second);
