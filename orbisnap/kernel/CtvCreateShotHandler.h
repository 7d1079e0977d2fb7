// Creates the shots that the project reader reads. The document kernel implements it and hands
// itself to the database before it loads a project.
#pragma once

class CtvShot;

class CtvCreateShotHandler {
public:
    virtual ~CtvCreateShotHandler() = default;

    // A new shot, owned by the caller.
    virtual CtvShot* CreateShot() = 0;
};
