#pragma once
// Icons and kinds for the file dialog, told from a file's name alone.
// Qt's own provider reads a regular file's first bytes when its name says
// nothing, and such a read of a file under /proc can wait forever on the
// main thread while the user merely types a path.

class QAbstractFileIconProvider;

namespace platform {

// The provider the dialogs share; it lives as long as the program.
QAbstractFileIconProvider& fileIconsByName();

}  // namespace platform
