// A base of the toolkit application that lets a program choose its windows' icons; the toolkit
// itself chooses none.
#pragma once

class CtqIconChooser {
public:
    virtual ~CtqIconChooser() = default;
};
