// The splash sources and the two ways of choosing among them.
#include "comps_web/SPLASH_SCREEN_IMG.h"

#include <array>
#include <cmath>

namespace {

SPLASH_SCREEN_IMG::Source make(const char *name, int w, int h, int dpi)
{
    const QString size = QString::number(w) + u'x' + QString::number(h);
    return {QString::fromLatin1(name),
            QStringLiteral(":/Nova/comps_web/splash/splash_") + size + u".png",
            QSize(w, h),
            QStringLiteral("portrait"),
            dpi,
            std::max(w, h)};
}

} // namespace

const QList<SPLASH_SCREEN_IMG::Source> &SPLASH_SCREEN_IMG::sources()
{
    // The general sources cover the common phone and tablet screens of each density class, three
    // of them sharing a cover with an iOS source; the iOS ones declare what their devices have.
    // The general ones come first, so on a tie the density rule prefers them.
    // clang-format off
    static const QList<Source> all = {
        make("MDPI_320x480", 320, 480, 160),
        make("HDPI_480x800", 480, 800, 240),
        make("HDPI_540x960", 540, 960, 240),
        make("XHDPI_640x960", 640, 960, 320),
        make("XHDPI_720x1080", 720, 1080, 320),
        make("XHDPI_800x1280", 800, 1280, 320),
        make("XXHDPI_1200x1920", 1200, 1920, 480),
        make("XXHDPI_1242x2208", 1242, 2208, 480),
        make("XXXHDPI_1600x2560", 1600, 2560, 640),
        make("IPAD_CLASSIC", 768, 1024, 160),
        make("IPAD_RETINA", 1536, 2048, 320),
        make("IPHOEN_6", 750, 1334, 320),
        make("IPHOEN_6P", 1242, 2208, 480),
        make("IPHOEN_CLASSIC", 320, 480, 160),
        make("IPHOEN_RETINA", 640, 960, 320),
        make("IPHONE_5", 640, 1136, 320),
    };
    // clang-format on
    return all;
}

const SPLASH_SCREEN_IMG::Source *SPLASH_SCREEN_IMG::source(const QString &name)
{
    for (const Source &s : sources())
        if (s.name == name)
            return &s;
    return nullptr;
}

QString SPLASH_SCREEN_IMG::iosSource(QSize r)
{
    const int w = r.width();
    const int h = r.height();
    if (w == 1242 && h == 2208)
        return QStringLiteral("IPHOEN_6P");
    if (w == 1536 && h == 2048)
        return QStringLiteral("IPAD_RETINA");
    if (w == 768 && h == 1024)
        return QStringLiteral("IPAD_CLASSIC");
    if (w == 750)
        return QStringLiteral("IPHOEN_6");
    if (w == 640 && h == 1136)
        return QStringLiteral("IPHONE_5");
    if (w == 640)
        return QStringLiteral("IPHOEN_RETINA");
    if (w == 320)
        return QStringLiteral("IPHOEN_CLASSIC");
    return {};
}

int SPLASH_SCREEN_IMG::densityClass(double dpi)
{
    // Boundaries halfway between neighbouring classes.
    static constexpr std::array<std::pair<double, int>, 5> upTo = {
        {{140, 120}, {200, 160}, {280, 240}, {400, 320}, {560, 480}}};
    if (!(dpi > 0))
        return 160;
    for (const auto &[limit, cls] : upTo)
        if (dpi < limit)
            return cls;
    return 640;
}

const SPLASH_SCREEN_IMG::Source &SPLASH_SCREEN_IMG::pick(QSize r, double dpi)
{
    const QString aspect = r.width() > r.height() ? QStringLiteral("landscape") : QStringLiteral("portrait");
    const int cls = densityClass(dpi);
    const int longSide = std::max(r.width(), r.height());
    const QList<Source> &all = sources();

    // Narrow by aspect ratio, then by density class; a filter that would leave nothing is skipped.
    QList<const Source *> pool;
    for (const Source &s : all)
        if (s.aspectRatio == aspect)
            pool.append(&s);
    if (pool.isEmpty())
        for (const Source &s : all)
            pool.append(&s);
    QList<const Source *> sameDensity;
    for (const Source *s : pool)
        if (s->dpi == cls)
            sameDensity.append(s);
    if (!sameDensity.isEmpty())
        pool = sameDensity;

    // The largest cover the screen is big enough for; a screen smaller than every cover takes the
    // smallest. Ties go to the first source listed.
    const Source *best = nullptr;
    for (const Source *s : pool)
        if (s->minResolution <= longSide && (!best || s->minResolution > best->minResolution))
            best = s;
    if (!best)
        for (const Source *s : pool)
            if (!best || s->minResolution < best->minResolution)
                best = s;
    return *best;
}

const SPLASH_SCREEN_IMG::Source &SPLASH_SCREEN_IMG::getImageForScreen(const QString &manufacturer, QSize resolution,
                                                                      double dpi)
{
    if (manufacturer.contains(u"iOS")) {
        if (const Source *s = source(iosSource(resolution)))
            return *s;
    }
    return pick(resolution, dpi);
}
