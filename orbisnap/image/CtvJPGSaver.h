// Writes JPEG (JFIF) files through the JPEG library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "CtvImageSaver.h"

// gray8 and RGB8 images are written as they stand; gray16 as its gray8 conversion, RGBA8, RGB16
// and RGBA16 as their RGB8 conversion, without alpha. Float and empty images are refused.
class CtvJPGSaver : public CtvImageSaver {
public:
    CtvJPGSaver* Clone() const override { return new CtvJPGSaver(*this); }
    bool Save(const CtvImage* image, const CtvString& fileName) override;

    // Pixels in memory that are no image of their own (a tile of a larger one, a movie frame):
    // `height` rows of `width` pixels from the top, each `rowBytes` after the one before (negative
    // for rows stored bottom-up).
    enum class Layout { kGray, kRGB, kBGR, kBGRA };
    struct PixelRows {
        const unsigned char* firstRow;
        ptrdiff_t rowBytes;
        int width;
        int height;
        Layout layout;
    };
    // Encodes the rows with these settings into `buffer`: one grey component when `grey` (colour
    // rows are then turned grey) or when the rows are grey, else three; alpha is dropped. The bytes
    // written; 0 when the rows are empty, the encoder fails or the JPEG needs more than `capacity`.
    size_t EncodeToMemory(const PixelRows& rows, bool grey, unsigned char* buffer, size_t capacity) const;

    // A picture coded band by band as its rows come, top to bottom, and joined into one file at
    // the end, for a picture that is never whole in memory: the file Save writes for a large
    // picture, each band of kBandRows rows after a restart marker (the decoded pixels are those of
    // one pass). Only baseline files without input smoothing can be cut so (Allows).
    class BandWriter {
    public:
        static constexpr int kBandRows = 32;  // a whole number of block rows for grey (8) and colour (16)

        // For a picture of width by height pixels in that layout, coded with the settings of the
        // saver, which must outlive the writer.
        BandWriter(const CtvJPGSaver& settings, int width, int height, Layout layout);
        static bool Allows(const CtvJPGSaver& settings);
        // Codes the picture's next rows, the bands side by side on the current pool: a whole
        // number of bands unless they end the picture. False when the settings or the picture
        // cannot be coded so, when the rows are not the next ones or are too many, or a band fails.
        bool Add(const PixelRows& rows);
        bool IsComplete() const { return m_failed == false && m_added == m_height; }
        // The file, once every row came; false otherwise or when it cannot be written (a failed
        // write leaves the file as it was, or the stream with what was written).
        bool Write(const CtvString& fileName) const;
        bool WriteTo(FILE* out) const;

    private:
        const CtvJPGSaver& m_settings;
        int m_width;
        int m_height;
        Layout m_layout;
        int m_added = 0;  // rows coded so far
        bool m_failed = false;
        std::string m_header;  // of the first band coded, up to its scan data
        size_t m_heightAt = 0;  // of the picture height in m_header
        std::vector<std::string> m_scans;  // each band's coded data; empty for a black band
        std::vector<char> m_black;
        std::string m_blackScan;  // the coded data of a black band, coded once when one came
    };

    // The library's quality scale with baseline tables; it takes values below 1 as 1 and values
    // above 100 as 100.
    int32_t quality = 85;
    bool progressive = false;  // the library's simple progression script
    bool optimize = false;  // Huffman tables computed for the image
    // The library's input smoothing factor: values above 100 act as 100, 0 and below leave it off.
    int32_t smoothing = 0;
};
