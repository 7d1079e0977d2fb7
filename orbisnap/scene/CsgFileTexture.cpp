#include "CsgFileTexture.h"

#include "core/Paths.h"

CtvString CsgFileTexture::GetFileName() const { return ::GetFileName(m_path); }
