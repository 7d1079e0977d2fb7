// Changes the overlay of a shot: its mode and its image file.
#pragma once

#include "CshotKernelAction.h"
#include "core/CtvString.h"

class CshotChangeOverlayAction : public CshotKernelAction {
public:
    CshotChangeOverlayAction(int shot, int mode, const CtvString& file);

    void Prepare(bool redo) override;
    void Do() override;
    void Undo() override;
    void Redo() override;  // Do alone

private:
    int m_shot;
    int m_newMode;
    CtvString m_newFile;
    int m_oldMode = 0;
    CtvString m_oldFile;
};
