// A document template: how one kind of document is made, with the frame and
// view that show it, and the document string that names it ("title\nname\n
// new-list name\nfilter name\nextension\nfile type id\nfile type name"). New
// documents are titled with the name and a counter: Yarn1, Yarn2, ...
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace yarn::fw {

class ChildFrame;
class Document;
class MdiFrame;

class DocTemplate {
public:
    enum class DocString {
        WindowTitle,
        DocName,
        FileNewName,
        FilterName,
        FilterExt,
        FileTypeId,
        FileTypeName
    };

    using MakeDocument = std::function<std::unique_ptr<Document>()>;
    // Makes the child frame with its view for a document.
    using MakeFrame = std::function<ChildFrame*(Document&)>;

    DocTemplate(std::string docString, MakeDocument makeDocument, MakeFrame makeFrame);
    ~DocTemplate();

    std::string docString(DocString part) const;

    // A new document (empty path) or the document of a file, shown in a new
    // window of `frame`; null, with the reason shown, when the file cannot be read.
    Document* openDocumentFile(MdiFrame& frame, const std::string& path);
    const std::vector<std::unique_ptr<Document>>& documents() const { return documents_; }
    void removeDocument(Document& document);

private:
    std::string docString_;
    MakeDocument makeDocument_;
    MakeFrame makeFrame_;
    int untitled_ = 0;
    std::vector<std::unique_ptr<Document>> documents_;
};

} // namespace yarn::fw
