// A document of the framework: a file's content with its path, title and
// modified flag, shown by one or more views. Opening and saving read and write
// the whole file and hand its bytes to the document's serialisation; failures
// are reported with the framework's file messages and lose nothing.
#pragma once

#include "yarn/framework/command_target.h"

#include <string>
#include <vector>

namespace yarn::fw {

class DocTemplate;
class View;

class Document : public CommandTarget {
public:
    Document() = default;
    ~Document() override;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Empty for a document never saved.
    const std::string& pathName() const { return pathName_; }
    const std::string& title() const { return title_; }
    // The path, and the title from its file name.
    void setPathName(const std::string& path);
    void setTitle(const std::string& title);

    virtual bool isModified() const { return modified_; }
    virtual void setModifiedFlag(bool modified);

    // The framework's start of a new document.
    virtual bool onNewDocument();
    // Reads the file into the document; false, with the reason shown, when it cannot.
    virtual bool onOpenDocument(const std::string& path);
    // Writes the document to the file; false, with the reason shown, when it cannot.
    virtual bool onSaveDocument(const std::string& path);
    // When modified, asks whether to save: false when the user cancels or saving fails.
    virtual bool saveModified();
    // Save (to its path, or asking for one when it has none) or Save As.
    bool doSave(bool askForPath);
    // Closes the windows of the document, which ends it; nothing is asked.
    void closeDocument();

    const std::vector<View*>& views() const { return views_; }
    void addView(View& view);
    void removeView(View& view);
    DocTemplate* docTemplate() const { return template_; }
    void setDocTemplate(DocTemplate* docTemplate) { template_ = docTemplate; }

    // Close, Save, Save As.
    bool onCommand(int id) override;
    bool onUpdateCommand(int id, CommandState& state) override;

protected:
    // The document's content from the file's bytes; false when they cannot be taken.
    virtual bool serializeLoad(std::string bytes) = 0;
    // The bytes to write.
    virtual std::string serializeStore() = 0;
    // The title of every window of the document changed.
    void updateFrameTitles();

private:
    std::string pathName_;
    std::string title_;
    bool modified_ = false;
    std::vector<View*> views_;
    DocTemplate* template_ = nullptr;
};

// The framework's text for a failed file operation on `path`.
std::string FileErrorText(int errorNumber, const std::string& path, bool writing);

} // namespace yarn::fw
