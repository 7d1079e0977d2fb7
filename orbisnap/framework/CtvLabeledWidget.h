// A mix-in of controls whose caption is a text of the message server.
#pragma once

#include "core/CtvString.h"

class CtvLabeledWidget {
public:
    CtvLabeledWidget() = default;
    virtual ~CtvLabeledWidget() = default;

    virtual void SetLabel(const CtvString& text) = 0;
    virtual int GetDefaultLabelId() = 0;

    // The label id, or the default one while it is negative.
    int GetLabelId();
    void SetLabelId(int id, bool update);
    // The caption becomes the label's message; a label without a message leaves it as it is.
    void UpdateLabel();

private:
    int m_labelId = -1;
};
