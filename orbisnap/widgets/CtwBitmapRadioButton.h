// A radio button drawn as a flat bitmap button; clicking it never takes the keyboard focus.
#pragma once

#include "widgets/CtwRadioButton.h"
#include "widgets/CtwTriStateBitmapHandler.h"

class CtwBitmapRadioButton : public CtwRadioButton, public CtwTriStateBitmapHandler {
public:
    static constexpr int kFlatBitmapKind = 2;  // a flat face with the bitmap

    CtwBitmapRadioButton();

    void FitToContent() override {}  // the size stays as created
    CtvBitmapInfo* GetStateBitmap(unsigned state) override { return CtwTriStateBitmapHandler::GetStateBitmap(state); }
    int GetButtonKind() override { return kFlatBitmapKind; }
};
