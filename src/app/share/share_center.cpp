/*
 * Runs shares and clipboard copies for QML as detached coroutines and hands each result to a
 * JavaScript callback. A share passes through the ContentShareService to a gateway: the Windows
 * one, or SheetGateway, which turns back to ShareCenter::_askSheet. That emits sheetRequested with
 * a number and suspends until answerSheet() files the answer in _answers under the same number.
 * The centre may be destroyed while a coroutine waits, so each holds it through a QPointer and
 * checks it after resuming.
 */
#include "app/share/share_center.h"

#include "core/clipboard/note_clipboard.h"
#include "core/errors.h"
#include "core/services/detached.h"

#include <QCoroSignal>
#include <QDesktopServices>
#include <QFileInfo>
#include <QJSEngine>
#include <QPointer>
#include <QRectF>
#include <QUrl>

#ifdef _WIN32
#include "app/share/windows_share_gateway.h"
#endif

// Our own sheet, shown by QML.
class SheetGateway : public ShareGateway {
public:
    // May run while the centre is still under construction, so it does no more than store the
    // pointer.
    explicit SheetGateway(ShareCenter *center) : _center(center) {}

    // Not a coroutine itself: it passes on the task of _askSheet, so the throw below leaves the
    // call directly instead of coming out of an awaited task.
    QCoro::Task<ShareGatewayStatus> share(QList<ShareFile> files, std::optional<QRectF>, QString text,
                                          QString title) override
    {
        if (!_center)
            throw AppError(AppError::Kind::unavailable, QStringLiteral("the share sheet is gone"));
        return _center->_askSheet(std::move(files), std::move(text), std::move(title));
    }

private:
    QPointer<ShareCenter> _center;
};

namespace {

// Null tells the constructor to fall back to SheetGateway.
std::shared_ptr<ShareGateway> platformGateway()
{
#ifdef _WIN32
    return std::make_shared<WindowsShareGateway>();
#else
    return nullptr;
#endif
}

// Drops the result quietly when QML passed no function or when `owner` belongs to no QML engine,
// as for a centre created from C++.
void call(QObject *owner, const QJSValue &done, const QVariant &value)
{
    QJSEngine *engine = qjsEngine(owner);
    if (!done.isCallable() || !engine)
        return;
    QJSValue callback = done;
    callback.call({engine->toScriptValue(value)});
}

} // namespace

ShareCenter::ShareCenter(QObject *parent) : ShareCenter(platformGateway(), {}, parent) {}

ShareCenter::ShareCenter(std::shared_ptr<ShareGateway> gateway, ContentShareService::ExistenceTest exists,
                         QObject *parent)
    : QObject(parent)
{
    if (!gateway)
        gateway = std::make_shared<SheetGateway>(this);
    // The service is a child of the centre and is deleted with it, so _service needs no delete.
    _service = new ContentShareService(std::move(gateway), std::move(exists), this);
    connect(_service, &ContentShareService::busyChanged, this, &ShareCenter::busyChanged);
}

void ShareCenter::shareContent(const QStringList &paths, const QString &text, const QString &title,
                               const QVariant &origin, const QJSValue &done)
{
    // A null variant, another type or an empty rect all count as no origin: a rect 0 wide and 40
    // high leaves this unset.
    std::optional<QRectF> rect;
    if (origin.canConvert<QRectF>() && !origin.isNull()) {
        const QRectF r = origin.toRectF();
        if (r.width() > 0 && r.height() > 0)
            rect = r;
    }
    // The lambda captures nothing on purpose: parameters are copied into the coroutine's frame,
    // while captures would die with the lambda object at the end of this statement, before the
    // share is done.
    auto task = [](QPointer<ShareCenter> self, ContentShareService *service, QStringList paths, QString text,
                   QString title, std::optional<QRectF> origin, QJSValue done) -> QCoro::Task<void> {
        auto sharing = service->shareContent(std::move(paths), std::move(text), std::move(title), origin);
        const ShareResult result = co_await std::move(sharing);
        if (self)
            call(self, done, QVariantMap{{QStringLiteral("outcome"), shareOutcomeName(result.outcome)},
                                         {QStringLiteral("skipped"), result.skipped},
                                         {QStringLiteral("images"), result.images},
                                         {QStringLiteral("videos"), result.videos}});
    }(this, _service, paths, text, title, rect, done);
    runDetached(this, std::move(task));
}

QCoro::Task<ShareGatewayStatus> ShareCenter::_askSheet(QList<ShareFile> files, QString text, QString title)
{
    // Counting starts at 1, so 0 is never a valid request; answerSheet() relies on this.
    const int request = ++_lastRequest;
    QVariantList list;
    for (const ShareFile &file : files)
        list.append(QVariantMap{{QStringLiteral("path"), file.path},
                                {QStringLiteral("name"), file.name},
                                {QStringLiteral("mimeType"), file.mimeType}});
    QPointer<ShareCenter> self(this);
    emit sheetRequested(request, list, text, title);
    // The answer may come while the signal is being handled.
    while (self && !_answers.contains(request)) {
        // sheetAnswered fires for every request, hence the loop: with 1 and 2 both waiting, the
        // answer to 2 also wakes 1, which finds nothing under its number and waits again.
        auto answered = qCoro(this, &ShareCenter::sheetAnswered);
        co_await std::move(answered);
    }
    if (!self)
        throw AppError(AppError::Kind::unavailable, QStringLiteral("the share sheet is gone"));
    // take() also removes the entry, so answers that were collected don't pile up.
    const QString status = _answers.take(request);
    if (status == u"success")
        co_return ShareGatewayStatus::success;
    if (status == u"dismissed")
        co_return ShareGatewayStatus::dismissed;
    throw AppError(AppError::Kind::unavailable, QStringLiteral("the share sheet could not be shown: ") + status);
}

void ShareCenter::answerSheet(int request, const QString &status)
{
    // Numbers never handed out are ignored: after two requests 1 and 2 pass, 0 and 3 do not.
    if (request <= 0 || request > _lastRequest)
        return;
    // Stored before the signal, because the waiting coroutine looks in _answers as soon as it
    // wakes.
    _answers.insert(request, status);
    emit sheetAnswered(request);
}

void ShareCenter::copyToClipboard(const QString &text, const QStringList &paths, const QJSValue &done)
{
    // A failure is logged and reaches `done` as false. The count of files placed is not passed on,
    // so true can also mean that some paths were skipped.
    auto task = [](QPointer<ShareCenter> self, QString text, QStringList paths, QJSValue done) -> QCoro::Task<void> {
        bool ok = true;
        try {
            auto copying = copyNoteToClipboard(std::move(text), std::move(paths));
            co_await std::move(copying);
        } catch (...) {
            logError("sharing to the clipboard", currentError());
            ok = false;
        }
        if (self)
            call(self, done, ok);
    }(this, text, paths, done);
    runDetached(this, std::move(task));
}

bool ShareCenter::openContainingFolders(const QStringList &paths)
{
    // Keeps first-seen order without repeats: /a/x.md, /a/y.md and /b/z.md open /a and then /b.
    // With no paths the result is false.
    QStringList folders;
    for (const QString &path : paths) {
        const QString folder = QFileInfo(path).absolutePath();
        if (!folders.contains(folder))
            folders.append(folder);
    }
    bool ok = !folders.isEmpty();
    // openUrl() stands left of &&, so the remaining folders are still opened after one is refused.
    for (const QString &folder : folders)
        ok = QDesktopServices::openUrl(QUrl::fromLocalFile(folder)) && ok;
    return ok;
}

bool ShareCenter::openWithDefaultApplication(const QStringList &paths)
{
    // Unlike the folders, repeated paths are not merged here: a file listed twice is opened twice.
    bool ok = !paths.isEmpty();
    for (const QString &path : paths)
        ok = QDesktopServices::openUrl(QUrl::fromLocalFile(path)) && ok;
    return ok;
}
