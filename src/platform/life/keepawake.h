// Keeps the device's screen on while asked: the platform's own switch on the phones, the
// freedesktop screen saver's inhibit on the desktop, nothing where neither exists.
#pragma once

#include <QObject>

namespace life {

class KeepAwake : public QObject
{
    Q_OBJECT

public:
    explicit KeepAwake(QObject *parent = nullptr);
    ~KeepAwake() override;

    bool isOn() const { return m_on; }
    void setOn(bool on);
    //! Whether the last switch-on reached a service that holds the screen on.
    bool isHeld() const { return m_cookie != 0; }

Q_SIGNALS:
    void changed(bool on);

private:
    void inhibit();
    void uninhibit();

    bool m_on = false;
    quint32 m_cookie = 0;
};

} // namespace life
