// The update offer's buttons; the install address goes to the system browser.
#include "comps/ALERT_UPDATE_MSG.h"

#include <QDesktopServices>
#include <QtDebug>

namespace {
ALERT_UPDATE_MSG::Browser &browser()
{
    static ALERT_UPDATE_MSG::Browser b;
    return b;
}
} // namespace

ALERT_UPDATE_MSG::ALERT_UPDATE_MSG(QObject *parent) : AlertDialog(&L_001, 2, true, parent)
{
    addButton(QStringLiteral("UPDATE_BTN"), &L_002, [this] { UPDATE_BTN_CLICK(); });
    addButton(QStringLiteral("LATER_BTN"), &L_003, [this] { LATER_BTN_CLICK(); });
    setCancel([this] { CANCEL(); });
}

void ALERT_UPDATE_MSG::setBrowser(Browser b)
{
    browser() = std::move(b);
}

bool ALERT_UPDATE_MSG::isBrowsable(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == u"http" || scheme == u"https";
}

void ALERT_UPDATE_MSG::UPDATE_BTN_CLICK()
{
    hook();
    const QString address = URL;
    close();
    if (!isBrowsable(address)) {
        qWarning("update address refused: not an http or https address");
        return;
    }
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (browser())
        browser()(url);
    else
        QDesktopServices::openUrl(url);
}

void ALERT_UPDATE_MSG::LATER_BTN_CLICK()
{
    close();
}

void ALERT_UPDATE_MSG::CANCEL()
{
    hook();
    close();
}
