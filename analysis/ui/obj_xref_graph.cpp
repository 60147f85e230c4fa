/*
 * Draws the modules of an ObjModule list on a circle whose radius is a quarter of the window
 * height, joined in index order by a polygon. A click on a module's box makes it chosen_ and
 * repaints, which draws a line from it to each module its relations entry marks, coloured by
 * relationColor. A later click on one of those lines shows the symbols crossing it in both
 * directions. modules_ is a reference, so the vector passed in must outlive the window.
 */
#include "analysis/ui/obj_xref_graph.h"

#include "analysis/analysis_messages.h"
#include "platform/qt/codepage.h"
#include "platform/ui_services.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

namespace scrib {

namespace {

QString text(MessageId id) {
    return platform::fromAnsi(MessageText(id));
}

QString lowerName(const ObjModule& module) {
    return platform::fromAnsi(module.name).toLower();
}

// The value 0x03 gives the both colour; otherwise bit 0x01 gives the export colour and any other
// nonzero value the import colour.
QRgb relationColor(std::uint8_t relation) {
    if (relation == 0x03)
        return ObjXrefGraph::kBoth;
    return relation & 0x01 ? ObjXrefGraph::kExports : ObjXrefGraph::kImports;
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names)
        out += (out.empty() ? "" : " ") + name;
    return out;
}

// The symbols `from` defines and `to` uses.
std::vector<std::string> crossing(const ObjModule& from, const ObjModule& to) {
    std::vector<std::string> names;
    // Each public of from is looked up by name among the externs of to, so the result keeps the
    // order of from's publics.
    for (const ObjSymbol& symbol : from.publics)
        if (std::ranges::find(to.externs, symbol.name, &ObjSymbol::name) != to.externs.end())
            names.push_back(symbol.name);
    return names;
}

} // namespace

ObjXrefGraph::ObjXrefGraph(const std::vector<ObjModule>& modules, const std::string& directory,
                           QWidget* parent)
    : QWidget(parent, Qt::Window), modules_(modules) {
    setObjectName(QStringLiteral("ObjXrefGraph"));
    // Deleted on close; mouse tracking makes move events arrive with no button held, which the
    // cursor change needs.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(platform::fromAnsi(MessageFormat(Msg::ObjGraphTitle, directory)));
    setMouseTracking(true);
    resize(640, 480);
}

QPoint ObjXrefGraph::position(int index) const {
    const double radius = height() / 4.0;
    // Spreads the indexes evenly from angle 0 on the right, turning clockwise on screen since y
    // grows downward; the max with 1 avoids dividing by zero. With four modules in 640x480 the
    // radius is 120 and index 1 sits at (320, 360).
    const double angle = 2 * std::numbers::pi * index / std::max<std::size_t>(1, modules_.size());
    return {static_cast<int>(width() / 2 + radius * std::cos(angle)),
            static_cast<int>(height() / 2 + radius * std::sin(angle))};
}

QRect ObjXrefGraph::box(int index) const {
    const QFontMetrics metrics(font());
    QRect rect = metrics.boundingRect(lowerName(modules_[static_cast<std::size_t>(index)]));
    rect.moveCenter(position(index));
    // Four pixels of padding on each side of the lower-cased name's text rectangle, centred on the
    // module's position.
    return rect.adjusted(-4, -4, 4, 4);
}

int ObjXrefGraph::moduleAt(QPoint point) const {
    // The first box containing the point wins, so where boxes overlap the lower index is picked.
    for (int i = 0; i < static_cast<int>(modules_.size()); ++i)
        if (box(i).contains(point))
            return i;
    return -1;
}

std::string ObjXrefGraph::relationText(int other) const {
    const ObjModule& a = modules_[static_cast<std::size_t>(chosen_)];
    const ObjModule& b = modules_[static_cast<std::size_t>(other)];
    // Both directions: the symbols a defines and b uses, then the symbols b defines and a uses.
    return MessageFormat(Msg::ObjRelationsText, a.name, b.name, joined(crossing(a, b)), a.name,
                         b.name, joined(crossing(b, a)));
}

void ObjXrefGraph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const int count = static_cast<int>(modules_.size());
    painter.setPen(Qt::black);
    QPolygon polygon;
    for (int i = 0; i < count; ++i)
        polygon << position(i);
    painter.drawPolygon(polygon);
    // Relation lines are drawn before the boxes, so the boxes cover their ends.
    if (chosen_ >= 0)
        for (int j = 0; j < count; ++j)
            if (const std::uint8_t relation = modules_[static_cast<std::size_t>(chosen_)]
                                                  .relations[static_cast<std::size_t>(j)]) {
                painter.setPen(QPen(QColor::fromRgb(relationColor(relation)), 1));
                painter.drawLine(position(chosen_), position(j));
            }
    for (int i = 0; i < count; ++i) {
        painter.setPen(Qt::black);
        painter.setBrush(Qt::white);
        painter.drawRect(box(i));
        painter.drawText(box(i), Qt::AlignCenter, lowerName(modules_[static_cast<std::size_t>(i)]));
    }
    const QFontMetrics metrics(font());
    // The legend starts at the top left with its first baseline one ascent below y = 5, and each
    // entry is one font height lower.
    int y = 5 + metrics.ascent();
    const struct {
        MessageId label;
        QColor color;
    } legend[] = {{Msg::ObjLegendExports, QColor::fromRgb(kExports)},
                  {Msg::ObjLegendBoth, QColor::fromRgb(kBoth)},
                  {Msg::ObjLegendImports, QColor::fromRgb(kImports)},
                  {Msg::ObjLegendObject, Qt::black},
                  {Msg::ObjLegendLine, Qt::black}};
    for (const auto& entry : legend) {
        painter.setPen(entry.color);
        painter.drawText(5, y, text(entry.label));
        y += metrics.height();
    }
}

void ObjXrefGraph::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // A click on a module takes precedence over any line; a click on empty space keeps the current
    // choice.
    if (const int module = moduleAt(at); module >= 0) {
        chosen_ = module;
        update();
        return;
    }
    if (chosen_ < 0)
        return;
    // A point on a relation line: the two distances to its ends add up to its length.
    const auto distance = [](QPointF a, QPointF b) {
        return std::hypot(a.x() - b.x(), a.y() - b.y());
    };
    for (int j = 0; j < static_cast<int>(modules_.size()); ++j) {
        if (!modules_[static_cast<std::size_t>(chosen_)].relations[static_cast<std::size_t>(j)])
            continue;
        const QPointF a = position(chosen_), b = position(j);
        // Sum of the two distances against the line's length, with half a pixel of slack: for a
        // line from (0,0) to (100,0), a click at (50,3) sums to about 100.18 and hits, one at
        // (50,10) to about 101.98 and misses. The first line hit shows its message.
        if (distance(at, a) + distance(at, b) - distance(a, b) < 0.5) {
            platform::ui().showMessage(MessageText(Msg::ObjRelationsTitle), relationText(j));
            return;
        }
    }
}

void ObjXrefGraph::mouseMoveEvent(QMouseEvent* event) {
    setCursor(moduleAt(event->position().toPoint()) >= 0 ? Qt::PointingHandCursor
                                                         : Qt::ArrowCursor);
}

} // namespace scrib
