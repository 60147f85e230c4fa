// Revision numbers and archive dates: dotted decimal numbers compared field by field.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace scrib::cms {

// Leading zeros of every field dropped: "01.002" gives "1.2".
std::string NormalizeNumber(std::string_view number);

// Fields of a well-formed number (digits separated by single periods); 0 otherwise.
int FieldCount(std::string_view number);

// A revision has an even number of fields (1.2), a branch an odd one (1.2.1).
bool IsRevisionNumber(std::string_view number);
bool IsBranchNumber(std::string_view number);

// <0, 0, >0 as a is below, equal to or above b, field by field as integers; a
// number that is a prefix of the other comes first.
int CompareDotted(std::string_view a, std::string_view b);

// The first `count` fields ("1.2.3.4", 2 gives "1.2").
std::string_view LeadingFields(std::string_view number, int count);
// The number without its last field ("1.2.1.3" gives "1.2.1").
std::string_view WithoutLastField(std::string_view number);

// Archive dates: "%d.%d.%d.%d.%d.%d" of local time, four-digit year, no leading zeros.
struct ArchiveDate {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
std::string FormatArchiveDate(const ArchiveDate& date);
std::optional<ArchiveDate> ParseArchiveDate(std::string_view text);
ArchiveDate LocalArchiveDate(std::time_t time);
ArchiveDate CurrentArchiveDate();
// The date one second later, by the calendar alone (no time zone or summer time
// enters: the result is always later).
ArchiveDate NextSecond(const ArchiveDate& date);
// The moment a local archive date stands for.
std::time_t ArchiveDateTime(const ArchiveDate& date);

} // namespace scrib::cms
