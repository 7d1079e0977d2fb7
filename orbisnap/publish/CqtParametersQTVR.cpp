/*
 * Carries the QuickTime VR settings from the preferences into plain fields and back. Nothing is
 * checked on the way: CqtPrefsKernel::StoreAngle keeps the ranges and the order of minimum,
 * default and maximum when an angle is edited. A new field needs a line in both methods, or an
 * edit to it is lost at the next load.
 */
#include "CqtParametersQTVR.h"

#include "CtvPreferences.h"

CqtParametersQTVR::~CqtParametersQTVR() = default;

void CqtParametersQTVR::LoadFromPreferences(const CtvPreferences& preferences)
{
    renderQualityStatic = preferences.GetQTRenderQualityStatic();
    renderQualityMotion = preferences.GetQTRenderQualityMotion();
    panMinimum = preferences.GetQTPanMinimum();
    panMaximum = preferences.GetQTPanMaximum();
    panDefault = preferences.GetQTPanDefault();
    tiltMinimum = preferences.GetQTTiltMinimum();
    tiltMaximum = preferences.GetQTTiltMaximum();
    tiltDefault = preferences.GetQTTiltDefault();
    fovMinimum = preferences.GetQTFovMinimum();
    fovMaximum = preferences.GetQTFovMaximum();
    fovDefault = preferences.GetQTFovDefault();
    // While one of these flags is set, CqtPrefsKernel::GetValue enables the matching zoom and
    // disables the matching field of view. Both numbers are loaded either way, so switching a flag
    // loses neither.
    optimalMinFov = preferences.GetQTOptimalMinFov();
    optimalDefFov = preferences.GetQTOptimalDefFov();
    fovMinZoom = preferences.GetQTFovMinZoom();
    fovDefZoom = preferences.GetQTFovDefZoom();
    windowWidth = preferences.GetQTWindowsWidth();
    windowHeight = preferences.GetQTWindowsHeight();
    tileColumns = preferences.GetQTTileWidth();
    tileRows = preferences.GetQTTileHeight();
    autoTiling = preferences.GetQTAutoTiling();
    autoTileSize = preferences.GetQTAutoTileSize();
}

// Writes every field, including those the flags disable for editing, such as autoTileSize while
// autoTiling is false.
void CqtParametersQTVR::SaveToPreferences(CtvPreferences& preferences) const
{
    preferences.SetQTRenderQualityStatic(renderQualityStatic);
    preferences.SetQTRenderQualityMotion(renderQualityMotion);
    preferences.SetQTPanMinimum(panMinimum);
    preferences.SetQTPanMaximum(panMaximum);
    preferences.SetQTPanDefault(panDefault);
    preferences.SetQTTiltMinimum(tiltMinimum);
    preferences.SetQTTiltMaximum(tiltMaximum);
    preferences.SetQTTiltDefault(tiltDefault);
    preferences.SetQTFovMinimum(fovMinimum);
    preferences.SetQTFovMaximum(fovMaximum);
    preferences.SetQTFovDefault(fovDefault);
    preferences.SetQTOptimalMinFov(optimalMinFov);
    preferences.SetQTOptimalDefFov(optimalDefFov);
    preferences.SetQTFovMinZoom(fovMinZoom);
    preferences.SetQTFovDefZoom(fovDefZoom);
    preferences.SetQTWindowsWidth(windowWidth);
    preferences.SetQTWindowsHeight(windowHeight);
    preferences.SetQTTileWidth(tileColumns);
    preferences.SetQTTileHeight(tileRows);
    preferences.SetQTAutoTiling(autoTiling);
    preferences.SetQTAutoTileSize(autoTileSize);
}
