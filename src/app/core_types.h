#pragma once

// QML names for the core's QObject types, which cannot carry QML macros themselves.

#include "core/picker/file_browser.h"

#include <qqmlintegration.h>

class QmlFileBrowserModel : public FileBrowserModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(FileBrowserModel)

public:
    using FileBrowserModel::FileBrowserModel;
};
