// What an element asks when a file it refers to is missing.
#pragma once

class CtvString;

class CtvCheckFileHandler {
public:
    virtual ~CtvCheckFileHandler() = default;

    // Whether the file at the path can be used (and is now used).
    virtual bool TryFile(const CtvString& path) = 0;
    // Called with the missing path once every candidate failed; implementations ask their
    // subscribers for another path and retry. True while the file stays missing, false when a
    // replacement was found and is now used.
    virtual bool FileNotFound(const CtvString& path) = 0;
};
