#pragma once
// Due times are kept as text in one fixed form, local date and time: "2026-12-23 07:11:40".
// The form does not depend on the device's locale, so a stored time stays readable when the
// locale changes; text that is not in this form reads as absent.
#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace vx::game {

struct LocalDateTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;

    // The device's local date and time now.
    static LocalDateTime Now();
    // Seconds on the local calendar since 1970-01-01 00:00:00 (no time zone involved).
    long long SecondsSinceEpoch() const;
    static LocalDateTime FromSecondsSinceEpoch(long long seconds);
    LocalDateTime PlusSeconds(long long seconds) const;
    LocalDateTime PlusHours(int hours) const { return PlusSeconds(hours * 3600LL); }

    auto operator<=>(const LocalDateTime&) const = default;
};

std::string FormatDateTime(const LocalDateTime& t);
std::optional<LocalDateTime> ParseDateTime(std::string_view text);

}  // namespace vx::game
