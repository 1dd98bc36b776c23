#pragma once

// Test photos for the benches that work on pictures.

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QString>

#include <cstdlib>

// A photo-like JPEG: a gradient with shapes and grain, so that it costs what a photo costs.
inline void writePhoto(const QString &path)
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 4000, 3000);
    gradient.setColorAt(0, QColor(40, 80, 140));
    gradient.setColorAt(1, QColor(230, 180, 90));
    painter.fillRect(image.rect(), gradient);
    auto *random = QRandomGenerator::global();
    for (int i = 0; i < 400; ++i) {
        painter.setBrush(QColor::fromRgb(random->generate()));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(random->bounded(4000), random->bounded(3000), 50 + random->bounded(400), 50 + random->bounded(400));
    }
    painter.end();
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grain = int(random->bounded(24)) - 12;
            const QRgb p = line[x];
            line[x] = qRgb(qBound(0, qRed(p) + grain, 255), qBound(0, qGreen(p) + grain, 255), qBound(0, qBlue(p) + grain, 255));
        }
    }
    if (!image.save(path, "JPEG", 90))
        std::abort();
}

