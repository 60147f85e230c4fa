// The "Disposition" dialog: choose two open documents and lay their windows
// out over the top and bottom halves ("Horz.") or the left and right halves
// ("Vert.") of the MDI client.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QListWidget;

namespace scrib {

class DispositionDialog : public QDialog {
    Q_OBJECT
public:
    enum class Layout { Horizontal, Vertical };

    DispositionDialog(const std::vector<std::string>& documents, QWidget* parent = nullptr);

    Layout layout() const { return layout_; }
    // Indexes of the two documents chosen first.
    std::vector<int> chosen() const;

private:
    void choose(Layout layout);

    QListWidget* list_;
    Layout layout_ = Layout::Horizontal;
};

} // namespace scrib
