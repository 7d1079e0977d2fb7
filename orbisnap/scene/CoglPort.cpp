// The port's GL caches, capability table and extension test.
#include "CoglPort.h"

#include <cstring>

#include "CoglContext.h"
#include "CoglStringCached.h"
#include "wgl/WinGL.h"

namespace {

// An entry's position here is its index in m_capabilities, so the order of the two must agree.
// kCapabilityCount has to grow with the list.
constexpr GLenum kCapabilities[CoglPort::kCapabilityCount] = {
    GL_ALPHA_TEST, GL_BLEND,  GL_COLOR_MATERIAL,      GL_CULL_FACE,   GL_DEPTH_TEST,  GL_TEXTURE_2D,
    GL_LIGHT0,     GL_LIGHT1, GL_LIGHT2,              GL_LIGHT3,      GL_LIGHTING,    GL_POLYGON_OFFSET_FILL,
    GL_LINE_SMOOTH, GL_POINT_SMOOTH, GL_POLYGON_SMOOTH, GL_LINE_STIPPLE, GL_DITHER,
};

// Gives -1 for a capability the table does not track; Enable and Disable then call GL directly
// every time.
int CapabilityIndex(GLenum capability)
{
    for (int i = 0; i < CoglPort::kCapabilityCount; ++i)
        if (kCapabilities[i] == capability)
            return i;
    return -1;
}

// The diagonal and the translation of a column-major 4x4 matrix, in the order m_modelView keeps
// them.
constexpr int kCachedModelViewElements[6] = {0, 5, 10, 12, 13, 14};

}  // namespace

CoglPort::CoglPort() = default;

CoglPort::~CoglPort()
{
    for (auto it = m_cachedStrings.rbegin(); it != m_cachedStrings.rend(); ++it)
        delete *it;
}

const CoglListSpace* CoglPort::GetListSpace() const
{
    const CoglContext* context = GetContext();
    return context ? context->GetListSpace() : nullptr;
}

CoglListSpace* CoglPort::GetListSpace()
{
    CoglContext* context = GetContext();
    return context ? context->GetListSpace() : nullptr;
}

// The base port has no window system to take glyphs from, so it reports failure, and CreateFont
// then returns 0.
bool CoglPort::CreateFontLists(const CtvString& /*faceName*/, int /*pointSize*/, int /*firstList*/)
{
    return false;
}

// Forces GL to match the table, whatever state it was in. This matters for GL_DITHER, which GL
// starts enabled while the table starts with everything off.
void CoglPort::ApplyCapabilityTable()
{
    for (int i = 0; i < kCapabilityCount; ++i) {
        if (m_capabilities[i])
            glEnable(kCapabilities[i]);
        else
            glDisable(kCapabilities[i]);
    }
    m_capabilitiesApplied = true;
}

// The table follows what Enable and Disable set, so that it always says what GL holds.
void CoglPort::Enable(GLenum capability)
{
    // Until the table has been applied, its entries say nothing about GL, and skipping a call on
    // their word could leave the wrong state.
    if (!m_capabilitiesApplied)
        ApplyCapabilityTable();
    const int index = CapabilityIndex(capability);
    if (index < 0) {
        glEnable(capability);
    } else if (!m_capabilities[index]) {
        glEnable(capability);
        m_capabilities[index] = true;
    }
}

void CoglPort::Disable(GLenum capability)
{
    if (!m_capabilitiesApplied)
        ApplyCapabilityTable();
    const int index = CapabilityIndex(capability);
    if (index < 0) {
        glDisable(capability);
    } else if (m_capabilities[index]) {
        glDisable(capability);
        m_capabilities[index] = false;
    }
}

// The cached scale starts at 1, 1, which is GL's initial identity texture matrix, so an unscaled
// texture costs no GL call.
void CoglPort::SetTextureScale(float s, float t)
{
    if (s == m_textureScaleS && t == m_textureScaleT)
        return;
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glScalef(s, t, 1.0f);
    glMatrixMode(GL_MODELVIEW);
    m_textureScaleS = s;
    m_textureScaleT = t;
}

void CoglPort::ResetTextureMatrix()
{
    if (m_textureScaleS == 1.0f && m_textureScaleT == 1.0f)
        return;
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    m_textureScaleS = 1.0f;
    m_textureScaleT = 1.0f;
}

void CoglPort::SetFrustum(double left, double right, double bottom, double top, double zNear, double zFar)
{
    const double values[6] = {left, right, bottom, top, zNear, zFar};
    // Compared byte by byte, so 0.0 and -0.0 count as different; that costs one needless reload.
    // The cache starts as all zeros, which is no valid frustum, so the first real one is loaded.
    if (std::memcmp(values, m_frustum, sizeof values) == 0)
        return;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(left, right, bottom, top, zNear, zFar);
    glMatrixMode(GL_MODELVIEW);
    std::memcpy(m_frustum, values, sizeof values);
}

void CoglPort::LoadModelView(const double matrix[16])
{
    bool same = true;
    for (int i = 0; i < 6; ++i)
        same = same && matrix[kCachedModelViewElements[i]] == m_modelView[i];
    if (same)
        return;
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(matrix);
    for (int i = 0; i < 6; ++i)
        m_modelView[i] = matrix[kCachedModelViewElements[i]];
    // Lets the next LoadIdentityModelView reach GL again.
    m_modelViewIsIdentity = false;
}

void CoglPort::LoadIdentityModelView()
{
    if (m_modelViewIsIdentity)
        return;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    m_modelViewIsIdentity = true;
    // What GL now holds, so that loading the previous matrix again is not taken for no change.
    const double identity[6] = {1.0, 1.0, 1.0, 0.0, 0.0, 0.0};
    std::memcpy(m_modelView, identity, sizeof identity);
}

bool CoglPort::IsExtensionSupported(const char* name)
{
    // A name with a blank could match across two neighbouring words of the list, so it is refused.
    if (!name || !*name || std::strchr(name, ' '))
        return false;
    const char* extensions = wgl::GetGLString(GL_EXTENSIONS);
    if (!extensions)
        return false;
    const size_t length = std::strlen(name);
    // A hit counts as a whole word of the list only: at its start or after a blank, and followed
    // by a blank or the end.
    for (const char* from = extensions;;) {
        // Looking for GL_EXT_texture in "GL_EXT_texture3D GL_EXT_texture", the first hit is
        // followed by 3 and is passed over; the search goes on behind it and the second hit, ended
        // by the terminator, counts.
        const char* hit = std::strstr(from, name);
        if (!hit)
            return false;
        const char* end = hit + length;
        if ((hit == extensions || hit[-1] == ' ') && (*end == ' ' || *end == '\0'))
            return true;
        from = end;
    }
}

// Needs a current context, as the list is read from it. Once the flag is set, BindTexture replaces
// GL_CLAMP by clamping to the border.
bool CoglPort::CheckTextureBorderClamp()
{
    const bool supported = IsExtensionSupported("GL_ARB_texture_border_clamp");
    if (supported)
        m_borderClamp = true;
    return supported;
}
