// The data of one macro and its computation, behind CFeApi. Private to HvWinMacro.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "HvWinMacro/CFeApi.h"

struct FeApiSash {
    std::string name;
    double left = 0, bottom = 0, right = 1, top = 1;  // fractions of the frame's inner area
    double frameWidth = 0, frameThickness = 0, depth = 0, overlap = 0;
    eFeApiFuellArten panel = eFeApiFuellungKeine;
    eFeApiAnschlag hinge = eFeApiAnschlagFest;
    int verticalBars = 0, horizontalBars = 0;
    CFeApiFluegelLage placed{0, 0, 0, 0};  // from the last successful computation, cm
};

enum class FeApiRole { Free, Width, Height };

struct FeApiDimension {
    std::string name;
    double length = 0;
    FeApiRole role = FeApiRole::Free;
};

struct FeApiModel {
    bool door = false;
    std::string designation;
    double width = 0, height = 0;  // the opening, cm
    bool sillPrescribed = false;
    double sillHeight = 0;
    double frameWidth = 0, frameThickness = 0;
    std::vector<FeApiSash> sashes;
    std::vector<FeApiDimension> dimensions;
    bool faschen = false;
    CFeApiWandOeffnungsParameter parameters;
    int errorId = 0;
    std::string errorText;

    // Dimensions with a role follow the opening, and the opening follows them.
    void SetOpening(double newWidth, double newHeight);
    void SyncOpeningFromDimensions();
    // Places the sashes; false with errorId and errorText set, leaving the placement as it was.
    bool Compute();
    // A file that did not read: errorId and errorText say why, and nothing else changes. False.
    bool FailRead(std::string why);
};

// Limits of what a macro may hold, so that a hostile file cannot make the reader work for long.
constexpr size_t kMaxSashes = 64;
constexpr size_t kMaxDimensions = 64;
constexpr int kMaxBarsPerDirection = 50;
constexpr size_t kMaxPlainMacroBytes = 16u << 20;

// The plain macro text (UTF-8 in memory; the files hold Windows-1252). Parsing fails (nullopt,
// with the reason in `error`) on anything the format does not allow.
std::optional<FeApiModel> ParseMacroText(std::string_view utf8, std::string* error = nullptr);
std::string WriteMacroText(const FeApiModel& model);
// The designation and door flag from the [Makro] section at the start of a macro text; false when
// the text has none. `complete`: the text is the whole macro, not only its start.
bool ReadMacroHeader(std::string_view utf8, bool complete, std::string& designation, bool& door);
