// Why a database operation failed: a number callers can test and a text for the person.
#pragma once

#include <string>

#include "win/WinTypes.h"

namespace dao {

// The numbers the class library's callers know from Jet databases, for the failures this layer
// can tell apart; every other failure of an SQL text is kSqlError with the engine's message.
enum SqlErrorNumber : LONG {
    kSqlError = 3000,
    kInvalidArgument = 3001,
    kNoCurrentRecord = 3021,
    kFileNotFound = 3024,
    kReadOnly = 3027,
    kCorrupt = 3049,
    kCannotOpenFile = 3051,
    kFileInUse = 3045,
    kSelectInExecute = 3065,
    kInvalidOperation = 3219,
    kLocked = 3260,
    kItemNotFound = 3265,
    kTextAfterStatement = 3142,
    kNotADatabase = 3343,
    kNotOpen = 3420,
    kConversionError = 3421,
};

struct SqlError {
    LONG number = 0;
    std::string text;
};

}  // namespace dao
