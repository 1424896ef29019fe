#pragma once
// The commands on an open document as a whole: the statistics alert,
// archiving the done items and re-using an archived list.

namespace document {

class OpenDocument;

class DocumentWideCommands {
public:
    explicit DocumentWideCommands(OpenDocument& document) : document_(document) {}

    void showWordCount();
    // Moves the done items into the archive project, as one undo step.
    void archive();
    // Puts archived items back into their projects and removes the archive.
    void reUseFile();

private:
    OpenDocument& document_;
};

}  // namespace document
