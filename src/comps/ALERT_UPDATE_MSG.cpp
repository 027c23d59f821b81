// The update offer's buttons; the install address goes to the system browser.
#include "comps/ALERT_UPDATE_MSG.h"

#include "model/Model.h"
#include "platform/web/browser.h"

#include <QtDebug>

ALERT_UPDATE_MSG::ALERT_UPDATE_MSG(QObject *parent) : AlertDialog(&L_001, 2, true, parent)
{
    addButton(QStringLiteral("UPDATE_BTN"), &L_002, [this] { UPDATE_BTN_CLICK(); });
    addButton(QStringLiteral("LATER_BTN"), &L_003, [this] { LATER_BTN_CLICK(); });
    setCancel([this] { CANCEL(); });
    setEscapeButton(QStringLiteral("LATER_BTN"));
}

bool ALERT_UPDATE_MSG::isBrowsable(const QString &address)
{
    return web::SystemBrowser::isAllowed(QUrl(address.trimmed(), QUrl::StrictMode));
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
    // With no browser to start, the new version is still reachable from the app's own web page.
    const QString page = address.trimmed();
    web::SystemBrowser::open(QUrl(page, QUrl::StrictMode), [page](const QUrl &) {
        Model::setValue(Model::CON_271, QVariantList{page, L_002.GET()});
    });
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
