#pragma once
// What the path controller needs of the windows. The sync links no ui, so the
// ui layer implements this (over the current scene and the application
// delegate's root view controller) and hands it to the path controller.

namespace syncing {

class PathControllerUI {
public:
    enum class Idiom { Phone, Pad };

    virtual ~PathControllerUI() = default;
    virtual Idiom idiom() const = 0;
    // Whether the window that decides the remembered document (the current scene's
    // from iOS 13, else the application delegate's) has its screen's bounds.
    virtual bool windowIsFullScreen() const = 0;
    // Whether that window's mode (the current scene's NewCloudFilePathURL, else
    // CurrentDocumentURL) is the local folder browser's, "LOCALDOC".
    virtual bool windowIsInLocalDocMode() const = 0;
    // Ends any text editing in the application delegate's root view controller.
    virtual void endTextEditing() = 0;
};

}  // namespace syncing
