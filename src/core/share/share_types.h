#pragma once

#include <QCoroTask>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

enum class ShareOutcome { success, dismissed, noContent, noValidFiles, mixedMediaNeedsChoice, busy, failure };

// The outcome's name as written in code ("noValidFiles"), for QML and the assistant's results.
QString shareOutcomeName(ShareOutcome outcome);

struct ShareResult {
    ShareOutcome outcome = ShareOutcome::failure;
    // Paths left out: blank, missing, or neither image nor video.
    int skipped = 0;
    // Filled only for mixedMediaNeedsChoice.
    QStringList images{};
    QStringList videos{};
};

// What the system's share sheet answered; it cannot always tell a choice from a dismissal.
enum class ShareGatewayStatus { success, dismissed, unknown };

struct ShareFile {
    QString path;
    QString name;
    QString mimeType;

    bool operator==(const ShareFile &) const = default;
};

// The MIME type handed to the share sheet, from the lower-cased extension of `path`.
QString shareMimeType(const QString &path);

// The system's share sheet. Implementations: the native one on Windows, our own dialog elsewhere.
class ShareGateway {
public:
    virtual ~ShareGateway() = default;
    // `origin`: the screen rectangle of the control that started the share, where the sheet anchors.
    virtual QCoro::Task<ShareGatewayStatus> share(QList<ShareFile> files, std::optional<QRectF> origin,
                                                  QString text, QString title) = 0;
};
