#pragma once
// A single document from the system document browser, shown in a hub over
// the browser: closing it has its document screen save the text into its
// platform document, close it and dismiss the hub.

namespace shell {
class ApplicationViewController;
}

namespace browser {

// The document screen is the main pane's current item when that is a
// document, else the document pane's; nothing happens without one.
void closeSingleDocument(shell::ApplicationViewController& hub);

}  // namespace browser
