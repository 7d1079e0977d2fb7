// Root of the lens-distortion interfaces.
#pragma once

class CtvCamWarpInterface {
protected:
    ~CtvCamWarpInterface() = default;
};
