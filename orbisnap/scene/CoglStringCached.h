// A string compiled once into one display list from the built-in 8 x 13 raster font.
#pragma once

#include "core/CtvString.h"

class CoglStringCached {
public:
    // Needs a current context; without a free list id it holds no text and compiles nothing.
    explicit CoglStringCached(const CtvString& text);
    virtual ~CoglStringCached();

    // Whether the given text starts with the cached one.
    bool Matches(const CtvString& text) const;
    int GetListId() const { return m_listId; }

    // The glyph of a character code (13 rows, bottom row first, leftmost pixel in the high bit);
    // null outside 32 to 126.
    static const unsigned char* Glyph(int code);

private:
    int m_listId = 0;
    CtvString m_text;
    int m_length = 0;
};
