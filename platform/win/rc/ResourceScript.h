// A resource script (.rc) compiled into the records of a module's resource table.
//
// The subset understood: #include, #define, #undef, #if/#ifdef/#ifndef/#elif/#else/#endif;
// STRINGTABLE; DIALOG and DIALOGEX with the standard control statements (LTEXT, RTEXT, CTEXT,
// PUSHBUTTON, DEFPUSHBUTTON, CHECKBOX, AUTOCHECKBOX, STATE3, AUTO3STATE, RADIOBUTTON,
// AUTORADIOBUTTON, GROUPBOX, EDITTEXT, COMBOBOX, LISTBOX, SCROLLBAR, ICON, CONTROL); MENU;
// ACCELERATORS; BITMAP, ICON, CURSOR, RCDATA and named types as file references (RCDATA also
// inline); VERSIONINFO. Records have the Windows formats; texts are UTF-8 in the script and
// UTF-16 in the records.
//
// The stages, each in a file of its own: ScriptPreprocessor, TokenizeScript, ParseStatements
// (ParseDialog for the dialogs) over a ScriptParser, and ResourceTableSource, which writes the
// table as C++.
#pragma once

#include <string>
#include <vector>

#include "ResourceRecords.h"

namespace rc {

class ResourceScript {
public:
    // Compiles the script at `path`; false with Error() set on the first fault.
    bool Compile(const std::string& path, const std::vector<std::string>& includeDirs);
    // Compiles script text; file references are relative to `folder`.
    bool CompileText(const std::string& text, const std::string& folder, const std::vector<std::string>& includeDirs);

    const std::vector<Resource>& Resources() const { return m_resources; }
    const std::string& Error() const { return m_error; }
    // Every file the script read (itself, included headers, referenced files).
    const std::vector<std::string>& Dependencies() const { return m_dependencies; }
    // The C++ source of the module's resource table.
    std::string GenerateSource() const;

private:
    bool Run(const std::string& text, const std::string& file, const std::string& folder,
             const std::vector<std::string>& includeDirs);
    bool Fail(const std::string& message);

    std::vector<Resource> m_resources;
    std::string m_error;
    std::vector<std::string> m_dependencies;
};

}  // namespace rc
