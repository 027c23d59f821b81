// Which cover image the application shows while it loads. A phone's platform asks it at launch;
// the desktop has no launch screen and never does.
#pragma once

#include <QList>
#include <QSize>
#include <QString>

//! Sixteen image sources over thirteen embedded covers. On iOS the resolution table decides; on
//! every other platform, and for iOS resolutions the table does not list, pick() chooses by the
//! aspect ratio, density class and minimum resolution each source declares.
class SPLASH_SCREEN_IMG
{
public:
    struct Source
    {
        QString name;
        QString image;         //!< resource path of the cover, ":/Nova/comps_web/splash/..."
        QSize pixels;          //!< the cover's size
        QString aspectRatio;   //!< "portrait" or "landscape"
        int dpi = 0;           //!< density class the source is meant for
        int minResolution = 0; //!< the screen's longer side must be at least this
    };

    //! The sixteen sources: nine general ones, then the seven named for iOS devices.
    static const QList<Source> &sources();
    static const Source *source(const QString &name);

    //! The source for the screen: the iOS table when manufacturer contains "iOS" and the table
    //! lists the resolution, otherwise the density rule.
    static const Source &getImageForScreen(const QString &manufacturer, QSize resolution, double dpi);
    //! The iOS table: the source name for width x height, or empty when it lists neither.
    static QString iosSource(QSize resolution);
    //! The density rule used on every other platform.
    static const Source &pick(QSize resolution, double dpi);
    //! The density class a screen of dpi falls in: 120, 160, 240, 320, 480 or 640.
    static int densityClass(double dpi);
};
