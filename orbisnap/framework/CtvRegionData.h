// The system region that copies of one CtvRegion share.
#pragma once

#include "image/CtvSharedObject.h"
#include "win/WinTypes.h"

// Its last release frees the system region; the releasing wrapper then deletes the record.
class CtvRegionData : public CtvSharedObject {
public:
    CtvRegionData() = default;
    CtvRegionData(const CtvRegionData&) = delete;
    CtvRegionData& operator=(const CtvRegionData&) = delete;
    ~CtvRegionData() override;

    void Delete() override;  // frees the system region, not the record

    bool unbounded = false;  // stands for no limit at all
    HRGN handle = nullptr;
};
