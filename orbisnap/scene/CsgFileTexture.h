// A texture that names an image file: it loads the image when first asked, writes it back as PNG,
// and turns it into a GL texture of the port it is drawn with, made again when the port changes or
// the texture was invalidated.
#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <memory>

#include "CsgTexture.h"
#include "core/CtvString.h"

class CoglPort;
class CsgDrawContext;
class CsgTexturableColorMaterial;
struct CtvColor;
template <class P>
class CtvImageT;

// The project keeps textures beside its file, in a folder of its own; the document kernel reads
// their file names to know which files of that folder are still in use.
class CsgFileTexture : public CsgTexture {
public:
    using Image = CtvImageT<CtvColor>;  // only 8-bit RGB images are kept

    CsgFileTexture();
    // Leaves its material's colour in texture mode without texture, then releases the GL texture
    // and the image.
    ~CsgFileTexture() override;

    // The image, loaded first when there is none and the path is not empty; null when there is
    // still none.
    Image* GetImage();
    // Whether an image is held, without loading one.
    bool HasImage() const { return m_image != nullptr; }
    // Takes ownership of the image after Release.
    void SetImage(Image* image);
    CtvString GetPath() const { return m_path; }
    void SetPath(const CtvString& path) { m_path = path; }
    // The file's name and extension, without folders.
    CtvString GetFileName() const;

    // Releases the GL texture and the image, then loads the path; an image of another pixel type
    // than 8-bit RGB is not kept. True when an image is held.
    bool LoadImage();
    // As PNG (level 6, not interlaced) under the path; false without image or path.
    bool SaveImage();

    // Binds the GL texture in the context's port, registering it there first when it is stale or
    // the port has no record of it; returns that port.
    CoglPort* Bind(CsgDrawContext* context, GLenum wrap, GLenum filter);
    // Releases every reference to the GL texture in the context's (or the given) port, then
    // forgets the port and the id.
    void ReleaseTexture(CsgDrawContext* context);
    void ReleaseTexture(CoglPort* port);
    // The GL texture in the port remembered, then the image.
    void Release();
    // The next Bind makes the GL texture again.
    void Invalidate() { m_stale = true; }

    CoglPort* GetPort() const { return m_port; }
    uint32_t GetTextureId() const { return m_textureId; }
    bool IsStale() const { return m_stale; }

private:
    std::unique_ptr<Image> m_image;
    CtvString m_path;  // the image file
    CoglPort* m_port = nullptr;  // whose list space holds the GL texture; not owned
    bool m_stale = true;
    uint32_t m_textureId = 0;  // of the record in that list space; 0 for none
};
