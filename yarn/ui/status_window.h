// The output window: a document titled "Output", a read-only text view in the
// output font, and its frame. It lives from start-up to exit: closing it only
// hides it, and Output Window shows it again.
#pragma once

#include "ledit/ledit_messages.h"
#include "yarn/framework/child_frame.h"
#include "yarn/framework/document.h"
#include "yarn/framework/view.h"
#include "yarn/ui/find_commands.h"

#include <QPlainTextEdit>

namespace yarn {

class CMainFrame;

class CStatusDoc : public fw::Document {
public:
    bool onNewDocument() override;
    bool isModified() const override { return false; }

protected:
    bool serializeLoad(std::string) override { return false; }
    std::string serializeStore() override { return {}; }
};

class CStatusView : public QPlainTextEdit, public fw::View {
    Q_OBJECT
public:
    CStatusView();

    QWidget* widget() override { return this; }
    void setOutputFont(const ledit::LogFont& font);

    bool onCommand(int id) override;
    bool onUpdateCommand(int id, fw::CommandState& state) override;
};

class CStatusFrame : public fw::ChildFrame, private SearchTarget {
    Q_OBJECT
public:
    CStatusFrame(CMainFrame& mainFrame, fw::Document& document, CStatusView& view);
    ~CStatusFrame() override;

protected:
    bool frameCommand(int id) override;
    bool frameUpdate(int id, fw::CommandState& state) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool findNext(const std::string& text, std::uint32_t flags) override;
    bool replaceSelection(const std::string&, const std::string&, std::uint32_t) override {
        return false;
    }
    void replaceAll(const std::string&, const std::string&, std::uint32_t) override {}

    CMainFrame& mainFrame_;
    CStatusView& view_;
};

} // namespace yarn
