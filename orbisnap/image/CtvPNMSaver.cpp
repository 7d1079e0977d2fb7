/*
 * Brings the image down to 8-bit grey or RGB, then writes a short text header followed by raw rows
 * without padding. The converted image's pixel type decides both the header's format mark and the
 * way the rows are written.
 */
#include "CtvPNMSaver.h"

#include <memory>
#include <new>
#include <vector>

#include "CtvImageT.h"

bool CtvPNMSaver::Save(const CtvImage* image, const CtvString& fileName)
{
    if (!IsWritable(image))
        return false;
    try {
        std::unique_ptr<CtvImage> converted;
        // The result may live in `converted`, so that pointer has to stay in scope until the file
        // is written.
        const CtvImage* source = AsEightBit(*image, Alpha::kDrop, converted);
        const int width = source->GetWidth();
        const int height = source->GetHeight();
        const bool grey = source->GetPixelType() == CtvImage::kGray8;
        return WriteImageFile(fileName, [&](FILE* out) {
            // The shortest valid size text, "1 1\n255\n", has 8 characters, so a count of 6 or
            // less, including the negative error value, means failure.
            if (std::fputs(grey ? "P5\n" : "P6\n", out) < 0 || std::fprintf(out, "%d %d\n255\n", width, height) <= 6)
                return false;
            const size_t lineBytes = static_cast<size_t>(width) * (grey ? 1 : 3);
            // Grey rows are already one byte a pixel in file order and go out without a copy;
            // colour rows need the line buffer to put red first.
            if (grey) {
                const auto* typed = static_cast<const CtvImageT<CtvGrayT<unsigned char>>*>(source);
                for (int r = 0; r < height; ++r)
                    if (std::fwrite(typed->Row(r), 1, lineBytes, out) != lineBytes)
                        return false;
                return true;
            }
            const auto* typed = static_cast<const CtvImageT<CtvColor>*>(source);
            std::vector<unsigned char> line(lineBytes);
            for (int r = 0; r < height; ++r) {
                const CtvColor* pixel = typed->Row(r);
                for (int x = 0; x < width; ++x) {
                    line[3 * x] = pixel[x].r;
                    line[3 * x + 1] = pixel[x].g;
                    line[3 * x + 2] = pixel[x].b;
                }
                if (std::fwrite(line.data(), 1, lineBytes, out) != lineBytes)
                    return false;
            }
            return true;
        });
    } catch (const std::bad_alloc&) {
        return false;
    }
}
