// Targets in plain view that no shot can reach, as the checker tells them.
#include "check/checks.h"
#include "check/level_rules.h"

void CheckTargetsInReach(const std::string& name, BITMAP* map, int tile_width, int tile_height,
                         Report& report) {
    std::vector<Finding> findings;
    TargetsInReachFindings(map, tile_width, tile_height, TargetFigures::Load(), findings);
    for (const Finding& f : findings) {
        report.Warning(name, 0, f.text);
    }
}
