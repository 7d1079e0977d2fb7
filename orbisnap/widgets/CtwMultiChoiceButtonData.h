// What the tool bar and the collapse button ask of a multi-choice button: to put its choices into
// its tool bar one by one, and to take them out again.
#pragma once

class CtwMultiChoiceButtonData {
public:
    virtual ~CtwMultiChoiceButtonData() = default;

    virtual void Expand() = 0;
    virtual void Collapse() = 0;
};
