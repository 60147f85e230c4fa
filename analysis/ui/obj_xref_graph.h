// The Obj Xref graph: the modules around a circle joined by a polygon; a click
// on a module draws its relations (blue: it exports to the other, red: it
// imports from it, green: both); a click on one of those lines tells what goes
// across it.
#pragma once

#include "analysis/objxref/obj_xref.h"

#include <QWidget>
#include <vector>

namespace scrib {

class ObjXrefGraph : public QWidget {
    Q_OBJECT
public:
    static constexpr QRgb kExports = 0xff0000ff;
    static constexpr QRgb kImports = 0xffff0000;
    static constexpr QRgb kBoth = 0xff008000;

    ObjXrefGraph(const std::vector<ObjModule>& modules, const std::string& directory,
                 QWidget* parent = nullptr);
    // The centre of module `index`'s box.
    QPoint position(int index) const;
    // The box around module `index`'s name.
    QRect box(int index) const;
    int chosen() const { return chosen_; }
    // The symbols that cross the line between the chosen module and `other`.
    std::string relationText(int other) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    int moduleAt(QPoint point) const;

    const std::vector<ObjModule>& modules_;
    int chosen_ = -1;
};

} // namespace scrib
