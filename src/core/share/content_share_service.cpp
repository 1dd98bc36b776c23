/*
 * Takes one share request from raw paths and text to the gateway's answer. shareContent() holds
 * the busy flag for the whole request and turns exceptions into a failure result, while _share()
 * does the work. It refuses an empty request, checks the files on a worker, sorts them into images
 * and videos, and calls the gateway only with a single kind of media or with text alone. A mix
 * goes back to the caller, who has to choose and ask again.
 */
#include "core/share/content_share_service.h"

#include "core/errors.h"
#include "core/services/file_names.h"
#include "core/services/on_worker.h"

#include <QFileInfo>
#include <QPointer>

namespace {

// Which of the paths are worth keeping: not blank, and a file exists there.
QList<bool> existing(const QStringList &paths, const ContentShareService::ExistenceTest &exists)
{
    // One flag per path in the same order, since the caller matches them by index.
    QList<bool> kept;
    kept.reserve(paths.size());
    for (const QString &path : paths) {
        bool ok = false;
        if (!path.trimmed().isEmpty()) {
            try {
                ok = exists(path);
            } catch (...) {
                ok = false;
            }
        }
        kept.append(ok);
    }
    return kept;
}

} // namespace

ContentShareService::ContentShareService(std::shared_ptr<ShareGateway> gateway, ExistenceTest exists,
                                         QObject *parent)
    : QObject(parent), _gateway(std::move(gateway)), _exists(std::move(exists))
{
    // isFile() is false for a folder, so a folder's path ends up among the skipped ones.
    if (!_exists)
        _exists = [](const QString &path) { return QFileInfo(path).isFile(); };
}

void ContentShareService::_setBusy(bool busy)
{
    if (_busy == busy)
        return;
    _busy = busy;
    emit busyChanged();
}

QCoro::Task<ShareResult> ContentShareService::shareContent(QStringList paths, QString text, QString title,
                                                           std::optional<QRectF> origin)
{
    if (_busy)
        co_return ShareResult{ShareOutcome::busy};
    _setBusy(true);
    // Cleared on every way out, unless the service went first.
    struct Release {
        // A QPointer, because the share sheet can stay open longer than the service lives.
        QPointer<ContentShareService> service;
        ~Release()
        {
            if (service)
                service->_setBusy(false);
        }
    } release{this};
    try {
        auto sharing = _share(std::move(paths), std::move(text), std::move(title), origin);
        co_return co_await std::move(sharing);
    } catch (...) {
        logError("sharing", currentError());
    }
    co_return ShareResult{ShareOutcome::failure};
}

QCoro::Task<ShareResult> ContentShareService::_share(QStringList paths, QString text, QString title,
                                                     std::optional<QRectF> origin)
{
    const bool hasText = !text.trimmed().isEmpty();
    if (!hasText && paths.isEmpty())
        co_return ShareResult{ShareOutcome::noContent};

    ShareResult result;
    QStringList images;
    QStringList videos;
    if (!paths.isEmpty()) {
        // The test is copied into the lambda, so the worker thread does not reach into this
        // object.
        auto checking = onWorker([paths, exists = _exists] { return existing(paths, exists); });
        const QList<bool> kept = (co_await std::move(checking)).take();
        for (qsizetype i = 0; i < paths.size(); ++i) {
            const QString extension = fileExtension(paths[i]).toLower();
            // With a.jpg present, b.mp4 missing and c.txt present, images gets a.jpg and skipped
            // becomes 2.
            if (kept[i] && isImageExtension(extension))
                images.append(paths[i]);
            else if (kept[i] && isVideoExtension(extension))
                videos.append(paths[i]);
            else
                ++result.skipped;
        }
        // This holds even when there is text: a request whose files all drop out is not sent as
        // text alone.
        if (images.isEmpty() && videos.isEmpty()) {
            result.outcome = ShareOutcome::noValidFiles;
            co_return result;
        }
        if (!images.isEmpty() && !videos.isEmpty()) {
            result.outcome = ShareOutcome::mixedMediaNeedsChoice;
            result.images = images;
            result.videos = videos;
            co_return result;
        }
    }

    QList<ShareFile> files;
    // At most one list has entries here, so joining them mixes nothing; for text alone both are
    // empty.
    for (const QString &path : images + videos)
        files.append({path, lastPathComponent(path), shareMimeType(path)});
    auto asking = _gateway->share(std::move(files), origin, text, title);
    const ShareGatewayStatus status = co_await std::move(asking);
    // An unknown answer counts as success; only a definite dismissal is reported as one.
    result.outcome = status == ShareGatewayStatus::dismissed ? ShareOutcome::dismissed : ShareOutcome::success;
    co_return result;
}
