#pragma once
// The local calendar date, the one thing the game asks of the wall clock: the daily features read it
// through this interface, so that a run (--today) or a test can pin the day.
#include <compare>
#include <optional>
#include <string_view>

namespace engine {

struct LocalDate {
  int year = 1970, month = 1, day = 1;
  auto operator<=>(const LocalDate&) const = default;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalDate Today() const = 0;
};

// The device's own calendar, in its time zone.
class SystemClock : public Clock {
 public:
  LocalDate Today() const override;
};

// The same day, however long the run lasts.
class FixedClock : public Clock {
 public:
  explicit FixedClock(LocalDate date) : date_(date) {}
  LocalDate Today() const override { return date_; }

 private:
  LocalDate date_;
};

// "YYYY-MM-DD" (four, two and two digits) naming a day that exists: 29 February only in a leap year,
// years 1 to 9999. Anything else is no date.
std::optional<LocalDate> ParseIsoDate(std::string_view text);

}  // namespace engine
