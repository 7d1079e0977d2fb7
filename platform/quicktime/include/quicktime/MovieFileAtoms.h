// Reading movie files atom by atom: the one reader behind NewMovieFromFile, which tests use too to
// look into what the toolbox wrote.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "quicktime/QTAtoms.h"

// The atoms of a classic movie file: the top-level ones by position, and the whole tree of the
// movie atom ('moov'), whose bytes are kept in memory. Every size is checked against its parent:
// an atom that passes its parent, a header cut short, or a movie atom missing make the file
// unreadable.
class MovieFileAtoms {
public:
    struct Atom {
        OSType type = 0;
        uint64_t offset = 0;  // of the payload, from the start of the file
        uint64_t size = 0;  // of the payload
        std::vector<Atom> children;  // for the atoms that hold atoms (moov, trak, mdia, minf, stbl...)
    };
    // One sample of a track, where it lies in the file.
    struct Sample {
        uint64_t offset;
        uint32_t size;
        int32_t duration;  // in the media's time scale
        uint32_t description;  // the index (from 1) of its sample description
    };

    // Reads the file; false, with the reason in *error, when it is not a readable movie file.
    bool Read(const std::string& posixPath, std::string* error = nullptr);
    // The same on an open file, read from its start.
    bool Read(int descriptor, std::string* error = nullptr);

    const std::vector<Atom>& TopLevel() const { return m_topLevel; }
    // The atom at a path of types from the top level: "moov/trak[3]/mdia/minf/stbl/stsd", where
    // "[n]" picks the n-th atom of that type among its siblings (the first without it). Null when
    // there is none.
    const Atom* Find(std::string_view path) const;
    static const Atom* FindIn(const Atom& parent, std::string_view path);
    // The payload of an atom of the movie atom's tree; empty for any other.
    std::string_view Payload(const Atom& atom) const;
    uint64_t FileSize() const { return m_fileSize; }

    // The samples of a track atom and its sample descriptions (each whole, as stored), from its
    // sample table; false, with the reason, when the tables disagree or a sample lies outside the
    // file.
    bool ReadSampleTable(const Atom& track, std::vector<Sample>& samples, std::vector<std::string>& descriptions,
                         std::string* error = nullptr) const;

private:
    std::vector<Atom> m_topLevel;
    std::string m_movie;  // the movie atom's payload
    uint64_t m_movieOffset = 0;
    uint64_t m_fileSize = 0;
};

// An atom container read back into a tree.
struct QTAtomNode {
    QTAtomType type = 0;
    QTAtomID id = 0;
    std::string data;  // a leaf's bytes
    std::vector<QTAtomNode> children;
};
// Parses the bytes of an atom container (its 12-byte header, then the root); false, with the
// reason, when a size or a child count does not fit.
bool ParseAtomContainer(std::string_view bytes, QTAtomNode& root, std::string* error = nullptr);
// The descendant at a path of types below `root`, as MovieFileAtoms::Find reads it; null when
// there is none.
const QTAtomNode* FindAtom(const QTAtomNode& root, std::string_view path);
