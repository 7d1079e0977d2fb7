// Changes the image transformation of a shot (a quarter or half turn, a flip).
#pragma once

#include "CshotKernelAction.h"

class CshotChangeTransformationAction : public CshotKernelAction {
public:
    CshotChangeTransformationAction(int shot, int code);

    CtvString GetDisplayName() const override;  // "Image Transformation Change"
    void Prepare(bool redo) override;
    void Do() override;
    void Undo() override;
    void Redo() override;  // Do alone

private:
    int m_shot;
    int m_newCode;
    int m_oldCode = 0;
};
