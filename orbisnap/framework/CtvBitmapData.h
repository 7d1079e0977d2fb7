// The system bitmap and the image that copies of one CtvBitmap share.
#pragma once

#include "image/CtvColor.h"
#include "image/CtvSharedObject.h"
#include "win/WinTypes.h"

class CtvImage;

// Its last release frees the system bitmap and the image; the releasing wrapper then deletes the
// record itself.
class CtvBitmapData : public CtvSharedObject {
public:
    CtvBitmapData() = default;
    CtvBitmapData(const CtvBitmapData&) = delete;
    CtvBitmapData& operator=(const CtvBitmapData&) = delete;
    ~CtvBitmapData() override;

    void Delete() override;  // frees what the record holds, not the record

    CtvColor transparentColor{0, 0, 0};
    HBITMAP handle = nullptr;
    CtvImage* image = nullptr;  // owned
};
