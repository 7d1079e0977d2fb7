// Announces that the database was emptied; the document kernel publishes it (the
// database itself publishes nothing).
#pragma once

#include "DatabaseNotifierFamily.h"
#include "CtvNotifier.h"

class CtvDatabaseEmptiedNotifier : public CtvNotifier {
public:
    CtvDatabaseEmptiedNotifier() : CtvNotifier(kDatabaseNotifierFamily, 1) {}
};
