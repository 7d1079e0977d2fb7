// The one way image files are read: a list of loaders, one per format, asked in a fixed order.
#pragma once

#include <list>
#include <memory>
#include <vector>

#include "core/CtvString.h"

class CptvLoader;
class CtvImage;

// Opens the file, reads its first 256 bytes and lets each loader probe them in turn; the first
// that claims the file decodes it, and no other loader is asked, also when that one fails. Every
// failure (a bad name, a file that cannot be opened or that no loader claims, a decoding error)
// gives null; the file is closed on every path.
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

private:
    struct Region {
        int x;
        int y;
        int width;
        int height;
    };
    CtvImage* Load(CtvString& fileName, const Region* region);

    std::list<std::unique_ptr<CptvLoader>> m_loaders;
};
