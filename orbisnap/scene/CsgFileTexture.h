// A texture that names an image file.
#pragma once

#include "CsgTexture.h"
#include "core/CtvString.h"

// The project keeps textures beside its file, in a folder of its own; the document kernel reads
// their file names to know which files of that folder are still in use.
class CsgFileTexture : public CsgTexture {
public:
    CtvString GetPath() const { return m_path; }
    void SetPath(const CtvString& path) { m_path = path; }
    // The file's name and extension, without folders.
    CtvString GetFileName() const;

private:
    CtvString m_path;  // the image file
};
