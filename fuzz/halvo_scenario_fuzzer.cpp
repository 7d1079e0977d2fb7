// The fake Halvo host's scenario: the building and the steps (parsed only: nothing is run).
#include <string>

#include "FuzzInput.h"
#include "halvo_host/Scenario.h"

// Parses the input as scenario text and, if it is accepted, walks the buildings down through
// storeys to walls and holes, then the steps, checking the limits that a parsed scenario keeps. A
// refused text is checked for its message alone.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    halvo_host::Scenario scenario;
    std::string error;
    const bool parsed = halvo_host::ParseScenarioText(text, scenario, error);
    fuzz::Require(parsed || error.rfind("line ", 0) == 0, "a refusal that names no line");
    if (!parsed)
        return 0;
    fuzz::Require(!scenario.buildings.empty(), "a scenario without its building");
    for (const auto& building : scenario.buildings)
        for (const auto& storey : building.storeys) {
            fuzz::Require(storey.height > 0, "a storey without height");
            for (const auto& group : storey.wallGroups)
                for (const auto& wall : group)
                    fuzz::Require(wall.top > wall.bottom, "a wall whose top is not above its bottom");
            for (const auto& hole : storey.holes)
                fuzz::Require(hole.size() >= 3, "a hole of fewer than three points");
        }
    for (const auto& step : scenario.steps)
        fuzz::Require(step.line > 0 && !step.command.empty(), "a step without its line");
    // The result is dropped; the call only has to get through whatever the parser accepted.
    halvo_host::DescribeScenario(scenario);
    return 0;
}
