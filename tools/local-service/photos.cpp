// Host photos drawn on request.
#include "photos.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

namespace localservice {

// Paints a simple portrait in memory, a pale head and shoulders over the host's colour with the
// name and AID as text, and returns it encoded as JPEG.
QByteArray drawHostPhoto(const Host &host, int w, int h, int index)
{
    QImage image(w, h, QImage::Format_RGB32);
    // Each photo of a host a little darker, so a profile's photos tell apart.
    const QColor base = host.colour.isValid() ? host.colour : QColor(200, 120, 160);
    // darker() takes a percentage: photo 1 gives 100 and keeps the colour, photo 3 gives 124.
    image.fill(base.darker(100 + 12 * (index - 1)));
    {
        // The inner block ends the painter before the image is encoded.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 70));
        p.drawEllipse(QPointF(w / 2.0, h * 0.4), w * 0.22, w * 0.22);
        // The shoulders reach 1.12 of the height, so the lower rounded corners fall outside the
        // picture.
        p.drawRoundedRect(QRectF(w * 0.2, h * 0.62, w * 0.6, h * 0.5), w * 0.2, w * 0.2);
        QFont font;
        font.setPixelSize(qMax(10, h / 7));
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRect(0, h * 3 / 4, w, h / 4), Qt::AlignCenter, host.name);
        QFont small;
        small.setPixelSize(qMax(8, h / 12));
        p.setFont(small);
        p.drawText(QRect(4, 2, w - 8, h / 6), Qt::AlignLeft | Qt::AlignVCenter, host.aid);
    }
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(85);
    writer.write(image);
    return out;
}

} // namespace localservice
