// The files of one publication, written beside their final names and put in place together.
#pragma once

#include <string>
#include <vector>

#include "core/CtvString.h"

// Every file a publication writes goes first to a staging name in its own folder (the final
// title with "~staging" before the extension, so that writers that derive companion files from
// the extension keep working). Only when the whole publication has succeeded do the staging files
// replace their final names; a failed or cancelled one deletes them, and the files that carried
// the final names before stay as they were.
class OutputStaging {
public:
    OutputStaging() = default;
    ~OutputStaging();  // discards what was not committed
    OutputStaging(const OutputStaging&) = delete;
    OutputStaging& operator=(const OutputStaging&) = delete;

    // The staging path (Windows syntax) to write instead of `finalPath`; the same final path
    // gives the same staging path. An empty path stays empty.
    CtvString Stage(const CtvString& finalPath);
    // Puts every written staging file in place of its final name. All or nothing: a final name
    // held by anything but a regular file, or a rename that fails, puts back the earlier files
    // and deletes the staging files; false then.
    bool Commit();
    void Discard();  // deletes the staging files
    bool IsEmpty() const { return m_entries.empty(); }

private:
    static CtvString MakeStagingName(const CtvString& finalPath);

    struct Entry {
        CtvString finalPath;
        std::string finalPosix;
        std::string stagingPosix;
    };
    std::vector<Entry> m_entries;
};
