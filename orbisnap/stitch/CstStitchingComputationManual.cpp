/*
 * Defines the destructor out of line, defaulted, so deletion through a base works.
 */
#include "CstStitchingComputationManual.h"

CstStitchingComputationManual::~CstStitchingComputationManual() = default;
