#pragma once

#include "core/share/share_types.h"

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <memory>

// Checks and sorts what is to be shared, then hands it to the share sheet. One share at a time:
// a request that arrives while one is open answers `busy`. One service serves the application.
class ContentShareService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    // Whether a file exists at a path; runs on a worker thread. Throwing counts as missing.
    using ExistenceTest = std::function<bool(const QString &path)>;

    // Without `exists`, the file system is asked.
    explicit ContentShareService(std::shared_ptr<ShareGateway> gateway, ExistenceTest exists = {},
                                 QObject *parent = nullptr);

    bool busy() const { return _busy; }

    // The text is passed on unchanged; it counts only when it is not blank.
    QCoro::Task<ShareResult> shareContent(QStringList paths, QString text, QString title = {},
                                          std::optional<QRectF> origin = std::nullopt);

signals:
    void busyChanged();

private:
    void _setBusy(bool busy);
    QCoro::Task<ShareResult> _share(QStringList paths, QString text, QString title, std::optional<QRectF> origin);

    std::shared_ptr<ShareGateway> _gateway;
    ExistenceTest _exists;
    bool _busy = false;
};
