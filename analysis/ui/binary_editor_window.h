// The "Scrib Binary editor" window: a mapped file 16 bytes a row (offset, data
// in one of nine representations, characters), moved by the keys and the
// scroll bar, with go to, search (and search next, F5) and the replacement of
// bytes at the current offset, the old file kept as a backup when asked.
#pragma once

#include "analysis/binary/binary_file.h"

#include <QAbstractScrollArea>
#include <QMainWindow>
#include <cstdint>
#include <string>

class QFontMetrics;
class QLabel;
class QPainter;

namespace scrib {

class BinaryView : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kBytesPerRow = 16;

    BinaryView(BinaryFile& file, QWidget* parent);
    std::uint64_t offset() const { return offset_; }
    // Moves the first shown byte, kept within the file (the last page at most).
    void setOffset(std::uint64_t offset);
    void setRepresentation(ByteRepresentation representation);
    void setHexOffsets(bool hex);
    int visibleRows() const;
    // The text of visible row `row`: offset, data, characters.
    QString rowText(int row) const;
    void fileChanged();

signals:
    void moved();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    static constexpr int kOffsetColumns = 8;

    void updateScrollBar();
    int elementSize() const;
    void markPosition(QPainter& painter, const QFontMetrics& metrics) const;

    BinaryFile& file_;
    std::uint64_t offset_ = 0;
    ByteRepresentation representation_ = ByteRepresentation::HexBytes;
    bool hexOffsets_ = true;
    bool scrolling_ = false;
};

class BinaryEditorWindow : public QMainWindow {
    Q_OBJECT
public:
    // Opens `path`; isOpen() tells whether it could be (the caller reports it).
    explicit BinaryEditorWindow(const std::string& path, QWidget* parent = nullptr);
    bool isOpen() const { return open_; }
    BinaryView* view() const { return view_; }
    QString statusText() const;

    void gotoOffset();
    void search();
    void searchNext();
    void change();

private:
    void showStatus();
    bool searchFrom(std::uint64_t from);

    BinaryFile file_;
    bool open_ = false;
    BinaryView* view_ = nullptr;
    QLabel* status_ = nullptr;
    std::string pattern_;
};

} // namespace scrib
