#include "model/PhotoAddress.h"

#include <QUrl>

namespace PhotoAddress {

QString of(const QString &photoHost, const QString &aid, Size size)
{
    // Escaping leaves dots alone, and a segment of dots would step out of the photo folder.
    if (aid.isEmpty() || aid == u"." || aid == u"..")
        return QString();
    const QString picture = size == Size::ListRow ? QStringLiteral("/1-135x135.jpg") : QStringLiteral("/1-200x200.jpg");
    return photoHost + u"/A_PH/" + QString::fromLatin1(QUrl::toPercentEncoding(aid)) + picture;
}

} // namespace PhotoAddress
