// "VBLOB": a named block of bytes, such as the settings of a video codec. The bytes are the
// element's text, in Base64 inside one CDATA section, 60 characters a line; the size is "s".
//
// The bytes are stored zero-filled to a multiple of three, so every group of the text is whole
// and no "=" is ever written. Reading decodes the text piece by piece: the decoder's state lives
// in the element, so a group split between two pieces of character data decodes as one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CtvmlNamedValue.h"

class CtvmlBinaryObject : public CtvmlNamedValue {
public:
    static constexpr std::string_view kAttributeSize = "s";

    CtvmlBinaryObject();
    ~CtvmlBinaryObject() override;

    // True, so that the element is left out, unless it holds bytes and a size other than 0.
    bool IsDefault() const override;
    // "n", then "s".
    void WriteAttributes(CxmlFormatter& formatter) const override;
    bool HasText() const override;  // true when a byte is stored
    // Every whole group of three stored bytes; bytes after the last whole group (only a file read
    // can leave them) are not written.
    void WriteText(CxmlFormatter& formatter) const override;
    // Decodes the Base64 characters of the piece and skips every other character, "=" included.
    // A group still incomplete at the end of the last piece adds nothing.
    void AddText(const std::string& chunk) override;

    // Stores `count` bytes and as many zero bytes as make the stored length a multiple of three;
    // the size becomes `count`. No bytes (or a count not above 0) empty the element.
    void SetData(const uint8_t* bytes, int count);
    // Sets the size alone, as read from "s"; the stored bytes stay as they are.
    void SetSize(int size) { m_size = size; }
    // The first stored byte, or null while none is stored. Valid until the element changes.
    const uint8_t* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }
    // The size, but never more than the bytes stored nor less than 0: a file may announce more
    // bytes in "s" than its text holds, and a caller that trusts the size must not read past them.
    int GetSize() const;

protected:
    bool ReadValueAttribute(const std::string& name, const std::string& text) override;

private:
    int32_t m_size = 0;
    std::vector<uint8_t> m_data;
    int m_decoderState = 0;     // characters of the current group decoded so far, 0 to 3
    uint8_t m_accumulator = 0;  // bits of the current group that do not yet make a byte
};
