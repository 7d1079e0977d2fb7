/*
 * Holds an opaque byte block with value semantics: copying, assigning and replacing go through
 * Set, which clears the record first.
 */
#include "CqtCodecSettings.h"

#include <cstring>

CqtCodecSettings::CqtCodecSettings(const CqtCodecSettings& other) { Set(other.m_data.get(), other.m_size); }

CqtCodecSettings& CqtCodecSettings::operator=(const CqtCodecSettings& other)
{
    // Set frees the old block before it copies, so assigning a record to itself would otherwise
    // read freed bytes.
    if (this != &other)
        Set(other.m_data.get(), other.m_size);
    return *this;
}

CqtCodecSettings::~CqtCodecSettings() = default;

void CqtCodecSettings::Set(const uint8_t* data, int32_t size)
{
    Clear();
    if (size <= 0 || !data)
        return;
    const size_t count = static_cast<size_t>(size);
    m_data = std::make_unique<uint8_t[]>(count);
    std::memcpy(m_data.get(), data, count);
    m_size = size;
}

void CqtCodecSettings::Get(const uint8_t*& data, int32_t& size) const
{
    data = m_data.get();
    size = m_size;
}

void CqtCodecSettings::Clear()
{
    m_data.reset();
    m_size = 0;
}
