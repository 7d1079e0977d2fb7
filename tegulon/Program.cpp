/*
 * Builds the shared state on first use; resetting assigns defaults in place.
 */
#include "tegulon/Program.h"

namespace tegulon {

ProgramState& Program()
{
    static ProgramState state;
    return state;
}

void ResetProgram() { Program() = ProgramState(); }

}  // namespace tegulon
