// The float grey image of the stitching engine, with its compact saved forms.
#pragma once

#include <cstdio>
#include <functional>

#include "CtvImageT.h"

class CArchive;
class CFile;
class CtvString;

// Saved forms, every integer 32-bit little-endian:
// - compressed: width, height, raw length (= row stride x height), compressed length, then the
//   pixel buffer as held in memory (bottom row first, row padding included) compressed with zlib;
// - packed: width, height, plane length (= width x height), the two compressed lengths, then two
//   zlib-compressed planes of one byte per sample, rows from the top. A sample v keeps its integer
//   part (plane 1) and its hundredths, truncated (plane 2, plus 128 for a negative v), so the form
//   holds two decimals of magnitudes below 256; larger magnitudes are stored as 255.99.
// Loading checks every length against the width and height and never trusts it for an allocation.
class CtvImageFloat : public CtvImageT<CtvGrayT<float>> {
public:
    using Base = CtvImageT<CtvGrayT<float>>;

    CtvImageFloat() = default;
    CtvImageFloat(int width, int height, bool clear = true, CtvPoolHeap* pool = nullptr);
    CtvImageFloat(const Base& source, CtvPoolHeap* pool = nullptr);
    CtvImageFloat(const Base& source, int x, int y, int width, int height, CtvPoolHeap* pool = nullptr);
    CtvImageFloat(int width, int height, size_t rowBytes, void* pixels);
    ~CtvImageFloat() override;

    void Fill(float value);

    // The loading operations replace whatever the image held. A load that fails before the image
    // is made leaves it as it was; one that fails after leaves it cleared at its new size.
    bool SaveCompressed(FILE* file, int level) const;
    bool LoadCompressed(FILE* file);
    // Storing writes the compressed form (with zero lengths when compression fails, which no load
    // accepts). Loading throws a CArchiveException* (genericException) for data that cannot be a
    // stored image; failures of the file pass through as the archive raises them.
    void SerializeCompressed(CArchive& archive);
    bool SavePacked(FILE* file, int level) const;
    bool SavePacked(CFile* file, int level) const;  // false also when the file throws
    bool LoadPacked(FILE* file);
    bool LoadPacked(CFile* file);

    // Writes the image as a PGM file scaled from 0 (the smallest sample, or 0 when all samples are
    // equal) to 255 (the largest). An empty image writes nothing; an image of zeros writes zeros.
    void WritePGM(const CtvString& fileName) const;

private:
    // Reads exactly that many bytes; false on a short read.
    using ReadBytes = std::function<bool(void*, size_t)>;
    bool LoadCompressedFrom(const ReadBytes& read);
    bool LoadPackedFrom(const ReadBytes& read);
};
