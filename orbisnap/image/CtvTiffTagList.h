// Reads the directory entries of TIFF files and rewrites a file with a new first directory and a
// low-resolution preview set.
#pragma once

#include <memory>
#include <vector>

#include "core/CtvString.h"
#include "CtvTiffTag.h"

// The preview set: entry 34954 of the first directory points to a private directory of two
// entries, 2000 (a block of data, copied unchanged) and 2002 (named records that hold a reduced
// copy of the picture as 16-bit red, green and blue planes, line by line).
//
// The list holds entries in file order, merged entries after them. It reads and writes with the
// standard streams, without the TIFF library.
class CtvTiffTagList {
public:
    static constexpr int kLowResDirectoryTag = 34954;
    static constexpr int kLowResDataTag = 2000;
    static constexpr int kLowResRecordsTag = 2002;
    static constexpr int kMakerNoteTag = 37500;

    CtvTiffTagList();
    ~CtvTiffTagList();
    CtvTiffTagList(const CtvTiffTagList&) = delete;
    CtvTiffTagList& operator=(const CtvTiffTagList&) = delete;

    // Appends the entries of the file's first directory and, when it has entry 34954, those of the
    // directory it points to. False, with an emptied list, for a file that is no TIFF, a type
    // outside 1..13, a value larger than the file or an offset outside it.
    bool ReadTags(const CtvString& fileName);
    // Reads another file's entries the same way and appends each whose tag the list lacks, except
    // those that describe the other file's own pixels or point into it (they would be wrong in
    // this one). False, with the list unchanged, when the file cannot be read.
    bool MergeTags(const CtvString& fileName);

    bool HasTag(int tag) const;
    CtvTiffTag* FindTag(int tag) const;  // the first entry with the tag, or null
    void RemoveTag(int tag);  // the first entry with the tag
    void Clear();
    int GetCount() const { return static_cast<int>(m_tags.size()); }
    const CtvTiffTag& GetAt(int index) const { return *m_tags[static_cast<size_t>(index)]; }

    // Writes `destination`: the bytes of `source` before its first directory, a new first
    // directory of the list's entries but 2000 and 2002 (sorted by tag, with a new entry 34954),
    // their values, the new preview set made from the source's RGB16 image, and the rest of the
    // source. The source's strips keep their offsets. Values are written in the source's byte
    // order, also those merged from a file of the other order. Entries 34954 and 2002 leave the
    // list.
    //
    // False, and no destination file, when the source is no TIFF or not an RGB16 image, when the
    // list lacks entry 34954 or 2000, or when writing fails.
    bool WriteLowResCopy(const CtvString& source, const CtvString& destination);

private:
    std::vector<std::unique_ptr<CtvTiffTag>> m_tags;
};
