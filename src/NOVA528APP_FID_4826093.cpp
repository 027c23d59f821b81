#include "NOVA528APP_FID_4826093.h"

#include "model/AppModel.h"
#include "model/BuildSettings.h"
#include "model/Model.h"
#include "model/UserModel.h"

#include <QLocale>
#include <QQmlApplicationEngine>
#include <QUrl>

NOVA528APP_FID_4826093::NOVA528APP_FID_4826093(QObject *parent) : QObject(parent) {}

NOVA528APP_FID_4826093::~NOVA528APP_FID_4826093() = default;

QString NOVA528APP_FID_4826093::normaliseLanguage(const QString &bcp47)
{
    const QLocale locale(bcp47);
    if (locale.language() == QLocale::English)
        return QStringLiteral("en");
    if (locale.language() == QLocale::Chinese) {
        const QString name = bcp47.toLower();
        if (locale.script() == QLocale::SimplifiedChineseScript || name.contains(u"hans"))
            return QStringLiteral("zh-CN");
        if (locale.script() == QLocale::TraditionalChineseScript || name.contains(u"hant"))
            return QStringLiteral("zh-TW");
        switch (locale.territory()) {
        case QLocale::China:
        case QLocale::Singapore:
            return QStringLiteral("zh-CN");
        default:
            return QStringLiteral("zh-TW");
        }
    }
    return locale.bcp47Name();
}

void NOVA528APP_FID_4826093::initialize()
{
    Model::SYS_LANG = normaliseLanguage(QLocale::system().bcp47Name());
}

void NOVA528APP_FID_4826093::creationComplete()
{
    const QString web = QString::fromUtf8(BuildSettings::webHost);
    const QString photo = QString::fromUtf8(BuildSettings::photoHost);
    AppModel &app = *Model::APP;
    UserModel &user = *Model::USER;
    app.VERSION = QStringLiteral("NOVA528");
    user.FID = QStringLiteral("4826093");
    app.OS = QStringLiteral("android");
    app.OS_VER = QStringLiteral("2.4");
    app.DEFAULT_VER = QStringLiteral("000054");
    app.DEFAULT_VER_TITLE = QStringLiteral("v0.0.54");
    app.WEB_URL = web + u"/?FID=" + user.FID;
    app.PHP_URL = web;
    app.A_PH_URL = photo;
    app.PAY_URL = web + u"/APK/APP/pay.phtml?FID=" + user.FID;
    app.RULE_URL = web + u"/APK/APP/rule.phtml?FID=" + user.FID;
    app.DOC_URL = web + u"/APK/APP/app.phtml?FID=" + user.FID;
    Model::setValue(Model::ACT_280);
}

void NOVA528APP_FID_4826093::start(bool withWindow)
{
    initialize();
    // The home view's initialisation creates the bus and the records before the constants are set.
    Model::getModel();
    if (withWindow) {
        m_engine = new QQmlApplicationEngine(this);
        m_engine->load(QUrl(QStringLiteral("qrc:/Nova/Main.qml")));
    }
    creationComplete();
}
