// The settings of a video compressor as an opaque block of bytes.
#pragma once

#include <cstdint>
#include <memory>

// The bytes are the compressor's own settings, kept and copied but never read here. Every record
// owns its bytes: a copy gets a block of its own, so that freeing or changing one record leaves the
// other as it was. A new record is empty.
class CqtCodecSettings {
public:
    CqtCodecSettings() = default;
    CqtCodecSettings(const CqtCodecSettings& other);
    CqtCodecSettings& operator=(const CqtCodecSettings& other);
    virtual ~CqtCodecSettings();

    // Replaces the bytes with a copy of `size` bytes from `data`; a size of 0 or less, or no data,
    // leaves the record empty.
    void Set(const uint8_t* data, int32_t size);
    // The record's own bytes (null when empty) and their count, valid until the record changes.
    void Get(const uint8_t*& data, int32_t& size) const;
    void Clear();

private:
    std::unique_ptr<uint8_t[]> m_data;
    int32_t m_size = 0;
};
