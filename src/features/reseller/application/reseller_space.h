#pragma once

#include "features/reseller/application/reseller_link_handler.h"

#include <QObject>
#include <QUrl>

#include <memory>

class SettingsController;
class UrlOpener;

// What the reseller screens use: the partner's addresses, the pending link, the browser and
// sign-out.
class ResellerSpace : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUrl homeUri READ homeUri CONSTANT)
    Q_PROPERTY(QUrl aboutUri READ aboutUri CONSTANT)
    Q_PROPERTY(PendingResellerUrl *pending READ pending CONSTANT)

public:
    ResellerSpace(SettingsController *settings, std::shared_ptr<UrlOpener> opener, QObject *parent = nullptr);

    QUrl homeUri() const;
    QUrl aboutUri() const;
    PendingResellerUrl *pending() const { return _pending; }

    // Opens a page of the reseller site (without user-info) in the default browser; nothing else
    // is ever opened.
    // The result of the request is not reported.
    Q_INVOKABLE void openInBrowser(const QUrl &url);
    // Clears the stored reseller flag and returns to the clipboard mode.
    Q_INVOKABLE void signOut();

private:
    SettingsController *_settings;
    std::shared_ptr<UrlOpener> _opener;
    PendingResellerUrl *_pending;
};
