/*
 * Converts between calendar fields, a count of seconds and fixed-width text. Arithmetic goes
 * through the count: PlusSeconds() turns the fields into seconds, adds, and splits the sum into
 * fields again, which carries over minutes, days and years. ParseDateTime() checks shape, digits
 * and ranges in that order and gives a value only when all three hold.
 */
#include "game/core/DateTimeText.h"

#include <chrono>
#include <ctime>

#include <fmt/format.h>

namespace vx::game {
namespace {

using namespace std::chrono;

constexpr long long kSecondsPerDay = 86400;

// Reads `count` digits at `pos`; false when any is not a digit.
bool ReadDigits(std::string_view text, size_t pos, size_t count, int& out) {
    // Does no bounds check: the caller must make sure that `pos + count` lies inside the text.
    // `out` is written only on success.
    int value = 0;
    for (size_t i = pos; i < pos + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    out = value;
    return true;
}

}  // namespace

LocalDateTime LocalDateTime::Now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // `tm_year` counts from 1900 and `tm_mon` from 0, hence the two offsets.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

long long LocalDateTime::SecondsSinceEpoch() const {
    // sys_days serves as a plain day count here. 1970-01-02 01:00:00 gives 1 * 86400 + 3600 =
    // 90000.
    const sys_days days{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                        std::chrono::day{static_cast<unsigned>(day)}};
    return days.time_since_epoch().count() * kSecondsPerDay + hour * 3600LL + minute * 60LL + second;
}

LocalDateTime LocalDateTime::FromSecondsSinceEpoch(long long seconds) {
    long long days = seconds / kSecondsPerDay;
    long long rest = seconds % kSecondsPerDay;
    // Division rounds toward zero, so times before 1970 need a step back. For -1 the day is 0 and
    // the rest -1; this makes them -1 and 86399, which is 1969-12-31 23:59:59.
    if (rest < 0) {
        rest += kSecondsPerDay;
        --days;
    }
    const year_month_day ymd{sys_days{std::chrono::days{days}}};
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day())), static_cast<int>(rest / 3600),
            static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60)};
}

LocalDateTime LocalDateTime::PlusSeconds(long long seconds) const {
    return FromSecondsSinceEpoch(SecondsSinceEpoch() + seconds);
}

std::string FormatDateTime(const LocalDateTime& t) {
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

std::optional<LocalDateTime> ParseDateTime(std::string_view text) {
    // YYYY-MM-DD HH:MM:SS, nothing before or after.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':')
        return std::nullopt;
    LocalDateTime t;
    if (!ReadDigits(text, 0, 4, t.year) || !ReadDigits(text, 5, 2, t.month) || !ReadDigits(text, 8, 2, t.day) ||
        !ReadDigits(text, 11, 2, t.hour) || !ReadDigits(text, 14, 2, t.minute) || !ReadDigits(text, 17, 2, t.second))
        return std::nullopt;
    // The calendar check refuses days such as 2026-02-30. The clock fields need upper limits only,
    // because ReadDigits() takes no minus sign.
    const year_month_day ymd{std::chrono::year{t.year}, std::chrono::month{static_cast<unsigned>(t.month)},
                             std::chrono::day{static_cast<unsigned>(t.day)}};
    if (!ymd.ok() || t.hour > 23 || t.minute > 59 || t.second > 59) return std::nullopt;
    return t;
}

}  // namespace vx::game
