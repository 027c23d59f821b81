// The web-page dialog's page address and menu button.
#include "comps/ALERT_HTML_MSG.h"

// Holds a page address that changes only through setUrl(), which signals real changes alone; the
// dialog has no title text, message or close areas, so Escape does not close it.
ALERT_HTML_MSG::ALERT_HTML_MSG(QObject *parent) : AlertDialog(nullptr, 0, false, parent) {}

void ALERT_HTML_MSG::setUrl(const QString &address)
{
    if (m_url == address)
        return;
    m_url = address;
    Q_EMIT urlChanged();
}

void ALERT_HTML_MSG::LOAD_URL(QObject *, const QString &address)
{
    setUrl(address);
}

void ALERT_HTML_MSG::RESET_URL(const QString &address)
{
    setUrl(address);
}

void ALERT_HTML_MSG::BTN_MENU_CLICK()
{
    // Emitted by hand, since this button is not registered with addButton() and so bypasses
    // click().
    Q_EMIT buttonClicked(QStringLiteral("BTN_MENU"));
    hook();
    close();
    fire(Model::CON_130);
    setUrl(QStringLiteral("about:blank"));
}
