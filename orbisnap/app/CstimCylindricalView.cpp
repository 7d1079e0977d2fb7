#include "CstimCylindricalView.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "image/CtvImage.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

CstimCylindricalView::CstimCylindricalView() = default;

CstimCylindricalView::~CstimCylindricalView() = default;

void CstimCylindricalView::SetTexture(CtvImage* image)
{
    // The vertical angle divides by the width; an empty image would leave nothing sound to show.
    if (image && (image->GetWidth() <= 0 || image->GetHeight() <= 0))
        return;
    m_texture = image;
    WrapTexture();
}

void CstimCylindricalView::WrapTexture()
{
    if (m_texture)
        m_maxFov = static_cast<float>(static_cast<double>(m_texture->GetHeight()) / m_texture->GetWidth() *
                                      (m_panMax - m_panMin));
    // Cutting and uploading the texture takes a while: a hidden view (the review page shows its
    // picture flat first) does it when it is first painted.
    m_listStale = !m_hWnd || !::IsWindowVisible(m_hWnd);
    if (!m_listStale)
        RebuildDisplayList();
    SetFov(m_fov);
}

void CstimCylindricalView::SetPanRange(float minimum, float maximum)
{
    if (minimum == m_panMin && maximum == m_panMax)
        return;
    m_panMin = minimum;
    m_panMax = maximum;
    if (m_texture)
        WrapTexture();
}

void CstimCylindricalView::SetHorizon(float fromTop)
{
    m_horizon = std::clamp(fromTop, 0.0f, 1.0f);
    SetFov(m_fov);
}

double CstimCylindricalView::HalfHeight() const { return std::tan(m_maxFov * kPi / 360.0); }

// The texture's top row is at the half height, its bottom row at minus the half height.
double CstimCylindricalView::EyeHeight() const { return HalfHeight() * (1 - 2 * static_cast<double>(m_horizon)); }

// From the middle, exactly half the texture's angle each way.
float CstimCylindricalView::AngleAbove() const
{
    return m_horizon == 0.5f ? m_maxFov / 2 : static_cast<float>(std::atan(HalfHeight() - EyeHeight()) * 180 / kPi);
}

float CstimCylindricalView::AngleBelow() const
{
    return m_horizon == 0.5f ? m_maxFov / 2 : static_cast<float>(std::atan(HalfHeight() + EyeHeight()) * 180 / kPi);
}

float CstimCylindricalView::GetHorizontalFov() const
{
    return m_height != 0 ? m_fov / static_cast<float>(m_height) * static_cast<float>(m_width) : m_fov;
}

void CstimCylindricalView::SetFov(float fov)
{
    // From an eye off the middle the texture shows less above or below than from the middle.
    const float widest = std::min(m_maxFov, AngleAbove() + AngleBelow());
    if (fov < kMinimumFov)
        fov = kMinimumFov;
    if (fov > widest)
        fov = widest;
    m_fov = fov;
    SetTilt(m_tilt);
    SetPan(m_pan);
    InvalidateAll();
}

void CstimCylindricalView::SetTilt(float tilt)
{
    tilt = std::clamp(tilt, -90.0f, 90.0f);
    const float half = m_fov / 2;
    if (tilt + half > AngleAbove())
        tilt = AngleAbove() - half;
    else if (tilt - half < -AngleBelow())
        tilt = half - AngleBelow();
    m_tilt = tilt;
    InvalidateAll();
}

bool CstimCylindricalView::SetPan(float pan)
{
    bool inside = true;
    if (IsFullCircle()) {
        if (pan < m_panMin)
            pan += 360;
        else if (pan > m_panMax)
            pan -= 360;
    } else {
        const float width = GetHorizontalFov();
        if (width > m_panMax - m_panMin) {
            pan = 0;
        } else if (pan - width / 2 < m_panMin) {
            pan = m_panMin + width / 2;
            inside = false;
        } else if (pan + width / 2 > m_panMax) {
            pan = m_panMax - width / 2;
            inside = false;
        }
    }
    m_pan = pan;
    InvalidateAll();
    return inside;
}

void CstimCylindricalView::SetSpin(bool on, double speed)
{
    m_spinning = on;
    if (on) {
        m_spin = speed;
        SetTimer(kSpinTimer, kSpinPeriod);
    } else {
        KillTimer(kSpinTimer);
    }
}

void CstimCylindricalView::OnTimer(int id)
{
    if (id != kSpinTimer || !m_hWnd || !::IsWindowVisible(m_hWnd))
        return;
    if (!IsFullCircle() && GetHorizontalFov() >= 1.5f * (m_panMax - m_panMin))
        return;
    // A partial panorama swings back and forth between its ends.
    if (!SetPan(static_cast<float>(m_pan + m_spin / 30)) && !IsFullCircle())
        m_spin = -m_spin;
}

void CstimCylindricalView::OnAttached()
{
    CstimGLViewWarped::OnAttached();
    RebuildDisplayList();
}

void CstimCylindricalView::OnResize(int width, int height)
{
    // The picture keeps its scale when the window grows or shrinks.
    if (m_height != 0 && height != 0)
        m_fov = static_cast<float>(static_cast<double>(height) / m_height * m_fov);
    m_width = width;
    m_height = height;
    glViewport(0, 0, width, height);
}

bool CstimCylindricalView::RebuildDisplayList()
{
    if (!MakeCurrent())
        return false;
    if (m_list == -1)
        m_list = static_cast<int>(glGenLists(1));
    // An empty compile clears what the list held.
    glNewList(static_cast<GLuint>(m_list), GL_COMPILE);
    glEndList();
    if (!m_texture)
        return false;

    ++m_listBuilds;
    const double halfHeight = HalfHeight();
    // The texture runs from the range's minimum to its maximum; the pan 0 looks along +z, at the
    // angle pi/2 of the strips, and a larger pan turns to the right.
    const double start = kPi / 2 + m_panMin * kPi / 180;
    const double step = (m_panMax - m_panMin) * kPi / 180 / kStrips;
    glNewList(static_cast<GLuint>(m_list), GL_COMPILE);
    for (int k = 0; k < kStrips; ++k) {
        const double a0 = start + k * step;
        const double a1 = a0 + step;
        const float c0 = static_cast<float>(std::cos(a0)), s0 = static_cast<float>(std::sin(a0));
        const float c1 = static_cast<float>(std::cos(a1)), s1 = static_cast<float>(std::sin(a1));
        const float g = static_cast<float>(halfHeight);
        DrawWarpedQuad(*m_texture, {c0, -g, s0}, {c1, -g, s1}, {c1, g, s1}, {c0, g, s0},
                       static_cast<double>(k) / kStrips, 0, static_cast<double>(k + 1) / kStrips, 1);
    }
    glEndList();
    glCallList(static_cast<GLuint>(m_list));
    return glGetError() == GL_NO_ERROR;
}

void CstimCylindricalView::DrawContents()
{
    if (m_listStale) {
        m_listStale = false;
        RebuildDisplayList();
    }
    if (!m_texture || m_list == -1)
        return;
    glViewport(0, 0, m_width, m_height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(m_fov, m_height != 0 ? static_cast<double>(m_width) / m_height : 1.0, 0.1f, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 0, 0, 0, 0, 1, 0, 1, 0);
    glRotatef(m_tilt, 1, 0, 0);
    glRotatef(m_pan <= 0 ? m_pan + 360 : m_pan, 0, 1, 0);
    // The eye at the horizon's height: a level horizon is a circle at the eye's height, which
    // shows straight from there, and bends into a bowl seen from above or below.
    glTranslatef(0, static_cast<float>(-EyeHeight()), 0);
    glEnable(GL_DEPTH_TEST);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glCallList(static_cast<GLuint>(m_list));
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
}
