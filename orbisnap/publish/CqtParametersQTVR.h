// The QuickTime VR settings of a movie: how it is drawn, where it may look, its window and tiles.
#pragma once

#include <cstdint>

class CtvPreferences;

// Angles and zooms in degrees (the program's convention: pans from -180 to 180); tile columns and
// rows are counts of tiles, not pixels. Each field has the preference of the same name ("QT-...").
class CqtParametersQTVR {
public:
    virtual ~CqtParametersQTVR();

    void LoadFromPreferences(const CtvPreferences& preferences);
    void SaveToPreferences(CtvPreferences& preferences) const;

    int32_t renderQualityStatic = 0;  // a quality index, 0 to 5
    int32_t renderQualityMotion = 0;
    double panMinimum = 0;
    double panMaximum = 0;
    double panDefault = 0;
    double tiltMinimum = 0;
    double tiltMaximum = 0;
    double tiltDefault = 0;
    double fovMinimum = 0;
    double fovMaximum = 0;
    double fovDefault = 0;
    bool optimalMinFov = false;
    bool optimalDefFov = false;
    double fovMinZoom = 0;
    double fovDefZoom = 0;
    int32_t windowWidth = 0;
    int32_t windowHeight = 0;
    int32_t tileColumns = 0;  // "QT-TileWidth"
    int32_t tileRows = 0;  // "QT-TileHeight"
    bool autoTiling = false;
    int32_t autoTileSize = 0;  // pixels
};
