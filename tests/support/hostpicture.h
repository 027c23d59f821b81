// The local service's host picture as a test reads it off the window: a plain field of the host's
// colour under a white name and clock and a yellow bar.
#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <algorithm>
#include <cstdlib>

namespace hostpicture {

//! The most common colour of the image that is neither near black nor near white.
inline QColor fieldColour(const QImage &img)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < img.height(); y += 3) {
        for (int x = 0; x < img.width(); x += 3) {
            const QColor c = img.pixelColor(x, y);
            if (c.value() < 60 || (c.saturation() < 40 && c.value() > 200))
                continue;
            ++counts[img.pixel(x, y) & 0xF0F0F0];
        }
    }
    QRgb best = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    }
    return most ? QColor(best | 0x080808) : QColor();
}

//! Whether a colour has the host's hue, within what the video codec and the scaling keep of it.
inline bool sameHue(const QColor &seen, const QColor &host)
{
    if (!seen.isValid() || seen.hsvHue() < 0)
        return false;
    const int d = std::abs(seen.hsvHue() - host.hsvHue());
    return std::min(d, 360 - d) <= 20;
}

} // namespace hostpicture
