// One BLOB of the catalogue (a chunk, a picture, a texture, a group file) in a single moveable
// global block, read sequentially or by position. Filling it undoes the texture encoding, so that
// its users always see decoded bytes.
#pragma once

#include <cstdint>
#include <functional>

#include "win/WinTypes.h"

struct IStream;
struct ICatRecordset;
struct ICatObjectReader;

class CBlobStream {
public:
    static constexpr uint32_t kStep = 32768;  // bytes asked of the source at a time

    CBlobStream() = default;
    ~CBlobStream() { Free(); }
    CBlobStream(const CBlobStream&) = delete;
    CBlobStream& operator=(const CBlobStream&) = delete;

    // Up to `wanted` bytes into `buffer`; false when the source fails. Fewer bytes than wanted
    // end the BLOB.
    using Source = std::function<bool(void* buffer, uint32_t wanted, uint32_t* delivered)>;

    // Each replaces what the stream held; the stream is empty when the source fails or delivers
    // nothing, or when its encoded texture does not decode. True when bytes are held.
    bool Fill(const Source& source);
    bool FillFromStream(IStream* stream);
    // A recordset whose BLOB read was started (GetValue with a null buffer), read with ReadChunk.
    bool FillFromRecordset(ICatRecordset* recordset);
    // A reader whose block was selected (SelectBlock), read with ReadChunk.
    bool FillFromReader(ICatObjectReader* reader);

    // Copies up to `length` bytes from the position and advances it; the count, 0 at the end.
    uint32_t Read(void* destination, uint32_t length);
    // 1 and the position moved when offset < size, else 0 and the position kept.
    int Seek(uint32_t offset);

    uint32_t Size() const { return m_size; }
    uint32_t Position() const { return m_position; }
    const uint8_t* Data() const { return m_data; }
    HGLOBAL Block() const { return m_block; }
    // Unlocks and frees the block; the stream is empty.
    void Free();

private:
    HGLOBAL m_block = nullptr;
    uint32_t m_size = 0;
    uint32_t m_position = 0;
    uint8_t* m_data = nullptr;
};
