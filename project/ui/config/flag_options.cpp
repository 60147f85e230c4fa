/*
 * Pairs each option check box with its flag bit in one boxes_ list, kept in label order. makeGroup
 * fills the list, and box and applyTo both read it.
 */
#include "project/ui/config/flag_options.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

namespace scrib {

QGroupBox* FlagOptions::makeGroup(const std::vector<Label>& labels, std::int32_t flags) {
    auto* group = new QGroupBox(QGroupBox::tr("Options"));
    auto* layout = new QVBoxLayout(group);
    for (const auto& [bit, label] : labels) {
        auto* check = new QCheckBox(label);
        check->setChecked(flags & bit);
        layout->addWidget(check);
        boxes_.emplace_back(bit, check);
    }
    return group;
}

QCheckBox* FlagOptions::box(std::int32_t bit) const {
    for (const auto& [known, check] : boxes_)
        if (known == bit)
            return check;
    return nullptr;
}

std::int32_t FlagOptions::applyTo(std::int32_t flags) const {
    for (const auto& [bit, check] : boxes_)
        flags = check->isChecked() ? flags | bit : flags & ~bit;
    return flags;
}

} // namespace scrib
