#include "CtqglDisplay.h"

#include "mfc/CDC.h"

namespace {

// What the window system is asked for first: double-buffered RGBA with 24 colour and 32 depth bits.
PIXELFORMATDESCRIPTOR DefaultRequest()
{
    PIXELFORMATDESCRIPTOR d{};
    d.nSize = sizeof d;
    d.nVersion = 1;
    d.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    d.iPixelType = PFD_TYPE_RGBA;
    d.cColorBits = 24;
    d.cDepthBits = 32;
    d.iLayerType = PFD_MAIN_PLANE;
    return d;
}

}  // namespace

CtqglDisplay::CtqglDisplay() = default;

CtqglDisplay::~CtqglDisplay()
{
    // The context is the owner's to release (Release); the client DC object goes with the port.
    if (m_dc == m_clientDC)
        m_dc = nullptr;
    delete m_clientDC;
}

int CtqglDisplay::GetPixelFormatScore(const PIXELFORMATDESCRIPTOR& d)
{
    if (!(d.dwFlags & PFD_SUPPORT_OPENGL) || !(d.dwFlags & PFD_DRAW_TO_WINDOW))
        return 0;
    if (d.cDepthBits <= 8 || d.iPixelType != PFD_TYPE_RGBA)
        return 0;
    int score = d.cColorBits + d.cDepthBits;
    if (d.dwFlags & PFD_DOUBLEBUFFER)
        score += 256;
    if (!(d.dwFlags & PFD_GENERIC_FORMAT))
        score += 1024;
    return score;
}

int CtqglDisplay::ChoosePixelFormat(HDC dc)
{
    PIXELFORMATDESCRIPTOR d{};
    const int count = ::DescribePixelFormat(dc, 1, sizeof d, &d);
    const PIXELFORMATDESCRIPTOR request = DefaultRequest();
    int best = ::ChoosePixelFormat(dc, &request);
    if (best == 0)
        return 0;
    int bestScore = 0;
    // Downwards with a strictly greater score: ties go to the highest index.
    for (int index = count; index >= 1; --index) {
        if (!::DescribePixelFormat(dc, index, sizeof d, &d))
            continue;
        const int score = GetPixelFormatScore(d);
        if (score > bestScore) {
            bestScore = score;
            best = index;
        }
    }
    return best;
}

bool CtqglDisplay::Attach(CWnd* window, const char* contextClassName)
{
    auto* dc = new CClientDC(window);
    if (!Setup(dc, contextClassName)) {
        delete dc;
        return false;
    }
    m_clientDC = dc;
    return true;
}

void CtqglDisplay::Release()
{
    if (!m_clientDC)
        return;
    CtvglPort::Release();
    if (m_dc == m_clientDC)
        m_dc = nullptr;
    delete m_clientDC;
    m_clientDC = nullptr;
}
