// Moves a camera node freely: dolly, roll, track, orbit about the centre of interest, look at a
// point, frame a box; sets its field of view, aspect ratio or an image plane from a file. A
// working copy of the camera holds the state saved at the start of a gesture, so that each mouse
// move applies the whole gesture amount to that state.
#pragma once

#include <memory>

#include "core/CtvString.h"
#include "numeric/CtvVect3.h"

class CsgBox;
class CsgCamera;
class CsgDrawContext;
class CtvCamera;
class CtvShot;

class CsgFreeCamEditor {
public:
    explicit CsgFreeCamEditor(CsgCamera* camera);
    virtual ~CsgFreeCamEditor();
    CsgFreeCamEditor(const CsgFreeCamEditor&) = delete;
    CsgFreeCamEditor& operator=(const CsgFreeCamEditor&) = delete;

    void SaveState();
    void RestoreState();
    const CsgCamera& GetWorkingCopy() const { return *m_copy; }

    // From the saved state: a fraction of the distance to the centre of interest, never closer than 0.5.
    void Dolly(double fraction);
    // From the current state: a turn about the view direction.
    void Roll(double angle);
    void Track(double dx, double dy);
    // From the saved state: about the centre of interest, tilt about the camera's X axis and turn
    // about the world axis of the orbit setting.
    void Orbit(double turn, double tilt);
    // Points the camera's −Z at the target; up (0, 0, 0) keeps the camera's own up.
    void LookAt(const CtvVect3<double>& target, const CtvVect3<double>& up);
    void Frame(const CsgBox& box);
    void FitSize(double width, double height);

    void SetFieldOfView(double degrees);
    void SetFieldOfViewFromFocal(double focal, double height);
    double GetFocalForHeight(double height) const;
    void SetAspectRatio(double aspect);
    // Shows the image of the file on the image plane; nothing changes when it cannot be read.
    void SetImageFromFile(CsgDrawContext* context, const CtvString& path, int textureKey);
    // A free camera of its own from another (a shot's, when shot is given), named "... (Unlocked)".
    void CopyFromCamera(const CsgCamera& source, CtvShot* shot);
    void SetPoseFromCamera(const CtvCamera& camera);

private:
    CsgCamera* m_camera;
    std::unique_ptr<CsgCamera> m_copy;
};
