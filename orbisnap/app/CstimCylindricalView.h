// The wizard's spinning preview: the panorama wrapped around the inside of a cylinder seen from its
// centre, turned by pan and tilt, with the field of view kept inside what the texture covers, a
// limited pan for partial panoramas and an automatic rotation.
#pragma once

#include "CstimGLViewWarped.h"

// Angles are degrees. The texture is wrapped over [pan minimum, pan maximum]: the whole circle, or
// the part a partial panorama covers. The vertical field of view stays within [17, the texture's
// vertical angle]; the tilt keeps the field inside the texture; a partial range keeps the
// horizontal field inside the range.
class CstimCylindricalView : public CstimGLViewWarped {
public:
    static constexpr float kMinimumFov = 17;
    static constexpr int kSpinTimer = 1;
    static constexpr int kSpinPeriod = 1000 / 30;  // milliseconds: 30 steps a second
    static constexpr int kStrips = 64;

    CstimCylindricalView();
    ~CstimCylindricalView() override;

    // The vertical angle of the texture follows its proportions and the range it is wrapped over
    // (360 degrees across for the whole circle). An image of no width or height leaves the view as
    // it was.
    void SetTexture(CtvImage* image) override;

    // The range the texture covers; a texture already set is wrapped over the new one.
    void SetPanRange(float minimum, float maximum);
    void SetFullCircle() { SetPanRange(-180, 180); }
    bool IsFullCircle() const { return m_panMin == -180 && m_panMax == 180; }
    float GetPanMin() const { return m_panMin; }
    float GetPanMax() const { return m_panMax; }

    // Where the horizon lies on the texture, a share of its height from the top (a half when
    // unknown): the eye is at its height, so that a level horizon stays straight whichever way the
    // view turns. The field and the tilt keep inside what the texture shows above and below it.
    void SetHorizon(float fromTop);
    float GetHorizon() const { return m_horizon; }

    float GetFov() const { return m_fov; }
    void SetFov(float fov);
    float GetMaxFov() const { return m_maxFov; }
    float GetTilt() const { return m_tilt; }
    void SetTilt(float tilt);
    float GetPan() const { return m_pan; }
    // False when the pan met an end of a partial range.
    bool SetPan(float pan);
    float GetHorizontalFov() const;
    // On: turns by `speed` degrees a second until stopped.
    void SetSpin(bool on, double speed);
    double GetSpin() const { return m_spin; }
    bool IsSpinning() const { return m_spinning; }

    // Compiles the cylinder with its texture pieces into the display list; false without a texture
    // or when GL reports an error.
    virtual bool RebuildDisplayList();
    // How many times the display list was compiled.
    int GetListBuilds() const { return m_listBuilds; }

    // The GL area and the window.
    void OnAttached() override;
    void OnResize(int width, int height) override;
    void DrawContents() override;
    void OnTimer(int id) override;  // the rotation

private:
    // The texture's vertical angle from its proportions and range, and its cylinder compiled now or
    // at the next paint of a hidden view.
    void WrapTexture();
    // The cylinder's half height (radius 1), and the eye's height on it.
    double HalfHeight() const;
    double EyeHeight() const;
    // The angles from the eye to the texture's top and bottom edges, degrees.
    float AngleAbove() const;
    float AngleBelow() const;

    int m_width = 0;
    int m_height = 0;
    float m_maxFov = 90;
    float m_fov = 45;
    float m_tilt = 0;
    float m_pan = 0;
    float m_horizon = 0.5f;
    float m_panMin = -180;
    float m_panMax = 180;
    double m_spin = 5.0;
    bool m_spinning = false;
    int m_listBuilds = 0;
    bool m_listStale = false;  // the texture changed while the view was hidden
};
