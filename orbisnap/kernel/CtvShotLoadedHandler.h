// Resolves the image file of each shot the project reader reads. The document kernel implements it
// and hands itself to the database before it loads a project.
#pragma once

class CtvShot;
class CtvString;

class CtvShotLoadedHandler {
public:
    virtual ~CtvShotLoadedHandler() = default;

    // The three paths are the project reader's; true when the shot's image was found.
    virtual bool ShotLoaded(CtvShot* shot, const CtvString& path1, const CtvString& path2,
                            const CtvString& path3) = 0;
};
