// A device context: the target it draws into and its drawing state. Private to the layer.
#pragma once

#include <memory>
#include <vector>

#include "win/HandleTable.h"
#include "win/Surface.h"

namespace win {

class DeviceContext : public KernelObject {
public:
    std::shared_ptr<Surface> surface;
    POINT origin{0, 0};  // of the context's (0,0) on the surface
    std::vector<RECT> visibleParts;  // surface coordinates
};

std::shared_ptr<DeviceContext> LookupDeviceContext(HDC dc);

}  // namespace win
