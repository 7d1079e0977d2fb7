/*
 * Reads and writes the camera parameters stored for single frames, one field or a whole record at
 * a time. Each per-frame getter and setter finds its record through Frame, then goes through
 * ReadFrame or WriteFrame, which turn a missing record into false. The getters without a frame use
 * the lowest frame's record and fall back to a fixed value. These lookups share the map's one
 * cache, which even const calls move, so threads must not read one camera side by side without a
 * lock.
 */
#include "CtvCamera.h"

#include "numeric/CtvDisto1Camera.h"

// A successful Lookup leaves the cache on the record, so GetCached cannot throw here. With records
// for frames 4 and 9, frame -1 gives the record of 4, while frame 5 gives null: the search stops
// at 9, whose key differs. The pointer leads into the map and holds until that entry is erased or
// the map is cleared, assigned or destroyed.
const CtvCameraParameters* CtvCamera::Frame(int frame) const
{
    return Lookup(frame) ? &GetCached() : nullptr;
}

// Lookup is const, but GetCached resolves to its writable overload here, so changes made through
// the pointer land in the stored record.
CtvCameraParameters* CtvCamera::Frame(int frame)
{
    return Lookup(frame) ? &GetCached() : nullptr;
}

bool CtvCamera::HasParameters(int frame) const
{
    return Frame(frame) != nullptr;
}

namespace {

// Copies one field of a frame's record into out; false when the frame has no record.
template <class Value, class Read>
bool ReadFrame(const CtvCameraParameters* parameters, Value& out, Read read)
{
    if (!parameters)
        return false;
    out = read(*parameters);
    return true;
}

// Edits the record in place: the map gains no entry, and pointers already taken to the record stay
// valid and see the change.
template <class Write>
bool WriteFrame(CtvCameraParameters* parameters, Write write)
{
    if (!parameters)
        return false;
    write(*parameters);
    return true;
}

}  // namespace

bool CtvCamera::GetParameters(CtvCameraParameters& out, int frame) const
{
    return ReadFrame(Frame(frame), out, [](const CtvCameraParameters& p) { return p; });
}

bool CtvCamera::GetDisto1Camera(CtvDisto1Camera& out, int frame) const
{
    return ReadFrame(Frame(frame), out, [](const CtvCameraParameters& p) { return p.GetDisto1Camera(); });
}

bool CtvCamera::GetFocal(double& out, int frame) const
{
    return ReadFrame(Frame(frame), out, [](const CtvCameraParameters& p) { return p.focal; });
}

bool CtvCamera::GetRadialDistortion(double& out, int frame) const
{
    return ReadFrame(Frame(frame), out, [](const CtvCameraParameters& p) { return p.radialDistortion; });
}

bool CtvCamera::GetPixelRatio(double& out, int frame) const
{
    return ReadFrame(Frame(frame), out, [](const CtvCameraParameters& p) { return p.pixelRatio; });
}

bool CtvCamera::GetFlag(bool& out, int frame) const
{
    return ReadFrame(Frame(frame), out, [](const CtvCameraParameters& p) { return p.flag; });
}

bool CtvCamera::GetPrincipalPoint(CtvVect2<double>& out, int frame) const
{
    return ReadFrame(Frame(frame), out, [](const CtvCameraParameters& p) { return p.principalPoint; });
}

bool CtvCamera::GetCentre(CtvVect3<double>& out, int frame) const
{
    return ReadFrame(Frame(frame), out, [](const CtvCameraParameters& p) { return p.centre; });
}

bool CtvCamera::GetRotation(CtvMatrix33& out, int frame) const
{
    return ReadFrame(Frame(frame), out, [](const CtvCameraParameters& p) { return p.rotation; });
}

// Overwrites the whole record, so values set earlier for this frame by the single-field setters
// are lost.
bool CtvCamera::SetParameters(const CtvCameraParameters& parameters, int frame)
{
    return WriteFrame(Frame(frame), [&](CtvCameraParameters& p) { p = parameters; });
}

bool CtvCamera::SetFocal(double focal, int frame)
{
    return WriteFrame(Frame(frame), [&](CtvCameraParameters& p) { p.focal = focal; });
}

bool CtvCamera::SetFlag(bool flag, int frame)
{
    return WriteFrame(Frame(frame), [&](CtvCameraParameters& p) { p.flag = flag; });
}

bool CtvCamera::SetRadialDistortion(double k, int frame)
{
    return WriteFrame(Frame(frame), [&](CtvCameraParameters& p) { p.radialDistortion = k; });
}

bool CtvCamera::SetPixelRatio(double ratio, int frame)
{
    return WriteFrame(Frame(frame), [&](CtvCameraParameters& p) { p.pixelRatio = ratio; });
}

bool CtvCamera::SetPrincipalPoint(CtvVect2<double> point, int frame)
{
    return WriteFrame(Frame(frame), [&](CtvCameraParameters& p) { p.principalPoint = point; });
}

bool CtvCamera::SetCentre(CtvVect3<double> centre, int frame)
{
    return WriteFrame(Frame(frame), [&](CtvCameraParameters& p) { p.centre = centre; });
}

bool CtvCamera::SetRotation(CtvMatrix33 rotation, int frame)
{
    return WriteFrame(Frame(frame), [&](CtvCameraParameters& p) { p.rotation = rotation; });
}

// A stored focal of 0 looks the same as an empty camera; HasParameters(-1) tells the two apart.
double CtvCamera::GetFocal() const
{
    const CtvCameraParameters* first = Frame(-1);
    return first ? first->focal : 0;
}

bool CtvCamera::GetFlag() const
{
    const CtvCameraParameters* first = Frame(-1);
    return first ? first->flag : false;
}

double CtvCamera::GetRadialDistortion() const
{
    const CtvCameraParameters* first = Frame(-1);
    return first ? first->radialDistortion : 0;
}

double CtvCamera::GetPixelRatio() const
{
    const CtvCameraParameters* first = Frame(-1);
    return first ? first->pixelRatio : 0;
}

CtvVect2<double> CtvCamera::GetPrincipalPoint() const
{
    const CtvCameraParameters* first = Frame(-1);
    return first ? first->principalPoint : CtvVect2<double>(0, 0);
}

CtvVect3<double> CtvCamera::GetCentre() const
{
    const CtvCameraParameters* first = Frame(-1);
    return first ? first->centre : CtvVect3<double>(0, 0, 0);
}

CtvMatrix33 CtvCamera::GetRotation() const
{
    const CtvCameraParameters* first = Frame(-1);
    return first ? first->rotation : CtvMatrix33();
}
