/*
 * Moves the preview settings between the preferences and the fields, one getter or setter for each
 * field and no check of the values.
 */
#include "CqtParametersPreview.h"

#include "CtvPreferences.h"

CqtParametersPreview::~CqtParametersPreview() = default;

void CqtParametersPreview::LoadFromPreferences(const CtvPreferences& preferences)
{
    makePreview = preferences.GetQTMakePreview();
    previewSource = preferences.GetQTPreviewSource();
    previewFile = preferences.GetQTPreviewFile();
    previewSize = preferences.GetQTPreviewSize();
    blurPreview = preferences.GetQTBlurPreview();
    grayPreview = preferences.GetQTGrayPreview();
}

// Writes all six fields, so an object that was not loaded first puts its defaults, such as a
// previewSize of 0, over the stored settings.
void CqtParametersPreview::SaveToPreferences(CtvPreferences& preferences) const
{
    preferences.SetQTMakePreview(makePreview);
    preferences.SetQTPreviewSource(previewSource);
    preferences.SetQTPreviewFile(previewFile);
    preferences.SetQTPreviewSize(previewSize);
    preferences.SetQTBlurPreview(blurPreview);
    preferences.SetQTGrayPreview(grayPreview);
}
