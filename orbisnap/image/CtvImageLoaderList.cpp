#include "CtvImageLoaderList.h"

#include <cerrno>
#include <memory>
#include <system_error>
#include <utility>

#include "BMPLoader.h"
#include "CINLoader.h"
#include "CptvLoader.h"
#include "CtvImage.h"
#include "JPGLoader.h"
#include "PICTLoader.h"
#include "PNGLoader.h"
#include "PNMLoader.h"
#include "QTLoader.h"
#include "SGILoader.h"
#include "TDILoader.h"
#include "TGALoader.h"
#include "TIFFLoader.h"
#include "win/WinFile.h"

namespace {

// The probing order: a file that two probes would accept goes to the earlier loader. Formats
// with a magic number come first; the TGA probe accepts many files that are no TGA files, so only
// what the QuickTime importer reads follows it.
struct LoaderSlot {
    const char* format;
    CptvLoader* (*create)();
};

const LoaderSlot kProbingOrder[] = {
    {"SGI", [] () -> CptvLoader* { return new SGILoader; }},
    {"Softimage PIC", [] () -> CptvLoader* { return new PICTLoader; }},
    {"IFF", [] () -> CptvLoader* { return new TDILoader; }},
    {"PGM and PPM", [] () -> CptvLoader* { return new PNMLoader; }},
    {"BMP", [] () -> CptvLoader* { return new BMPLoader; }},
    {"Cineon", [] () -> CptvLoader* { return new CINLoader; }},
    {"TIFF", [] () -> CptvLoader* { return new TIFFLoader; }},
    {"JPEG", [] () -> CptvLoader* { return new JPGLoader; }},
    {"PNG", [] () -> CptvLoader* { return new PNGLoader; }},
    {"TGA", [] () -> CptvLoader* { return new TGALoader; }},
    {"QuickTime import", [] () -> CptvLoader* { return new QTLoader; }},
};

// A fully buffered stream: readers of the byte-by-byte formats gain from the larger buffer.
constexpr size_t kStreamBuffer = 10240;

}  // namespace

CtvImageLoaderList::CtvImageLoaderList() : m_pixelLimit(CptvLoader::kDefaultPixelLimit)
{
    for (const LoaderSlot& slot : kProbingOrder)
        m_loaders.emplace_back(slot.create());
}

CtvImageLoaderList::CtvImageLoaderList(std::vector<std::unique_ptr<CptvLoader>> loaders)
    : m_pixelLimit(CptvLoader::kDefaultPixelLimit)
{
    for (auto& loader : loaders)
        m_loaders.push_back(std::move(loader));
}

CtvImageLoaderList::~CtvImageLoaderList() = default;

CtvImage* CtvImageLoaderList::LoadImage(CtvString fileName) { return Load(fileName, nullptr); }

CtvImage* CtvImageLoaderList::LoadImageRegion(CtvString fileName, int x, int y, int width, int height)
{
    const Region region{x, y, width, height};
    return Load(fileName, &region);
}

CtvImage* CtvImageLoaderList::Load(CtvString& fileName, const Region* region)
{
    m_error.clear();
    if (fileName.IsEmpty() || fileName.GetAt(0) == 0)
        return Refuse("no file name");
    errno = 0;
    // The buffer outlives the stream that uses it.
    std::unique_ptr<char[]> buffer;
    win::UniqueFile file(win::OpenStdioFile(fileName.GetMultiByte(), "rb"));
    if (!file) {
        // A path that names no known drive fails before the system is asked, leaving errno alone.
        const int cause = errno;
        return Refuse(cause != 0 ? "cannot open the file: " + std::generic_category().message(cause)
                                 : std::string("cannot open the file: no such drive or path"));
    }
    if (!region) {
        buffer.reset(new char[kStreamBuffer]);
        std::setvbuf(file.get(), buffer.get(), _IOFBF, kStreamBuffer);
    }
    // Zero-filled, so that no probe accepts a short file on bytes it never held.
    unsigned char header[CptvLoader::kHeaderBytes] = {};
    if (std::fread(header, 1, sizeof header, file.get()) < sizeof header)
        std::clearerr(file.get());
    for (const auto& loader : m_loaders) {
        if (!loader->Probe(file.get(), header, fileName)) {
            // A file of the loader's format, of a kind it does not read: no other loader guesses.
            if (std::string declined = loader->TakeError(); !declined.empty())
                return Refuse(std::move(declined));
            continue;
        }
        loader->SetPixelLimit(m_pixelLimit);
        CtvImage* image = region ? loader->LoadRegion(file.get(), region->x, region->y, region->width, region->height)
                                 : loader->Load(file.get());
        std::string reason = loader->TakeError();
        if (image)
            return image;
        return Refuse(reason.empty() ? "the file could not be decoded" : std::move(reason));
    }
    return Refuse("no reader knows this kind of file");
}

CtvImage* CtvImageLoaderList::Refuse(std::string reason)
{
    m_error = std::move(reason);
    return nullptr;
}
