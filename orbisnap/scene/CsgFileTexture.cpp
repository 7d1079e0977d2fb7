/*
 * Keeps two separate copies of one picture: an image in memory and a texture registered with a GL
 * port. Bind registers from the path when there is one and uses the image in memory only when the
 * path is empty. The port of the last Bind is remembered, so that Release can free the texture
 * without a drawing context.
 */
#include "CsgFileTexture.h"

#include "CoglPort.h"
#include "CsgDrawContext.h"
#include "CsgTexturableColorMaterial.h"
#include "core/Paths.h"
#include "image/CtvColor.h"
#include "image/CtvImageLoaderList.h"
#include "image/CtvImageT.h"
#include "image/CtvPNGSaver.h"

namespace {

constexpr int kPngCompression = 6;

// One call drops one reference, so it repeats until the record is gone. A refused release ends the
// loop, which would otherwise never finish.
void ReleaseEveryReference(CoglPort& port, uint32_t id)
{
    while (port.HasTexture(id) && port.ReleaseTexture(id)) {
    }
}

}  // namespace

CsgFileTexture::CsgFileTexture() = default;

CsgFileTexture::~CsgFileTexture()
{
    Release();
}

CtvString CsgFileTexture::GetFileName() const { return ::GetFileName(m_path); }

// A failed load leaves the image null, so the next call tries the file again.
CsgFileTexture::Image* CsgFileTexture::GetImage()
{
    if (!m_image && !m_path.IsEmpty())
        LoadImage();
    return m_image.get();
}

void CsgFileTexture::SetImage(Image* image)
{
    Release();
    m_image.reset(image);
}

bool CsgFileTexture::LoadImage()
{
    Release();
    CtvImageLoaderList loaders;
    std::unique_ptr<CtvImage> loaded(loaders.LoadImage(m_path));
    if (auto* rgb = dynamic_cast<Image*>(loaded.get())) {
        // Ownership moves to m_image; without this both pointers would delete the image. One of
        // another type stays with loaded and is freed on return.
        loaded.release();
        m_image.reset(rgb);
    }
    return m_image != nullptr;
}

bool CsgFileTexture::SaveImage()
{
    if (m_path.IsEmpty())
        return false;
    // May first load the file that is then overwritten.
    Image* image = GetImage();
    if (!image)
        return false;
    CtvPNGSaver saver;
    saver.compression = kPngCompression;
    saver.interlace = false;
    return saver.Save(image, m_path);
}

CoglPort* CsgFileTexture::Bind(CsgDrawContext* context, GLenum wrap, GLenum filter)
{
    CoglPort* port = context ? context->GetPort() : nullptr;
    if (!port)
        return nullptr;
    if (m_stale || !port->HasTexture(m_textureId)) {
        // A stale record is released before the new one is added.
        if (port->HasTexture(m_textureId))
            ReleaseTexture(context);
        // Purgeable: the port may drop it, and the next bind registers it again.
        if (m_path.IsEmpty()) {
            if (m_image)
                m_textureId = port->AddTextureFromImage(m_image.get(), m_textureId, true);
        } else {
            m_textureId = port->AddTextureFromFile(m_path, m_textureId, true);
        }
        m_stale = false;
    }
    port->BindTexture(m_textureId, GL_MODULATE, wrap, filter);
    m_port = port;
    return port;
}

void CsgFileTexture::ReleaseTexture(CsgDrawContext* context)
{
    CoglPort* port = context ? context->GetPort() : nullptr;
    if (port && m_port)
        ReleaseEveryReference(*port, m_textureId);
    m_port = nullptr;
    m_textureId = 0;
}

void CsgFileTexture::ReleaseTexture(CoglPort* port)
{
    if (port) {
        // GL deletes textures in the current context, so the port's own must be current first.
        port->MakeCurrent();
        ReleaseEveryReference(*port, m_textureId);
    }
    m_port = nullptr;
    m_textureId = 0;
}

void CsgFileTexture::Release()
{
    if (m_port)
        ReleaseTexture(m_port);
    m_image.reset();
}
