// Finds the image file of a file texture that a project names but that is not where the project
// says.
#pragma once

#include "core/CtvCheckFileHandler.h"
#include "core/CtvPublisher.h"

class CsgFileTexture;
class CtvElement;
class CtvString;

// Lives for the resolution of one texture's file while a project is read. Candidate places are
// tried with TryFile; when none works, FileNotFound asks the subscribers of CtvFileNotFoundNotifier
// for the file.
class CtvTextureCheckFileHandler : public CtvCheckFileHandler, public CtvPublisher {
public:
    // Any element other than a file texture makes every check fail.
    explicit CtvTextureCheckFileHandler(CtvElement* element);

    // The texture reads its image from the path; true when it then holds one.
    bool TryFile(const CtvString& path) override;
    // True while the file stays missing, false once the texture holds an image from the path a
    // subscriber supplied. An empty path publishes nothing.
    bool FileNotFound(const CtvString& path) override;

    CsgFileTexture* GetTexture() const { return m_texture; }

private:
    CsgFileTexture* m_texture;  // not owned; null when the element was no file texture
};
