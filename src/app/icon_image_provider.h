#pragma once

#include <QQuickImageProvider>

class QQmlEngine;

// "image://icon/NAME/RRGGBB": the application's monochrome icon NAME tinted with a colour, for
// places that cannot hold an icon item, such as images inside rich text.
class IconImageProvider : public QQuickImageProvider {
public:
    IconImageProvider();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    static void install(QQmlEngine *engine);
};
