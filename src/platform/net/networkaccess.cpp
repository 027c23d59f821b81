// One network access manager per thread.
#include "platform/net/networkaccess.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QPointer>
#include <QThread>

namespace net {

namespace {

//! A jar that never keeps a cookie: each call stands on its own, as it did with a manager of its
//! own.
class NoCookies : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

struct Holder
{
    QPointer<QNetworkAccessManager> nam;
    // A thread the network stack never saw finish (no QThread of its own) lets it go here.
    ~Holder() { delete nam.data(); }
};

thread_local Holder t_holder;

} // namespace

QNetworkAccessManager *threadNetworkAccessManager()
{
    if (t_holder.nam)
        return t_holder.nam;
    auto *nam = new QNetworkAccessManager;
    nam->setCookieJar(new NoCookies(nam));
    QThread *thread = QThread::currentThread();
    QCoreApplication *app = QCoreApplication::instance();
    if (app && app->thread() == thread) {
        // Not at the process's exit, after the application object and its event loop are gone.
        nam->setParent(app);
    } else {
        QObject::connect(
            thread, &QThread::finished, nam, [nam] { delete nam; }, Qt::DirectConnection);
    }
    t_holder.nam = nam;
    return nam;
}

} // namespace net
