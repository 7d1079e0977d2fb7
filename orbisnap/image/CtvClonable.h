// An object that can copy itself without its owner knowing its class.
#pragma once

class CtvClonable {
public:
    virtual ~CtvClonable() = default;
    // A new object of the same class with the same content, owned by the caller.
    virtual CtvClonable* Clone() const = 0;
};
