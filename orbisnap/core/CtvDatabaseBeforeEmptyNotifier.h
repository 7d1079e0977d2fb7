// Announces that the database is about to be emptied; the document kernel publishes it (the
// database itself publishes nothing).
#pragma once

#include "DatabaseNotifierFamily.h"
#include "CtvNotifier.h"

class CtvDatabaseBeforeEmptyNotifier : public CtvNotifier {
public:
    CtvDatabaseBeforeEmptyNotifier() : CtvNotifier(kDatabaseNotifierFamily, 5) {}
};
