/*
 * Checks a date-time token from left to right and names its kind by where the token ends. One
 * reader object serves one token: its position moves forward as the parts match, and a number out
 * of range leaves a reason for the error message. No date or time value is kept, only the kind.
 * The two free predicates at the end look at the shape of the text alone and check no ranges.
 */
#include "toml/datetime_literals.hpp"

#include <fmt/format.h>

namespace quelm::toml {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

class DateTimeReader {
 public:
  explicit DateTimeReader(std::string_view token) : t_(token) {}

  Result<ValueKind> read() {
    // A date needs four digits first, so two digits and a colon settle that this is a time. A time
    // alone takes no offset: "07:32:00Z" stops at byte 8 of 9 and is refused.
    if (t_.size() >= 3 && is_digit(t_[0]) && is_digit(t_[1]) && t_[2] == ':') {
      if (!time()) return fail();
      if (p_ != t_.size()) return fail();
      return ValueKind::LocalTime;
    }
    if (!date()) return fail();
    if (p_ == t_.size()) return ValueKind::LocalDate;
    char separator = t_[p_];
    if (separator != 'T' && separator != 't' && separator != ' ') return fail();
    ++p_;
    if (!time()) return fail();
    if (p_ == t_.size()) return ValueKind::LocalDateTime;
    if (!offset()) return fail();
    if (p_ != t_.size()) return fail();
    return ValueKind::OffsetDateTime;
  }

 private:
  // Only `in_range` sets a reason; a token of the wrong shape is reported without one. At most 40
  // bytes of the token are shown.
  std::unexpected<std::string> fail() const {
    std::string_view shown = t_.substr(0, 40);
    std::string text = fmt::format("invalid date-time `{}{}`", shown, t_.size() > 40 ? "..." : "");
    if (!reason_.empty()) text += fmt::format(": {}", reason_);
    return std::unexpected(text);
  }

  // Reads exactly `digits` digits; on failure neither the position nor `out` changes. Callers ask
  // for two or four digits, so the value cannot overflow an int.
  bool number(size_t digits, int& out) {
    if (p_ + digits > t_.size()) return false;
    int value = 0;
    for (size_t i = 0; i < digits; ++i) {
      if (!is_digit(t_[p_ + i])) return false;
      value = value * 10 + (t_[p_ + i] - '0');
    }
    p_ += digits;
    out = value;
    return true;
  }
  bool expect(char c) {
    if (p_ >= t_.size() || t_[p_] != c) return false;
    ++p_;
    return true;
  }
  bool in_range(int value, int low, int high, const char* what) {
    if (value >= low && value <= high) return true;
    reason_ = fmt::format("{} {} is out of range", what, value);
    return false;
  }

  static int days_in_month(int year, int month) {
    static constexpr int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2000 is a leap year by the 400 rule and 1900 is not. `month` must already be 1 to 12, since
    // it indexes the table.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : DAYS[month - 1];
  }

  bool date() {
    int year, month, day;
    if (!number(4, year) || !expect('-') || !number(2, month) || !expect('-') || !number(2, day)) return false;
    // The month must be checked before the day, because the day's upper limit is looked up by
    // month.
    if (!in_range(month, 1, 12, "month")) return false;
    return in_range(day, 1, days_in_month(year, month), "day");
  }

  bool time() {
    int hour, minute, second;
    if (!number(2, hour) || !expect(':') || !number(2, minute) || !expect(':') || !number(2, second)) return false;
    if (!in_range(hour, 0, 23, "hour") || !in_range(minute, 0, 59, "minute")) return false;
    // 60 is a leap second.
    if (!in_range(second, 0, 60, "second")) return false;
    // A fraction may have any number of digits, which are skipped, but a bare "." as in
    // "07:32:00." is refused.
    if (p_ < t_.size() && t_[p_] == '.') {
      ++p_;
      size_t digits = 0;
      while (p_ < t_.size() && is_digit(t_[p_])) ++p_, ++digits;
      if (digits == 0) return false;
    }
    return true;
  }

  bool offset() {
    // Reads `t_[p_]` without a bounds check: `read` has already returned when the token ends after
    // the time.
    if (t_[p_] == 'Z' || t_[p_] == 'z') {
      ++p_;
      return true;
    }
    if (t_[p_] != '+' && t_[p_] != '-') return false;
    ++p_;
    int hour, minute;
    if (!number(2, hour) || !expect(':') || !number(2, minute)) return false;
    return in_range(hour, 0, 23, "offset hour") && in_range(minute, 0, 59, "offset minute");
  }

  std::string_view t_;
  size_t p_ = 0;
  std::string reason_;
};

}  // namespace

Result<ValueKind> read_datetime_literal(std::string_view token) { return DateTimeReader(token).read(); }

bool starts_like_datetime(std::string_view t) {
  if (t.size() >= 3 && is_digit(t[0]) && is_digit(t[1]) && t[2] == ':') return true;
  return t.size() >= 5 && is_digit(t[0]) && is_digit(t[1]) && is_digit(t[2]) && is_digit(t[3]) && t[4] == '-';
}

bool is_date_only(std::string_view t) {
  // "2024-99-99" passes here too; only `read_datetime_literal` checks month and day.
  return t.size() == 10 && starts_like_datetime(t) && is_digit(t[5]) && is_digit(t[6]) && t[7] == '-' &&
         is_digit(t[8]) && is_digit(t[9]);
}

}  // namespace quelm::toml
