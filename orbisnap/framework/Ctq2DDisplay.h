// The display part of a 2D area: its drawing context, the device context that context draws on
// and the window it belongs to.
#pragma once

#include <memory>

#include "Ctq2DDraw.h"
#include "CtvMemDC.h"

class CDC;
class CWnd;

class Ctq2DDisplay {
public:
    Ctq2DDisplay();
    Ctq2DDisplay(const Ctq2DDisplay&) = delete;
    Ctq2DDisplay& operator=(const Ctq2DDisplay&) = delete;
    virtual ~Ctq2DDisplay();

    // Prepares the context for drawing (colour-on-colour stretching, transparent text background
    // in the fill colour, brushes aligned with logical (0, 0)) and draws on it from now on. Null
    // detaches.
    virtual void SetDC(CDC* dc);

    Ctq2DDraw* GetDraw() { return &m_draw; }
    CDC* GetDisplayDC() const { return m_windowDC; }
    CWnd* GetDisplayWindow() const { return m_window; }

protected:
    Ctq2DDraw m_draw;
    CDC* m_windowDC = nullptr;  // the context being painted on; not owned
    std::unique_ptr<CtvMemDC> m_memDC;  // during a buffered paint
    CWnd* m_window = nullptr;  // not owned
};
