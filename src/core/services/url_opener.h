#pragma once

#include <QUrl>

// Hands an address to the system, which opens it in the user's default application (the web
// browser for https). Passed in, so tests can record the calls instead of starting a browser.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Whether the system accepted the request; callers may ignore it.
    virtual bool open(const QUrl &url) = 0;
};

class DesktopUrlOpener : public UrlOpener {
public:
    bool open(const QUrl &url) override;
};
