// The moment the local service's next billed minute falls due, for a check that nothing more was
// billed.
#pragma once

#include "mediaservice.h"

#include <QObject>
#include <QTimer>

namespace support {

//! Whether the next billed minute has fallen due since the last charge: a minute, and the slack a
//! coarse timer may take, after it. The service's minute timers and this one run on one event
//! loop, which serves timers in the order they fall due; so once it has come with no charge since,
//! the minute that was due billed nothing.
class NextMinute : public QObject
{
public:
    NextMinute(localservice::MediaService *media, int minuteMs)
    {
        m_due.setSingleShot(true);
        m_due.setTimerType(Qt::PreciseTimer);
        m_due.setInterval(minuteMs * 11 / 10);
        connect(&m_due, &QTimer::timeout, this, [this] { m_cameDue = true; });
        connect(media, &localservice::MediaService::billed, this, [this] {
            m_cameDue = false;
            m_due.start();
        });
    }
    bool cameDue() const { return m_cameDue; }

private:
    QTimer m_due;
    bool m_cameDue = false;
};

} // namespace support
