// What the five thumbnail handlers share: the size the shell asked for, the file's picture (or
// the class's fallback picture) and its stretching to that size.
#pragma once

#include <memory>
#include <string>

#include "com/Guid.h"
#include "win/WinTypes.h"

namespace hvshlext {

class PictureRecord;

class ThumbnailExtractor {
public:
    // `handler` is the class id of the handler, which decides the reader and the fallback.
    explicit ThumbnailExtractor(const CLSID& handler);
    ~ThumbnailExtractor();
    ThumbnailExtractor(const ThumbnailExtractor&) = delete;
    ThumbnailExtractor& operator=(const ThumbnailExtractor&) = delete;

    // IExtractImage::GetLocation for a handler bound to `boundPath`.
    HRESULT GetLocation(const std::string& boundPath, LPWSTR path, DWORD length, DWORD* priority, const SIZE* size,
                        DWORD* flags);
    // IExtractImage::Extract: the picture stretched to exactly the size asked for.
    HRESULT Extract(const std::string& boundPath, HBITMAP* thumbnail);

private:
    // The file whose picture is shown: the bound one, or for a folder the .dir file beside it.
    // Empty when that path would not fit in MAX_PATH.
    std::string PicturePath(const std::string& boundPath) const;

    bool m_folder = false;
    UINT m_fallback = 0;
    SIZE m_size{0, 0};
    // Keeps the last picture read for the handler's life.
    std::unique_ptr<PictureRecord> m_record;
};

}  // namespace hvshlext
