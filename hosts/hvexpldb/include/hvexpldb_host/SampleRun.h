// The hvexpldb-host tool's run on a sample catalogue: the catalogue opened in a host window, then
// steps that act as a person does (categories, folders, the filter, a drag out of the list, a drop
// into a folder, the file-open dialog), each kept as a picture and as lines of a listing.
#pragma once

#include <ostream>
#include <string>

#include "hvexpldb_host/HvExplDBHost.h"
#include "hvexpldb_host/SampleCatalogue.h"

namespace hvexpldb_host {

// Opens the catalogue of `sample` in `host` (loaded) and runs the steps. Each writes
// `output`/<n>-<step>.png and appends what the list shows and what the host recorded to
// `output`/listing.txt; a step whose export answers its cancel result is listed as "skipped". One
// line a step goes to `progress`; a failure is written to `errors` naming the step, and ends the
// run with false. The catalogue stays open.
bool RunSampleSteps(HvExplDBHost& host, const SampleCatalogue& sample, const std::string& output,
                    std::ostream& progress, std::ostream& errors);

}  // namespace hvexpldb_host
