// A page of a configuration sheet: it shows the values when it is made and
// stores them when the sheet is applied.
#pragma once

#include <QWidget>

namespace scrib {

class ConfigurationPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Stores the page's values; false, after the message, keeps the sheet open
    // on this page.
    virtual bool apply() = 0;
};

} // namespace scrib
