#include "CtvTextureCheckFileHandler.h"

#include "CsgFileTexture.h"
#include "CtvFileNotFoundNotifier.h"

CtvTextureCheckFileHandler::CtvTextureCheckFileHandler(CtvElement* element)
    : m_texture(dynamic_cast<CsgFileTexture*>(element))
{
}

bool CtvTextureCheckFileHandler::TryFile(const CtvString& path)
{
    if (!m_texture)
        return false;
    m_texture->SetPath(path);
    // Loaded from this path: an image held from an earlier path must not pass for it.
    return m_texture->LoadImage();
}

bool CtvTextureCheckFileHandler::FileNotFound(const CtvString& path)
{
    if (!m_texture || path.IsEmpty())
        return true;
    const CtvFileNotFoundNotifier notifier(path);
    Publish(notifier);
    if (!notifier.IsFound())
        return true;
    return !TryFile(notifier.GetPath());
}
