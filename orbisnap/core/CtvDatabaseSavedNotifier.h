// Announces that the database was written to its project file; the document kernel publishes
// it (the database itself publishes nothing).
#pragma once

#include "DatabaseNotifierFamily.h"
#include "CtvNotifier.h"

class CtvDatabaseSavedNotifier : public CtvNotifier {
public:
    CtvDatabaseSavedNotifier() : CtvNotifier(kDatabaseNotifierFamily, 2) {}
};
