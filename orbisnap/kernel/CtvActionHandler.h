// The object through which undoable actions reach the model they edit.
#pragma once

// The kernels derive from it (virtually, so that the kernels joined in one object share it). The
// action manager copies its handler into every action it takes in and calls nothing on it; an
// action finds the kernel it needs by a dynamic cast.
class CtvActionHandler {
public:
    virtual ~CtvActionHandler() = default;
};
