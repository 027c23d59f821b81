#include "BusyStep.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSet>
#include <QTimer>

namespace {

QSet<BusyStep *> &runningSteps()
{
    static QSet<BusyStep *> steps;
    return steps;
}

int s_step = 0;
//! Made with the first ring that runs and owned by the application, so it goes before the
//! application's thread does.
QPointer<QTimer> s_timer;

void tick()
{
    s_step = (s_step + 1) % BusyStep::kSteps;
    // A copy: a ring told of its step may stop another one.
    const QSet<BusyStep *> steps = runningSteps();
    for (BusyStep *s : steps)
        if (runningSteps().contains(s))
            Q_EMIT s->stepChanged();
}

void startOrStop()
{
    if (runningSteps().isEmpty()) {
        if (s_timer)
            s_timer->stop();
        return;
    }
    if (!s_timer) {
        s_timer = new QTimer(QCoreApplication::instance());
        s_timer->setInterval(BusyStep::kIntervalMs);
        QObject::connect(s_timer, &QTimer::timeout, &tick);
    }
    if (!s_timer->isActive())
        s_timer->start();
}

} // namespace

BusyStep::~BusyStep()
{
    runningSteps().remove(this);
    startOrStop();
}

void BusyStep::setRunning(bool running)
{
    if (running == m_running)
        return;
    m_running = running;
    if (running)
        runningSteps().insert(this);
    else
        runningSteps().remove(this);
    startOrStop();
    Q_EMIT runningChanged();
}

int BusyStep::step() const
{
    return s_step;
}

bool BusyStep::ticking()
{
    return s_timer && s_timer->isActive();
}
