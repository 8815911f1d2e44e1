/*
 * Appends each event to one in-process list and logs it, so design and progression events share a
 * single order.
 */
#include "platform/Analytics.h"

#include "engine/Log.h"

namespace vx::platform::Analytics {
namespace {
std::vector<AnalyticsEvent>& Events() {
    // Built on first use, so it exists however early an event is reported. Sent() returns a
    // reference to this same vector, so a caller who needs a lasting snapshot must copy it before
    // more events or ClearSent.
    static std::vector<AnalyticsEvent> sent;
    return sent;
}

const char* StatusName(ProgressionStatus s) {
    switch (s) {
        case ProgressionStatus::Start: return "start";
        case ProgressionStatus::Complete: return "complete";
        case ProgressionStatus::Fail: return "fail";
    }
    return "?";
}
}  // namespace

void DesignEvent(std::string_view name) {
    Events().push_back({"design", std::string(name), ""});
    Log::Info("analytics design event '{}'", name);
}

void ProgressionEvent(ProgressionStatus status, std::string_view name) {
    Events().push_back({"progression", std::string(name), StatusName(status)});
    Log::Info("analytics progression event {} '{}'", StatusName(status), name);
}

const std::vector<AnalyticsEvent>& Sent() { return Events(); }
void ClearSent() { Events().clear(); }

}  // namespace vx::platform::Analytics
