/*
 * Splits dotted numbers at each period into views of the caller's text, then counts, compares and
 * trims those fields as digit strings, never as integers, so fields of any length compare
 * correctly. Also converts archive dates between their dotted text, the ArchiveDate fields and
 * local time_t.
 */
#include "cms/dotted_number.h"

#include "base/messages.h"

#include <vector>

namespace scrib::cms {

namespace {

// Always yields at least one field: "" gives {""}, "1..2" gives {"1","","2"} and "1." gives
// {"1",""}. The views point into `number`, which must outlive them.
std::vector<std::string_view> fields(std::string_view number) {
    std::vector<std::string_view> result;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = number.find('.', start);
        result.push_back(number.substr(start, dot == std::string_view::npos ? dot : dot - start));
        if (dot == std::string_view::npos)
            return result;
        start = dot + 1;
    }
}

// Keeps one zero: "000" gives "0"; an empty field stays empty.
std::string_view withoutLeadingZeros(std::string_view field) {
    while (field.size() > 1 && field.front() == '0')
        field.remove_prefix(1);
    return field;
}

// With leading zeros gone, the longer digit string is the larger number, so "10" > "9" by length,
// while equal lengths compare lexically and "007" equals "7".
int compareFields(std::string_view a, std::string_view b) {
    a = withoutLeadingZeros(a);
    b = withoutLeadingZeros(b);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

} // namespace

// The field count is kept, empty fields included: "1..02" gives "1..2".
std::string NormalizeNumber(std::string_view number) {
    std::string result;
    result.reserve(number.size());
    bool first = true;
    for (std::string_view field : fields(number)) {
        if (!first)
            result += '.';
        first = false;
        result += withoutLeadingZeros(field);
    }
    return result;
}

int FieldCount(std::string_view number) {
    int count = 0;
    for (std::string_view field : fields(number)) {
        // Any empty or non-digit field makes the whole number malformed: ".1", "1." and "1.a" all
        // give 0.
        if (field.empty() || field.find_first_not_of("0123456789") != std::string_view::npos)
            return 0;
        ++count;
    }
    return count;
}

bool IsRevisionNumber(std::string_view number) {
    const int count = FieldCount(number);
    return count > 0 && count % 2 == 0;
}

bool IsBranchNumber(std::string_view number) {
    // A malformed number counts 0, which is even, so it is neither a branch nor a revision.
    return FieldCount(number) % 2 == 1;
}

int CompareDotted(std::string_view a, std::string_view b) {
    const std::vector<std::string_view> left = fields(a);
    const std::vector<std::string_view> right = fields(b);
    for (std::size_t i = 0; i < left.size() && i < right.size(); ++i)
        if (const int order = compareFields(left[i], right[i]))
            return order;
    if (left.size() == right.size())
        return 0;
    // All shared fields are equal here, so the shorter number comes first: "1.2" is below "1.2.1".
    return left.size() < right.size() ? -1 : 1;
}

// Cuts before the count-th period. A count of 0 or less, or one at least the number of fields,
// returns the whole number.
std::string_view LeadingFields(std::string_view number, int count) {
    int seen = 0;
    for (std::size_t i = 0; i < number.size(); ++i)
        if (number[i] == '.' && ++seen == count)
            return number.substr(0, i);
    return number;
}

std::string_view WithoutLastField(std::string_view number) {
    const std::size_t dot = number.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : number.substr(0, dot);
}

std::string FormatArchiveDate(const ArchiveDate& date) {
    return Format("%d.%d.%d.%d.%d.%d", date.year, date.month, date.day, date.hour, date.minute,
                  date.second);
}

std::optional<ArchiveDate> ParseArchiveDate(std::string_view text) {
    const std::vector<std::string_view> parts = fields(text);
    // FieldCount also rejects empty and non-digit fields, which the part count alone lets through.
    if (parts.size() != 6 || FieldCount(text) != 6)
        return std::nullopt;
    int values[6];
    for (int i = 0; i < 6; ++i) {
        std::string_view field = withoutLeadingZeros(parts[i]);
        // At most nine digits keeps the value below 2^31, so the accumulation below cannot
        // overflow an int. Month, day and time ranges are not checked.
        if (field.size() > 9)
            return std::nullopt;
        values[i] = 0;
        for (char c : field)
            values[i] = values[i] * 10 + (c - '0');
    }
    return ArchiveDate{values[0], values[1], values[2], values[3], values[4], values[5]};
}

ArchiveDate LocalArchiveDate(std::time_t time) {
    std::tm local{};
    ::localtime_r(&time, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

ArchiveDate CurrentArchiveDate() {
    return LocalArchiveDate(std::time(nullptr));
}

std::time_t ArchiveDateTime(const ArchiveDate& date) {
    std::tm local{};
    local.tm_year = date.year - 1900;
    local.tm_mon = date.month - 1;
    local.tm_mday = date.day;
    local.tm_hour = date.hour;
    local.tm_min = date.minute;
    local.tm_sec = date.second;
    // -1 lets mktime decide whether summer time applies to that local moment.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

} // namespace scrib::cms
