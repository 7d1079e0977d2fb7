// Setting the horizon of the current stitch together with its reference rotation.
#pragma once

#include "CmosKernelAction.h"
#include "numeric/CtvMatrix33.h"

class CmosSetHorizonAction : public CmosKernelAction {
public:
    CmosSetHorizonAction(const CtvMatrix33& newReference, const CtvMatrix33& newHorizon,
        const CtvMatrix33& oldReference, const CtvMatrix33& oldHorizon, int oldFlag);

    void Do() override;
    void Undo() override;

private:
    CtvMatrix33 m_newReference;
    CtvMatrix33 m_newHorizon;
    CtvMatrix33 m_oldHorizon;
    CtvMatrix33 m_oldReference;
    int m_oldFlag;
};
