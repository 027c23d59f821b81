// The clock the busy rings step by.
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

//! A busy ring's step, 0 to 7: which of its eight dots shines brightest. Every ring that runs
//! steps by one shared timer, a place every 125 ms, so two rings on a screen change in the same
//! frame and the window is drawn eight times a second, however many rings it shows; while no ring
//! runs, no timer runs.
class BusyStep : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool running READ isRunning WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(int step READ step NOTIFY stepChanged)

public:
    static constexpr int kSteps = 8;
    static constexpr int kIntervalMs = 125;

    explicit BusyStep(QObject *parent = nullptr) : QObject(parent) {}
    ~BusyStep() override;

    bool isRunning() const { return m_running; }
    void setRunning(bool running);
    int step() const;
    //! Whether the shared timer runs (some ring does).
    static bool ticking();

Q_SIGNALS:
    void runningChanged();
    void stepChanged();

private:
    bool m_running = false;
};
