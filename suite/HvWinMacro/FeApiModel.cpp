/*
 * Keeps a macro's opening and its dimensions in step and works out where the sashes lie inside the
 * frame. SetOpening pushes the opening into the dimensions with a role, and
 * SyncOpeningFromDimensions goes the other way. Compute checks the values, places the sashes in
 * centimetres and reports through errorId and errorText, the same pair FailRead fills.
 */
#include "FeApiModel.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr double kMinimumSashSpan = 10;  // cm of sash that must fit inside the frame

// Zero is left out because Compute stores it in errorId on success.
enum FeApiError {
    kOpeningTooSmall = 1,
    kSashWithoutSize = 2,
    kDimensionTooLong = 3,
    kValueNotUsable = 4,
    kNotRead = 5,
};

std::string Format(const char* format, double a, double b = 0)
{
    char text[256];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

bool Usable(double value) { return std::isfinite(value); }

}  // namespace

void FeApiModel::SetOpening(double newWidth, double newHeight)
{
    width = newWidth;
    height = newHeight;
    for (FeApiDimension& dimension : dimensions) {
        if (dimension.role == FeApiRole::Width)
            dimension.length = width;
        else if (dimension.role == FeApiRole::Height)
            dimension.length = height;
    }
}

void FeApiModel::SyncOpeningFromDimensions()
{
    // Later dimensions overwrite earlier ones: with two Width dimensions of 120 and 130 the width
    // ends as 130, and SetOpening then writes 130 into both.
    for (const FeApiDimension& dimension : dimensions) {
        if (dimension.role == FeApiRole::Width)
            width = dimension.length;
        else if (dimension.role == FeApiRole::Height)
            height = dimension.length;
    }
    SetOpening(width, height);  // a second dimension of one role takes the first one's length
}

bool FeApiModel::FailRead(std::string why)
{
    errorId = kNotRead;
    errorText = std::move(why);
    return false;
}

bool FeApiModel::Compute()
{
    auto fail = [this](int id, std::string text) {
        errorId = id;
        errorText = std::move(text);
        return false;
    };
    const CFeApiWandOeffnungsParameter& p = parameters;
    // Finiteness is tested first because the range checks further down compare and subtract these
    // values.
    bool usable = Usable(width) && Usable(height) && Usable(frameWidth) && Usable(frameThickness) &&
                  frameWidth >= 0 && Usable(p.AnschlagOben) && Usable(p.AnschlagUnten) &&
                  Usable(p.AnschlagLinks) && Usable(p.AnschlagRechts) && Usable(p.Tiefe) && Usable(sillHeight);
    for (const FeApiSash& sash : sashes)
        usable = usable && Usable(sash.frameWidth) && sash.frameWidth >= 0 && Usable(sash.frameThickness) &&
                 Usable(sash.depth) && Usable(sash.overlap);
    for (const FeApiDimension& dimension : dimensions)
        usable = usable && Usable(dimension.length);
    if (!usable)
        return fail(kValueNotUsable, "Une valeur de la fenêtre n'est pas un nombre utilisable.");

    // The sashes fill the frame's inner area, which the rebates of the wall opening narrow.
    const double innerLeft = frameWidth + p.AnschlagLinks;
    // With no rebates, a 120 cm opening and a 6 cm frame leave 6 to 114, so 108 cm of inner width.
    const double innerRight = width - frameWidth - p.AnschlagRechts;
    const double innerBottom = frameWidth + p.AnschlagUnten;
    const double innerTop = height - frameWidth - p.AnschlagOben;
    const double innerWidth = innerRight - innerLeft;
    const double innerHeight = innerTop - innerBottom;
    // The negated form also refuses a NaN, which very large finite inputs can still produce by
    // overflow.
    if (!(innerWidth >= kMinimumSashSpan && innerHeight >= kMinimumSashSpan))
        return fail(kOpeningTooSmall,
                    Format("L'ouverture de %g x %g cm est trop petite pour le cadre et 10 cm de vantail.", width,
                           height));
    // Results are gathered here first, so a failure at a later sash or dimension leaves the
    // previous placement untouched.
    std::vector<CFeApiFluegelLage> placed;
    for (const FeApiSash& sash : sashes) {
        // In an inner area from 6 to 114, a sash from 0 to 0.5 spans 6 to 60; a sash frame of 5.5
        // then leaves 43 cm of glass width.
        const CFeApiFluegelLage place{innerLeft + sash.left * innerWidth, innerBottom + sash.bottom * innerHeight,
                                      innerLeft + sash.right * innerWidth, innerBottom + sash.top * innerHeight};
        const double glassWidth = place.Rechts - place.Links - 2 * sash.frameWidth;
        const double glassHeight = place.Oben - place.Unten - 2 * sash.frameWidth;
        if (!(glassWidth > 0 && glassHeight > 0))
            return fail(kSashWithoutSize, "Le vantail \xC2\xAB " + sash.name + " \xC2\xBB n'a pas de surface.");
        placed.push_back(place);
    }
    for (const FeApiDimension& dimension : dimensions) {
        // A Free dimension is measured against the width, like a Width one. The small tolerance
        // below absorbs rounding.
        const double limit = dimension.role == FeApiRole::Height ? height : width;
        if (dimension.length < 0 || dimension.length > limit + 1e-9)
            return fail(kDimensionTooLong, "La cote \xC2\xAB " + dimension.name + " \xC2\xBB" +
                                               Format(" (%g cm) ne tient pas dans l'ouverture (%g cm).",
                                                      dimension.length, limit));
    }
    // Both lists have the same length here, since the loop above adds one place per sash or
    // returns.
    for (size_t i = 0; i < sashes.size(); ++i)
        sashes[i].placed = placed[i];
    errorId = 0;
    errorText.clear();
    return true;
}
