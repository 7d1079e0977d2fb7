// Small helpers of every module of the editor: its messages, numbers and distances.
#pragma once

#include <string>

#include "win/WinTypes.h"

namespace tegulon {

// The engine's message: the tile database could not be opened or holds wrong data.
constexpr int32_t kMessageNoDatabase = 104;
// The engine's message: a value typed into a form is no number.
constexpr int32_t kMessageNotANumber = 101;
// The engine's message: the tile database could not be read.
constexpr int32_t kMessageDatabaseRead = 107;
// The widest joint the forms take, centimetres.
constexpr float kMaxJointWidth = 100;

// The caption of the editor's own messages.
constexpr const char* kMessageCaption = "Calepinages Halvos";

// The window the program's boxes stand over: while the editor is open, the active window when it
// is the editor or one of its dialogs, else the editor; while it is closed, the host's window
// (none before the host has given it, or after it has gone).
HWND MessageOwner();
// A message box with the text, the editor's caption, an OK button and no icon.
void ShowMessage(const std::string& text);
// A message box with an error's description, the program's caption, OK.
void ShowErrorMessage(const std::string& description);
// The engine's message `id` (nothing shown when it has no text) with `style`; its answer.
int32_t ResMsgBox(int32_t id, int32_t style);
// Why the engine refused what it was last given, in the person's words (GetLastRefusal); empty
// when it gave no words.
std::string EngineRefusal();
// Why the engine refused a plan, ending in a full stop: its own words when it gave them, else the
// kind of refusal its export left as the last error, in the person's words.
std::string PlanRefusalReason(DWORD refusal);

// The single nearest `value`; beyond the singles' range, the infinity of its sign.
float NearestSingle(double value);
// "" gives 0; otherwise the text as a number rounded to single precision, 0 when it does not read.
float ParseSingle(const std::string& text);
// The text as a number rounded to single precision; false for "" and a text that does not read.
bool TryParseSingle(const std::string& text, float& value);
// The single as the double its shortest decimal reads as (0.3f gives 0.3), for fields that show
// the engine's singles.
double SingleAsDecimal(float value);
// The distance of P from the segment AB (from A when the segment has no length).
double PointSegmentDistance(double px, double py, double ax, double ay, double bx, double by);
// The program's help at `context`.
void ShowHelp(int32_t context);
// Replaces the import directory by its directory part, unless the engine finds none.
void RememberImportDirectory();
// A Windows path whose file name has no extension with ".hfp", the plan files' own; any other as
// it is.
std::string WithPlanExtension(const std::string& windowsPath);
// 1 for a nonzero flag, else 0.
int32_t CheckValueOf(int16_t flag);

}  // namespace tegulon
