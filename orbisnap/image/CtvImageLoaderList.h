// The one way image files are read: a list of loaders, one per format, asked in a fixed order.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "core/CtvString.h"

class CptvLoader;
class CtvImage;

// Opens the file, reads its first 256 bytes and lets each loader probe them in turn; the first
// that claims the file decodes it, and no other loader is asked, also when that one fails. Every
// failure (a bad name, a file that cannot be opened or that no loader claims, a decoding error)
// gives null; the file is closed on every path. GetError then says why, for the person who chose
// the file.
//
// The list carries no locks, and some loaders keep per-file state: one list serves one load at a
// time.
class CtvImageLoaderList {
public:
    CtvImageLoaderList();  // the loader of every readable format, in probing order
    // These loaders, in this order.
    explicit CtvImageLoaderList(std::vector<std::unique_ptr<CptvLoader>> loaders);
    ~CtvImageLoaderList();
    CtvImageLoaderList(const CtvImageLoaderList&) = delete;
    CtvImageLoaderList& operator=(const CtvImageLoaderList&) = delete;

    // fileName: a Windows path. The image belongs to the caller.
    CtvImage* LoadImage(CtvString fileName);
    // The rectangle with top-left corner (x, y), in file pixels with row 0 at the top.
    CtvImage* LoadImageRegion(CtvString fileName, int x, int y, int width, int height);

    // Why the last load gave null: the refusing loader's reason, or the list's own when no loader
    // was asked or none claimed the file. Empty after a load that gave an image.
    const std::string& GetError() const { return m_error; }

    // The most pixels a file may declare; every loader refuses a larger image before allocating
    // it (CptvLoader::kDefaultPixelLimit unless set).
    void SetPixelLimit(uint64_t pixels) { m_pixelLimit = pixels; }
    uint64_t GetPixelLimit() const { return m_pixelLimit; }

private:
    struct Region {
        int x;
        int y;
        int width;
        int height;
    };
    CtvImage* Load(CtvString& fileName, const Region* region);
    CtvImage* Refuse(std::string reason);

    std::list<std::unique_ptr<CptvLoader>> m_loaders;
    std::string m_error;
    uint64_t m_pixelLimit;
};
