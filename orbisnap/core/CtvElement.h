// The empty root of everything the project database keeps: named elements and markers.
#pragma once

class CtvElement {
public:
    virtual ~CtvElement() = default;
};
