#include "CstimGLViewWarped.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "CstimApp.h"
#include "image/CtvImage.h"

namespace {

constexpr GLenum kBgr = 0x80E0;  // GL_BGR_EXT
constexpr GLenum kBgra = 0x80E1;  // GL_BGRA_EXT
constexpr GLint kClampToEdge = 0x812F;  // GL_CLAMP_TO_EDGE

// The smallest power of two not below `size`, up to 2^31; 0 when none fits.
int64_t PowerOfTwoAtLeast(double size)
{
    for (int64_t power = 1; power <= (int64_t{1} << 31); power <<= 1)
        if (static_cast<double>(power) >= size)
            return power;
    return 0;
}

// The upload format of an image type: the bitmap types are stored blue first.
bool UploadFormat(const CtvImage& image, GLint& components, GLenum& format)
{
    switch (image.GetPixelType()) {
    case CtvImage::kGray8: components = 1; format = GL_LUMINANCE; return true;
    case CtvImage::kRGB8: components = 3; format = kBgr; return true;
    case CtvImage::kRGBA8: components = 4; format = kBgra; return true;
    default: return false;
    }
}

// The image's part from (left, top) to (right, bottom), in pixels with fractions, resampled to
// width x height texels of `channels` bytes: bilinear between the nearest pixel centres, the image's
// edge pixels repeated beyond it. The rows go bottom first and are padded to four bytes, as GL
// reads them. Sampling the exact fractional part, not whole pixels around it, keeps the pieces of
// a split quad registered with each other.
std::vector<unsigned char> SamplePiece(const CtvImage& image, int channels, double left, double top, double right,
                                       double bottom, int width, int height)
{
    const int imageWidth = image.GetWidth(), imageHeight = image.GetHeight();
    const auto* bits = static_cast<const unsigned char*>(image.GetBits());
    const size_t rowBytes = image.GetRowBytes();
    // Row r counted from the top; the image keeps its bottom row first.
    auto row = [&](int r) { return bits + static_cast<size_t>(imageHeight - 1 - r) * rowBytes; };
    const size_t stride = (static_cast<size_t>(width) * channels + 3) & ~size_t{3};
    std::vector<unsigned char> texels(stride * static_cast<size_t>(height));
    const double stepX = (right - left) / width, stepY = (bottom - top) / height;
    for (int j = 0; j < height; ++j) {
        const double sy = std::clamp(bottom - (j + 0.5) * stepY - 0.5, 0.0, imageHeight - 1.0);
        const int y0 = static_cast<int>(sy);
        const int y1 = std::min(y0 + 1, imageHeight - 1);
        const double fy = sy - y0;
        const unsigned char* upper = row(y0);
        const unsigned char* lower = row(y1);
        unsigned char* out = texels.data() + static_cast<size_t>(j) * stride;
        for (int i = 0; i < width; ++i) {
            const double sx = std::clamp(left + (i + 0.5) * stepX - 0.5, 0.0, imageWidth - 1.0);
            const int x0 = static_cast<int>(sx);
            const int x1 = std::min(x0 + 1, imageWidth - 1);
            const double fx = sx - x0;
            for (int c = 0; c < channels; ++c) {
                const double top0 = upper[x0 * channels + c] * (1 - fx) + upper[x1 * channels + c] * fx;
                const double bottom0 = lower[x0 * channels + c] * (1 - fx) + lower[x1 * channels + c] * fx;
                out[i * channels + c] = static_cast<unsigned char>(std::lround(top0 * (1 - fy) + bottom0 * fy));
            }
        }
    }
    return texels;
}

CstimQuadCorner Middle(const CstimQuadCorner& a, const CstimQuadCorner& b)
{
    return CstimQuadCorner{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
}

}  // namespace

CstimGLViewWarped::CstimGLViewWarped() = default;

CstimGLViewWarped::~CstimGLViewWarped() = default;

int CstimGLViewWarped::GetMaxTextureSize()
{
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

bool CstimGLViewWarped::DrawWarpedQuad(const CtvImage& image, const CstimQuadCorner& p1, const CstimQuadCorner& p2,
                                       const CstimQuadCorner& p3, const CstimQuadCorner& p4, double uMin, double vMin,
                                       double uMax, double vMax)
{
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const int64_t textureWidth = PowerOfTwoAtLeast((uMax - uMin) * width);
    const int64_t textureHeight = PowerOfTwoAtLeast((vMax - vMin) * height);
    const int64_t limit = GetMaxTextureSize();
    if (limit < textureWidth || limit < textureHeight) {
        // Quarters at the midpoints of the edges and the centre, the texture rectangle likewise.
        const CstimQuadCorner bottom = Middle(p1, p2), right = Middle(p2, p3), top = Middle(p3, p4),
                              left = Middle(p4, p1), centre = Middle(bottom, top);
        const double u = (uMin + uMax) / 2, v = (vMin + vMax) / 2;
        bool drawn = DrawWarpedQuad(image, p1, bottom, centre, left, uMin, vMin, u, v);
        drawn = DrawWarpedQuad(image, bottom, p2, right, centre, u, vMin, uMax, v) && drawn;
        drawn = DrawWarpedQuad(image, centre, right, p3, top, u, v, uMax, vMax) && drawn;
        return DrawWarpedQuad(image, left, centre, top, p4, uMin, v, u, vMax) && drawn;
    }

    GLint components = 0;
    GLenum format = 0;
    if (textureWidth == 0 || textureHeight == 0 || width <= 0 || height <= 0 || !UploadFormat(image, components, format))
        return false;
    // The part of the image in pixels, rows counted from the top and v from the bottom.
    const std::vector<unsigned char> texels =
        SamplePiece(image, components, uMin * width, (1.0 - vMax) * height, uMax * width, (1.0 - vMin) * height,
                    static_cast<int>(textureWidth), static_cast<int>(textureHeight));
    ++m_pieces;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, components, static_cast<GLsizei>(textureWidth), static_cast<GLsizei>(textureHeight),
                 0, format, GL_UNSIGNED_BYTE, texels.data());
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex3f(p1.x, p1.y, p1.z);
    glTexCoord2f(1, 0);
    glVertex3f(p2.x, p2.y, p2.z);
    glTexCoord2f(1, 1);
    glVertex3f(p3.x, p3.y, p3.z);
    glTexCoord2f(0, 1);
    glVertex3f(p4.x, p4.y, p4.z);
    glEnd();
    return true;
}

void CstimGLViewWarped::OnAttached()
{
    glShadeModel(GL_SMOOTH);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glPolygonMode(GL_FRONT, GL_FILL);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
    // Edge texels repeat instead of blending with the (black) border, so that the pieces of a
    // split quad and the strips of a cylinder meet without dark seams.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, kClampToEdge);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, kClampToEdge);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void CstimGLViewWarped::ClearBackground()
{
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
}

void CstimGLViewWarped::OnReleasing()
{
    if (m_list != -1)
        glDeleteLists(static_cast<GLuint>(m_list), 1);
    m_list = -1;
}

CtvTool* CstimGLViewWarped::GetTool() { return CstimApp::GetViewTool(CtwGLWidget::GetTool()); }
