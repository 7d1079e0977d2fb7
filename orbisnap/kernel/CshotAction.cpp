#include "CshotAction.h"

#include "core/CtvElementNamed.h"

CshotAction::~CshotAction()
{
    if (m_owned)
        delete m_element;
}
