#pragma once

#include "core/share/content_share_service.h"

#include <QHash>
#include <QJSValue>
#include <QObject>
#include <QVariant>

#include <qqmlintegration.h>

// QML's access to the application's one ContentShareService. Where the system has no share sheet
// (Linux), the sheet is our own dialog: `sheetRequested` asks QML to show it and answerSheet()
// brings its answer back to the waiting share.
class ShareCenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    // With the platform's share sheet and the file system.
    explicit ShareCenter(QObject *parent = nullptr);
    // `gateway` null: our own sheet.
    ShareCenter(std::shared_ptr<ShareGateway> gateway, ContentShareService::ExistenceTest exists,
                QObject *parent = nullptr);

    bool busy() const { return _service->busy(); }
    ContentShareService *service() const { return _service; }

    // `origin`: a rect in screen coordinates, or anything else for none. `done` is called with
    // {outcome (the ShareOutcome's name), skipped, images, videos}.
    Q_INVOKABLE void shareContent(const QStringList &paths, const QString &text, const QString &title,
                                  const QVariant &origin, const QJSValue &done);

    // The answer of our own sheet to `request`: "success", "dismissed", or anything else when
    // it could not be shown (the share fails).
    Q_INVOKABLE void answerSheet(int request, const QString &status);

    // The sheet's actions. `done` gets whether the clipboard took the text and files.
    Q_INVOKABLE void copyToClipboard(const QString &text, const QStringList &paths, const QJSValue &done);
    // Each distinct folder holding one of `paths`, then each file, with the system's default
    // application; false when the system refused one.
    Q_INVOKABLE static bool openContainingFolders(const QStringList &paths);
    Q_INVOKABLE static bool openWithDefaultApplication(const QStringList &paths);

signals:
    void busyChanged();
    // `files`: {path, name, mimeType} each.
    void sheetRequested(int request, const QVariantList &files, const QString &text, const QString &title);
    void sheetAnswered(int request);

private:
    friend class SheetGateway;
    QCoro::Task<ShareGatewayStatus> _askSheet(QList<ShareFile> files, QString text, QString title);

    ContentShareService *_service;
    int _lastRequest = 0;
    QHash<int, QString> _answers;
};
