/*
 * Opens the Windows share sheet for a set of files and a text, anchored on one of the
 * application's windows. share() is a coroutine, so its errors reach the caller when the task is
 * awaited. An opened sheet yields `unknown`, and every other outcome ends in an AppError.
 */
#ifdef _WIN32

#include "app/share/windows_share_gateway.h"

#include "core/errors.h"
#include "host/windows/win32_share.h"

#include <QDir>
#include <QGuiApplication>
#include <QWindow>

namespace {

QWindow *anchorWindow()
{
    // There is no focus window while another application is active; the first visible top-level
    // window then serves instead.
    if (QWindow *focused = QGuiApplication::focusWindow())
        return focused;
    for (QWindow *window : QGuiApplication::topLevelWindows())
        if (window->isVisible())
            return window;
    return nullptr;
}

} // namespace

// The sheet anchors itself on the window; the origin has no say in the desktop API.
QCoro::Task<ShareGatewayStatus> WindowsShareGateway::share(QList<ShareFile> files, std::optional<QRectF>,
                                                           QString text, QString title)
{
    QWindow *window = anchorWindow();
    if (!window)
        throw AppError(AppError::Kind::unavailable, QStringLiteral("no window to show the share sheet on"));
    host::win32::ShareSheetRequest request;
    request.text = text.toStdWString();
    request.title = title.toStdWString();
    // Qt paths use forward slashes, so they are turned into backslashes for the Windows side.
    for (const ShareFile &file : files)
        request.files.push_back({QDir::toNativeSeparators(file.path).toStdWString(), file.name.toStdWString(),
                                 file.mimeType.toStdWString()});
    switch (host::win32::showShareSheet(reinterpret_cast<void *>(window->winId()), std::move(request))) {
    case host::win32::ShareSheetStart::shown:
        // Windows tells nothing of how the sheet was closed.
        co_return ShareGatewayStatus::unknown;
    case host::win32::ShareSheetStart::unsupported:
        throw AppError(AppError::Kind::unavailable, QStringLiteral("this system has no share sheet"));
    // Leaves the switch for the throw below it.
    case host::win32::ShareSheetStart::failed:
        break;
    }
    throw AppError(AppError::Kind::unavailable, QStringLiteral("the share sheet refused to open"));
}

#endif
