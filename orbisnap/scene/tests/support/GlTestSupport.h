// GL tests of the scene: a headless window system with a hidden window whose display port is
// attached and current, drawing through Mesa's software driver by hand and under the test script.
//
// GL drawing is checked through GL state (glGet...), selection hits and read-back pixels of flat
// colours; captures of windows are written with win::SavePng for a person to look at.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "core/CtvPoint.h"
#include "mfc/CWnd.h"
#include "numeric/CtvVect3.h"
#include "scene/CsgCamera.h"
#include "scene/CsgDrawContext.h"
#include "scene/CtqglDisplay.h"
#include "win/Surface.h"
#include "win/testing/Driver.h"

namespace scenetest {

// Sets LIBGL_ALWAYS_SOFTWARE before the program's first EGL call; any GL test calls it first.
void UseSoftwareDriver();

// A hidden window of the given client size with its own device context, made through the class
// library. Destroyed with the object.
class GlWindow {
public:
    GlWindow(int width, int height, DWORD style = 0);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;
    CWnd& Window() { return m_window; }
    HWND Handle() const { return m_window.m_hWnd; }

private:
    CWnd m_window;
};

// The colour at (x, y) of the current context's drawable, counted from the bottom left as GL
// does, as 0xRRGGBB.
uint32_t ReadPixel(int x, int y);

// The picture at (x, y) of a capture, top-down, as 0xRRGGBB.
inline uint32_t At(const win::Surface& picture, int x, int y)
{
    return picture.Row(y)[x] & 0xFFFFFF;
}

// Writes a capture as <name>.png into the folder "gl-captures" beside the test program, in the build
// (test_support::OutputFolder), whatever the working directory, and returns its path.
std::string KeepCapture(const win::Surface& picture, const std::string& name);

// A driver, one hidden window of kWidth x kHeight (or the size given) and a display port attached
// to it and current.
class GlFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;

    GlFixture() = default;
    GlFixture(int width, int height) : m_width(width), m_height(height) {}

    void SetUp() override;
    void TearDown() override;

    win::testing::Driver& Driver() { return *m_driver; }
    GlWindow& Window() { return *m_window; }
    CtqglDisplay& Display() { return *m_display; }

private:
    std::unique_ptr<win::testing::Driver> m_driver;
    std::unique_ptr<GlWindow> m_window;
    std::unique_ptr<CtqglDisplay> m_display;
    int m_width = kWidth;
    int m_height = kHeight;
};

// The GL fixture with a viewing camera at `eye` looking down -Z (the default field of view, aspect
// 1) and a draw context over the whole window: its viewport, the display as port, front-only off.
class SceneViewFixture : public GlFixture {
protected:
    SceneViewFixture(int width, int height, const CtvVect3<double>& eye);

    void SetUp() override;
    void TearDown() override;

    CsgCamera& View() { return m_view; }
    CsgDrawContext& Context() { return *m_context; }
    // Clears colour and depth to black and loads the camera's view.
    void ClearAndLoadView();
    // The viewport pixel where a world point shows.
    CtvPoint PixelOf(const CtvVect3<double>& p);

private:
    int m_viewWidth;
    int m_viewHeight;
    CtvVect3<double> m_eye;
    CsgCamera m_view;
    std::unique_ptr<CsgDrawContext> m_context;
};

}  // namespace scenetest
