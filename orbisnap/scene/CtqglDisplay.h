// A port over the client area of a window: it owns the window's client device context and
// chooses the pixel format by score.
#pragma once

#include "CtvglPort.h"

class CClientDC;
class CWnd;

class CtqglDisplay : public CtvglPort {
public:
    CtqglDisplay();
    ~CtqglDisplay() override;

    // The best-scoring format the device context offers, or the window system's own choice for
    // the default request when none scores; 0 when the window system has none.
    int ChoosePixelFormat(HDC dc) override;
    // 0 for a format without OpenGL on windows, without depth beyond 8 bits or not RGBA; else the
    // colour and depth bits, plus 256 for double buffering and 1024 for a hardware format.
    static int GetPixelFormatScore(const PIXELFORMATDESCRIPTOR& descriptor);

    bool Attach(CWnd* window, const char* contextClassName);
    void Release();

private:
    CClientDC* m_clientDC = nullptr;
};
