// A group of check boxes, each standing for one bit of the project's flags.
#pragma once

#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

class QCheckBox;
class QGroupBox;

namespace scrib {

class FlagOptions {
public:
    using Label = std::pair<std::int32_t, QString>;

    // The "Options" group box with a box per label, checked from `flags`.
    QGroupBox* makeGroup(const std::vector<Label>& labels, std::int32_t flags);
    // The box of `bit`, or null.
    QCheckBox* box(std::int32_t bit) const;
    // `flags` with every bit of the group set or cleared as its box says.
    std::int32_t applyTo(std::int32_t flags) const;

private:
    std::vector<std::pair<std::int32_t, QCheckBox*>> boxes_;
};

} // namespace scrib
