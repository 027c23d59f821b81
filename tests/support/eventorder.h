// Waits defined by the order in which one thread's event loop serves what it has: for a check
// that something did not happen, once whatever would have carried it has been served.
#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QTest>
#include <QTimer>
#include <memory>

namespace support {

//! Runs the event loop until everything posted to this thread before now has been delivered:
//! a report queued earlier has come by the time this returns.
inline bool postedBeforeNowDelivered(int hangMs = 5000)
{
    auto done = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [done] { *done = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&] { return *done; }, hangMs);
}

//! Runs the event loop until every timer of this thread that falls due within ms from now has
//! fired: a precise timer armed now for ms comes after them, for timers are served in the order
//! they fall due.
inline bool timersDueWithinRan(int ms, int hangMs = 10000)
{
    auto came = std::make_shared<bool>(false);
    QTimer::singleShot(ms, Qt::PreciseTimer, QCoreApplication::instance(), [came] { *came = true; });
    return QTest::qWaitFor([&] { return *came; }, ms + hangMs);
}

} // namespace support
