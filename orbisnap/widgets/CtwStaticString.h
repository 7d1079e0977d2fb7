// A static caption bound to a string value.
#pragma once

#include "widgets/CtwStatic.h"

class CtwStaticString : public CtwStatic {
public:
    void TakeText() override;
};
