// The gateway's services: one answer per remote call, decided from the service state.
#pragma once

#include "servicestate.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace localservice {

struct GatewayAnswer
{
    bool fault = false;
    QVariant value; //!< the result, or the fault's status object
};

//! Escapes text the way the service's gateway sends it: ASCII letters, digits and @*_+-./ as they
//! are, other code units below 256 as %XX, the rest as %uXXXX.
QString escapeText(const QString &text);

class GatewayActions
{
public:
    explicit GatewayActions(ServiceState &state) : m_state(state) {}

    //! Scheme, host and port of this service, for the addresses its answers carry.
    void setBaseUrl(const QString &base) { m_base = base; }
    QString baseUrl() const { return m_base; }

    //! path is "/Q7APP/gateway.php" or "/Q7UP/gateway.php"; clientIp goes back in the IP fields.
    GatewayAnswer answer(const QString &path, const QString &service, const QVariantList &args,
                         const QString &clientIp);

    //! What answer() will check and hash for this call, to be prepared off the event loop first.
    static Credentials credentials(const QString &path, const QString &service, const QVariantList &args);

    //! A fault status object as the gateway sends it.
    static QVariant faultObject(const QString &code, const QString &description);

private:
    GatewayAnswer fcs(const QString &path, const QVariantList &args, const QString &ip);
    GatewayAnswer uid(const QVariantList &args, const QString &ip);
    GatewayAnswer aid(const QVariantList &args);
    GatewayAnswer message(const QString &service, const QVariantList &args);
    GatewayAnswer ver(const QVariantList &args);
    QVariantMap hostRows(const QList<const Host *> &hosts, bool withTitle, bool withNumber) const;

    ServiceState &m_state;
    QString m_base;
};

} // namespace localservice
