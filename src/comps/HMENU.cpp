// The menu row's content by TYPE, rebuilt at every hand-over.
#include "comps/HMENU.h"

#include <QUrl>

void HMENU::setData(const QVariant &item)
{
    if (!item.canConvert<MenuPtr>())
        return;
    const MenuPtr row = item.value<MenuPtr>();
    if (!row)
        return;
    setRow(*row);
}

QString HMENU::iconAddress(const QString &path)
{
    if (path.isEmpty())
        return QString();
    // A one-letter scheme is a drive letter, as in "C:/x.png", and does not count as an address.
    // "assets/menu/x.png" and "/assets/menu/x.png" both give "qrc:/Nova/assets/menu/x.png".
    const QUrl url(path);
    if (!url.scheme().isEmpty() && url.scheme().size() > 1)
        return path;
    return u"qrc:/Nova/" + (path.startsWith(u'/') ? path.mid(1) : path);
}

void HMENU::setRow(const MENUModel &row)
{
    const bool hasIcon = !row.ICON.isEmpty();
    m_title = row.TITLE;
    m_desc = QStringLiteral("");
    m_icon = hasIcon ? iconAddress(row.ICON) : QString();
    m_titleStyle = QStringLiteral("LTITLE");
    m_titleHeight = 32;
    // Everything is reset before the TYPE is looked at, so nothing of the previous record
    // survives. A TYPE outside 1 to 4 keeps all three parts hidden.
    m_showIcon = m_showTitle = m_showDesc = false;
    if (row.TYPE == u"1" || row.TYPE == u"4") {
        m_showIcon = hasIcon;
        m_showTitle = true;
        m_showDesc = true;
        m_desc = row.DESC;
    } else if (row.TYPE == u"2") {
        m_showTitle = true;
        m_titleStyle = QStringLiteral("LTITLE SUB_TITLE");
        m_titleHeight = 22;
    } else if (row.TYPE == u"3") {
        m_showIcon = hasIcon;
        m_showTitle = true;
    }
    if (row.TYPE == u"2") {
        m_state = QStringLiteral("TITLE");
        m_paddingTop = 1;
        m_paddingBottom = 1;
    } else {
        // Any TYPE but 2 is laid out as ITEM: title height and paddings add up to 44, against 24
        // for a section title.
        m_state = QStringLiteral("ITEM");
        m_paddingTop = 7;
        m_paddingBottom = 5;
    }
    Q_EMIT changed();
}
