// A run-time error of the editor: a number and a description, raised by the engine binding, the
// host wrappers and the catalogue's data access, and trapped per procedure.
#pragma once

#include <stdexcept>
#include <string>

#include "win/WinTypes.h"

namespace tegulon {

// The numbers the editor raises itself.
constexpr LONG kErrorFileNotFound = 53;          // the engine library is missing
constexpr LONG kErrorEntryPointMissing = 453;    // an engine export is missing
constexpr LONG kErrorAutomation = 440;           // a host call failed
constexpr LONG kErrorObjectRequired = 424;       // a host object was Nothing where one is needed
constexpr LONG kErrorTypeMismatch = 13;          // a value that is no number where one is needed
constexpr LONG kErrorDivisionByZero = 11;

class TegulonError : public std::runtime_error {
public:
    TegulonError(LONG number, const std::string& description) : std::runtime_error(description), m_number(number) {}

    LONG Number() const { return m_number; }
    std::string Description() const { return what(); }

private:
    LONG m_number;
};

// What an event, a command or an engine callback that traps nothing ends with: an error box with
// the description; the program goes on, so that the person keeps the building and the plan.
void ReportError(const TegulonError& error);
// The same where the program cannot go on (its start failed): the box, then the program's end.
void ReportUntrappedError(const TegulonError& error);

// Ends the program at once: no unload handler runs; the message loop is asked to quit.
void EndProgram();
// True once EndProgram ran (the loop may still be draining its queue).
bool ProgramEnded();
// Starts a new program life (tests that run the editor more than once in a process).
void ResetProgramEnded();

}  // namespace tegulon
