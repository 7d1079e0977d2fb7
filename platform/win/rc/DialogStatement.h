// DIALOG and DIALOGEX statements: the dialog's options, then its controls in the standard
// statements (LTEXT, PUSHBUTTON, EDITTEXT... ) or CONTROL, made into a dialog template.
#pragma once

#include <cstdint>
#include <string>

namespace rc {

class ScriptParser;

// Reads a dialog after its name and keyword; extended: DIALOGEX, whose template has help ids and
// 32-bit control ids.
bool ParseDialog(ScriptParser& script, const std::string& name, uint16_t id, bool extended);

}  // namespace rc
