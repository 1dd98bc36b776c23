#pragma once

#include "core/services/url_opener.h"

#include <QList>
#include <QUrl>

// Keeps the addresses it was asked to open instead of starting a browser.
class RecordingUrlOpener : public UrlOpener {
public:
    bool open(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
    QList<QUrl> opened;
};
