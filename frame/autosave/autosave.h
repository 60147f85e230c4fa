// Autosave: while the option is on, a timer writes a copy of each modified
// document into the autosave directory; saving a document or a normal end
// deletes the copies. At start-up the copies a crashed run left are offered
// back and restored as modified documents.
#pragma once

#include <QObject>
#include <QTimer>
#include <set>
#include <string>

namespace scrib {

class Document;
class Ide;

class Autosave : public QObject {
    Q_OBJECT
public:
    // Every three minutes; the environment variable SCRIB_AUTOSAVE_MS (tests) sets
    // another period.
    static constexpr int kPeriodMs = 180'000;

    explicit Autosave(Ide& ide);

    // Offers the copies of an earlier run, then starts the timer. An autosave
    // directory that cannot be written is reported and turns the option off.
    void start();
    // The timer stops and this run's copies are deleted.
    void stop();
    bool running() const { return timer_.isActive(); }
    // One round: a copy of each modified document not copied since its last change.
    void tick();
    // The document was written: its copy goes.
    void deleteCopy(Document& document);

private:
    bool directoryUsable();
    void restore();
    std::string copyPath(const Document& document) const;

    Ide& ide_;
    QTimer timer_;
    std::string directory_;
    std::set<std::string> written_;
};

} // namespace scrib
