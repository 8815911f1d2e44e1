#pragma once
// Events for the analytics service. No service is reached from here yet: every event is
// written to the log and kept, so tests and headless reports can see what a screen reported.
#include <string>
#include <string_view>
#include <vector>

namespace vx::platform {

enum class ProgressionStatus { Start, Complete, Fail };

struct AnalyticsEvent {
    std::string kind;  // "design" or "progression"
    std::string name;
    std::string status;  // progression only: "start", "complete", "fail"
};

namespace Analytics {

void DesignEvent(std::string_view name);
void ProgressionEvent(ProgressionStatus status, std::string_view name);

const std::vector<AnalyticsEvent>& Sent();
void ClearSent();

}  // namespace Analytics
}  // namespace vx::platform
