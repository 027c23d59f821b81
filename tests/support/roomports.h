// The media server's ports as the client meets them: a list of ten, the first for the first
// connect of a run and any of them for a later one.
#pragma once

#include <QList>
#include <QStringList>

namespace roomports {

//! Ten ports for the media server to listen on, each a free one.
inline QList<quint16> tenFree()
{
    return QList<quint16>(10, 0);
}

//! The room record's port list for the ports the media server listens on, in their order.
inline QStringList portList(const QList<quint16> &ports)
{
    QStringList out;
    for (quint16 p : ports)
        out << QString::number(p);
    return out;
}

} // namespace roomports
