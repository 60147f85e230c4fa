// A view whose window is an LEdit control. It turns the framework's edit
// commands into the control's command codes (and asks the control whether they
// can run), reads and writes the document's bytes through the control, and
// answers the control's notifications and colour requests: a change sets the
// document's modified flag from the control's state.
#pragma once

#include "ledit/ledit.h"
#include "yarn/framework/view.h"

#include <string>

namespace yarn {

class CLEditView : public ledit::LEdit, public fw::View, public ledit::LEditHost {
    Q_OBJECT
public:
    explicit CLEditView(QWidget* parent = nullptr);

    QWidget* widget() override { return this; }

    // The document's bytes in and out ("raw" serialisation: no header).
    void serializeRawLoad(std::string bytes);
    std::string serializeRawStore() const;
    // A new document starts empty and unmodified.
    void clearForNewDocument();

    bool onCommand(int id) override;
    bool onUpdateCommand(int id, fw::CommandState& state) override;

    void controlNotification(int controlId, ledit::Notification code) override;
    ledit::EditColours editColours(bool printing) override;
    ledit::EditColours selectionColours() override;
    std::optional<ledit::ColorRef> tokenColour(const ledit::WordRecord& token) override;
    void wordClicked(const ledit::WordRecord& word) override;
    std::string documentTitle() override;

protected:
    // Notification 0x300: the text or the caret moved.
    virtual void onChange();

    ledit::ColorRef windowBackground_;
    ledit::ColorRef windowText_;
    ledit::ColorRef selectionBackground_;
    ledit::ColorRef selectionText_;
    ledit::ColorRef printingBackground_ = 0xFFFFFF;

private:
    void printPreview();
};

} // namespace yarn
