#include "NOVA528APP_FID_4826093.h"

#include "model/AppModel.h"
#include "model/BuildSettings.h"
#include "model/Model.h"
#include "model/UserModel.h"
#include "nova/version.h"
#include "ui/StartWarmUp.h"
#include "views_web/NOVA528APP_HOME.h"

#include <QCoreApplication>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QUrl>

NOVA528APP_FID_4826093::NOVA528APP_FID_4826093(QObject *parent) : QObject(parent) {}

NOVA528APP_FID_4826093::~NOVA528APP_FID_4826093()
{
    // The window goes before the controllers its bindings read; its going is the end of the run,
    // not a trip to the background.
    if (m_home)
        m_home->watchWindow(nullptr);
    delete m_engine;
    m_engine = nullptr;
    delete m_home;
    m_home = nullptr;
}

namespace {
QString s_testWeb, s_testPhoto, s_testProbe;
} // namespace

void NOVA528APP_FID_4826093::prepareGraphics()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    // Without it Qt WebEngine on Linux shows a screen reader an empty document: the terms and the
    // guide could not be read. The engine builds a page's tree only while a reader is active.
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"))
        qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", "1");
}

void NOVA528APP_FID_4826093::setServiceForTest(const QString &web, const QString &photo, const QString &probe)
{
    s_testWeb = web;
    s_testPhoto = photo;
    s_testProbe = probe;
}

QString NOVA528APP_FID_4826093::webHost()
{
    return s_testWeb.isEmpty() ? QString::fromUtf8(BuildSettings::webHost) : s_testWeb;
}

QString NOVA528APP_FID_4826093::photoHost()
{
    return s_testPhoto.isEmpty() ? QString::fromUtf8(BuildSettings::photoHost) : s_testPhoto;
}

QString NOVA528APP_FID_4826093::probeUrl()
{
    return s_testProbe.isEmpty() ? QString::fromUtf8(BuildSettings::probeUrl) : s_testProbe;
}

QString NOVA528APP_FID_4826093::normaliseLanguage(const QLocale &locale)
{
    switch (locale.language()) {
    case QLocale::C:
    case QLocale::AnyLanguage:
        return QStringLiteral("zh-TW");
    case QLocale::English:
        return QStringLiteral("en");
    case QLocale::Chinese:
        break;
    default:
        return locale.bcp47Name();
    }
    // QLocale fills in the likely script: zh-HK and zh-MO are Traditional, zh and zh-SG Simplified.
    if (locale.script() == QLocale::SimplifiedChineseScript)
        return QStringLiteral("zh-CN");
    if (locale.script() == QLocale::TraditionalChineseScript)
        return QStringLiteral("zh-TW");
    switch (locale.territory()) {
    case QLocale::China:
    case QLocale::Singapore:
        return QStringLiteral("zh-CN");
    default:
        return QStringLiteral("zh-TW");
    }
}

void NOVA528APP_FID_4826093::initialize()
{
    // The default locale is the device's unless something set another one (tests do).
    Model::SYS_LANG = normaliseLanguage(QLocale());
}

void NOVA528APP_FID_4826093::creationComplete()
{
    // The start signal is fired once per run.
    if (m_created)
        return;
    m_created = true;
    Model::getModel(); // normally made by the home view already
    const QString web = webHost();
    const QString photo = photoHost();
    AppModel &app = *Model::APP;
    UserModel &user = *Model::USER;
    app.VERSION = QString::fromLatin1(BuildSettings::edition);
    user.FID = QStringLiteral("4826093");
    app.OS = QStringLiteral("android");
    app.OS_VER = QStringLiteral("2.4");
    app.DEFAULT_VER = QStringLiteral(NOVA_VERSION_CODE);
    app.DEFAULT_VER_TITLE = QStringLiteral(NOVA_VERSION_TITLE);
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
    if (withWindow)
        StartWarmUp::begin();
    initialize();
    // The home view's initialisation creates the bus and the records before the constants are set.
    if (!m_home) {
        m_home = new NOVA528APP_HOME(this);
        m_home->init();
    }
    QQuickWindow *window = nullptr;
    if (withWindow) {
        m_engine = new QQmlApplicationEngine(this);
        m_engine->load(QUrl(QStringLiteral("qrc:/Nova/Main.qml")));
        const auto roots = m_engine->rootObjects();
        if (!roots.isEmpty())
            window = qobject_cast<QQuickWindow *>(roots.first());
    }
    // The creation-complete step makes the application's life; only then can it follow the window.
    m_home->init1(QUrl(probeUrl()));
    if (window)
        m_home->watchWindow(window);
    creationComplete();
}
