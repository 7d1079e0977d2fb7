// What an element asks when a file it refers to is missing.
#pragma once

class CtvString;

class CtvCheckFileHandler {
public:
    virtual ~CtvCheckFileHandler() = default;

    // Whether the file at the path can be used (and is now used).
    virtual bool TryFile(const CtvString& path) = 0;
    // Called with the missing path once every candidate failed; answers whether a usable
    // replacement was found. Implementations ask their subscribers for another path and retry.
    virtual bool FileNotFound(const CtvString& path) = 0;
};
