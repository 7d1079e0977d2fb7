// The statements of a resource script: LANGUAGE, STRINGTABLE, DIALOG and DIALOGEX, MENU,
// ACCELERATORS, ICON, CURSOR, BITMAP, RCDATA and named types (files, or inline data for RCDATA and
// named types), VERSIONINFO; the editor's own blocks (TEXTINCLUDE, DESIGNINFO...) are passed over.
#pragma once

namespace rc {

class ScriptParser;

// Reads every statement up to the end of the tokens, adding their resources to the parser; the
// texts of the string tables come last, as blocks of sixteen. False at the first fault.
bool ParseStatements(ScriptParser& script);

}  // namespace rc
