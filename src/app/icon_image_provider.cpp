/*
 * Renders an SVG from the resources as a mask and fills it with the requested colour. Every
 * failure still yields an image, transparent and of the target size.
 */
#include "app/icon_image_provider.h"

#include <QColor>
#include <QPainter>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSvgRenderer>

IconImageProvider::IconImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage IconImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const QStringList parts = id.split(u'/');
    static const QRegularExpression plainName(QStringLiteral("^[a-z0-9_]+$"));
    const QString name = parts.value(0);
    const QSize target = requestedSize.isValid() && !requestedSize.isEmpty() ? requestedSize : QSize(24, 24);
    QImage image(target, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (size)
        *size = target;
    // Only names of the icon set: the id must not reach outside the resources.
    if (!plainName.match(name).hasMatch())
        return image;
    QSvgRenderer renderer(QStringLiteral(":/qt/qml/Tolvane/app/icons/%1.svg").arg(name));
    if (!renderer.isValid())
        return image;
    QPainter painter(&image);
    renderer.render(&painter);
    // SourceIn keeps the alpha already painted and replaces only the colour, so antialiased edges
    // survive.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // Without a second id part this is just "#", which is not a valid colour, and the icon turns
    // black.
    const QColor color(u'#' + parts.value(1));
    painter.fillRect(image.rect(), color.isValid() ? color : QColor(Qt::black));
    return image;
}

void IconImageProvider::install(QQmlEngine *engine)
{
    // The engine takes ownership of the provider.
    engine->addImageProvider(QStringLiteral("icon"), new IconImageProvider);
}
