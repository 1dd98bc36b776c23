#pragma once

#ifdef _WIN32

#include "core/share/share_types.h"

// The system share sheet of the application's window.
class WindowsShareGateway : public ShareGateway {
public:
    QCoro::Task<ShareGatewayStatus> share(QList<ShareFile> files, std::optional<QRectF> origin, QString text,
                                          QString title) override;
};

#endif
