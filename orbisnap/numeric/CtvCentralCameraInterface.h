// Root of the camera interfaces: a camera with a single centre of projection.
#pragma once

class CtvCentralCameraInterface {
protected:
    // Cameras are held by value or by their concrete type; never deleted through an interface.
    ~CtvCentralCameraInterface() = default;
};
