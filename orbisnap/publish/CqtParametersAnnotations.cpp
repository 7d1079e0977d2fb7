/*
 * Copies the annotation texts between the preferences and the texts array, in both directions,
 * without checking or changing them. An entry's index is its sole link to a preference, so the
 * load and the save must agree on each number.
 */
#include "CqtParametersAnnotations.h"

#include "CtvPreferences.h"

CqtParametersAnnotations::~CqtParametersAnnotations() = default;

void CqtParametersAnnotations::LoadFromPreferences(const CtvPreferences& preferences)
{
    texts[0] = preferences.GetAnnotationArtist();
    texts[1] = preferences.GetAnnotationAuthor();
    texts[2] = preferences.GetAnnotationCopyright();
    texts[3] = preferences.GetAnnotationCreationDate();
    texts[4] = preferences.GetAnnotationDescription();
    texts[5] = preferences.GetAnnotationFullName();
    texts[6] = preferences.GetAnnotationSoftware();
    texts[7] = preferences.GetAnnotationURLLink();
}

// Mirrors the load: texts[3], for example, goes back to the creation date it came from.
void CqtParametersAnnotations::SaveToPreferences(CtvPreferences& preferences) const
{
    preferences.SetAnnotationArtist(texts[0]);
    preferences.SetAnnotationAuthor(texts[1]);
    preferences.SetAnnotationCopyright(texts[2]);
    preferences.SetAnnotationCreationDate(texts[3]);
    preferences.SetAnnotationDescription(texts[4]);
    preferences.SetAnnotationFullName(texts[5]);
    preferences.SetAnnotationSoftware(texts[6]);
    preferences.SetAnnotationURLLink(texts[7]);
}
