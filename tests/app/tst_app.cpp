// The application class: device language, the build constants in order, then ACT_280 once.
#include "NOVA528APP_FID_4826093.h"
#include "model/AppModel.h"
#include "model/BuildSettings.h"
#include "model/Model.h"
#include "model/UserModel.h"
#include "nova/version.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTest>

// Tests the application object's start-up: language codes, the constants set before ACT_280, the
// root window and the version strings. The start tests hang a listener on the shared Model; it
// copies the constants into a Seen record at the moment the signal fires, and the test compares
// that copy afterwards. Model is static state, so it is reset before and after each test, and a
// listener has to be added before start() runs.
class TstApp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void language_data();
    void language();
    void initializeReadsTheDeviceLocale_data();
    void initializeReadsTheDeviceLocale();
    void startFiresAct280OnceAfterTheConstants();
    void startWithTheQmlEngine();
    void versionIsSpelledFromTheProjectVersion();

private:
    struct Seen
    {
        int fired = 0;
        QStringList constants;
        // Stays false when listen() gets no application, so it means something only in the test
        // that passes one.
        bool engineHadRoot = false;
    };
    void listen(Seen *seen, NOVA528APP_FID_4826093 *app = nullptr);
};

void TstApp::init()
{
    Model::resetForTest();
}

void TstApp::cleanup()
{
    // The default locale is process-wide, and initializeReadsTheDeviceLocale() changes it; without
    // this the next test would inherit the last row's locale.
    QLocale::setDefault(QLocale::system());
    Model::resetForTest();
}

// Both separators are covered, "-" and "_". For Chinese the result is one of two codes, chosen by
// script or region; other languages lose their region, as "fr-FR" gives "fr".
void TstApp::language_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expect");
    QTest::newRow("en") << "en"
                        << "en";
    QTest::newRow("en-US") << "en-US"
                           << "en";
    QTest::newRow("en_GB") << "en_GB"
                           << "en";
    QTest::newRow("zh-TW") << "zh-TW"
                           << "zh-TW";
    QTest::newRow("zh_TW") << "zh_TW"
                           << "zh-TW";
    QTest::newRow("zh-Hant-TW") << "zh-Hant-TW"
                                << "zh-TW";
    QTest::newRow("zh-Hant") << "zh-Hant"
                             << "zh-TW";
    QTest::newRow("zh-HK") << "zh-HK"
                           << "zh-TW";
    QTest::newRow("zh_HK") << "zh_HK"
                           << "zh-TW";
    QTest::newRow("zh-MO") << "zh-MO"
                           << "zh-TW";
    QTest::newRow("zh-Hant-HK") << "zh-Hant-HK"
                                << "zh-TW";
    QTest::newRow("zh-CN") << "zh-CN"
                           << "zh-CN";
    QTest::newRow("zh_CN") << "zh_CN"
                           << "zh-CN";
    QTest::newRow("zh-Hans-CN") << "zh-Hans-CN"
                                << "zh-CN";
    QTest::newRow("zh-Hans") << "zh-Hans"
                             << "zh-CN";
    QTest::newRow("zh-SG") << "zh-SG"
                           << "zh-CN";
    // The script outranks the region: zh-HK alone gives zh-TW, but with Hans it gives zh-CN.
    QTest::newRow("zh-Hans-HK") << "zh-Hans-HK"
                                << "zh-CN";
    // With neither script nor region, Chinese counts as Simplified.
    QTest::newRow("zh") << "zh"
                        << "zh-CN";
    QTest::newRow("ja-JP keeps its code") << "ja-JP"
                                          << "ja";
    QTest::newRow("fr-FR keeps its code") << "fr-FR"
                                          << "fr";
    // "C" names no language, so it takes the fallback zh-TW instead of keeping its own code as
    // "ja" does.
    QTest::newRow("C locale") << "C"
                              << "zh-TW";
}

void TstApp::language()
{
    QFETCH(QString, locale);
    QFETCH(QString, expect);
    QCOMPARE(NOVA528APP_FID_4826093::normaliseLanguage(locale), expect);
}

void TstApp::initializeReadsTheDeviceLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expect");
    QTest::newRow("English") << "en_US"
                             << "en";
    QTest::newRow("Simplified") << "zh_CN"
                                << "zh-CN";
    QTest::newRow("Hong Kong") << "zh_HK"
                               << "zh-TW";
}

void TstApp::initializeReadsTheDeviceLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, expect);
    // Must come before initialize(), which is expected to derive SYS_LANG from this default.
    QLocale::setDefault(QLocale(locale));
    NOVA528APP_FID_4826093 app;
    app.initialize();
    QCOMPARE(Model::SYS_LANG, expect);
    QVERIFY(!Model::APP); // no record exists yet at this step
}

// The listener keeps both raw pointers, so the record and the application must outlive every
// firing. The callers declare Seen before the application, which makes it the last of the two to
// be destroyed.
void TstApp::listen(Seen *seen, NOVA528APP_FID_4826093 *app)
{
    Model::getModel()->addEventListener(Model::ACT_280, seen, "home", [seen, app](const QString &) {
        ++seen->fired;
        // Dereferenced unchecked: the signal may fire only once the APP record exists, and USER
        // likewise on the next line.
        const AppModel &a = *Model::APP;
        // The order matters: startFiresAct280OnceAfterTheConstants() compares the whole list by
        // position, and startWithTheQmlEngine() reads entry 0 as VERSION.
        seen->constants = {a.VERSION, Model::USER->FID, a.OS,       a.OS_VER,  a.DEFAULT_VER, a.DEFAULT_VER_TITLE,
                           a.WEB_URL, a.PHP_URL,        a.A_PH_URL, a.PAY_URL, a.RULE_URL,    a.DOC_URL};
        seen->engineHadRoot = app && app->engine() && !app->engine()->rootObjects().isEmpty();
    });
}

void TstApp::startFiresAct280OnceAfterTheConstants()
{
    Seen seen;
    listen(&seen);
    NOVA528APP_FID_4826093 app;
    app.start(false);
    // Checked without running the event loop, so the signal has to fire inside start().
    QCOMPARE(seen.fired, 1);
    const QString web = QString::fromUtf8(BuildSettings::webHost);
    const QString photo = QString::fromUtf8(BuildSettings::photoHost);
    QCOMPARE(seen.constants,
             QStringList({"NOVA528", "4826093", "android", "2.4", NOVA_VERSION_CODE, NOVA_VERSION_TITLE,
                          web + "/?FID=4826093", web, photo, web + "/APK/APP/pay.phtml?FID=4826093",
                          web + "/APK/APP/rule.phtml?FID=4826093", web + "/APK/APP/app.phtml?FID=4826093"}));
    QVERIFY(web.startsWith("http://127.0.0.1"));
    app.creationComplete(); // a second completion does not start again
    QCOMPARE(seen.fired, 1);
    QVERIFY(!app.engine());
}

void TstApp::startWithTheQmlEngine()
{
    Seen seen;
    NOVA528APP_FID_4826093 app;
    listen(&seen, &app);
    app.start(true);
    QCOMPARE(seen.fired, 1);
    QVERIFY(seen.engineHadRoot); // the first view exists before the start signal
    QCOMPARE(seen.constants.value(0), QStringLiteral("NOVA528"));
    // value(0) yields null on an empty list and the cast passes null on, so a missing window fails
    // the next check instead of crashing.
    auto *window = qobject_cast<QQuickWindow *>(app.engine()->rootObjects().value(0));
    QVERIFY(window);
    QCOMPARE(window->color(), NOVA528APP_FID_4826093::BACKGROUND_COLOR);
}

QTEST_MAIN(TstApp)
// The service compares the six-digit code, the user reads the title; both come from the one version.
void TstApp::versionIsSpelledFromTheProjectVersion()
{
    const QStringList parts = QStringLiteral(NOVA_VERSION).split(u'.');
    QCOMPARE(parts.size(), 3);
    QString code;
    for (const QString &p : parts) {
        bool ok = false;
        const int n = p.toInt(&ok);
        // Two digits hold 0 to 99; a part of 100 would make the code longer than six digits.
        QVERIFY(ok && n >= 0 && n < 100);
        // Zero-padded to width 2, so 1.2.3 becomes 010203. Unpadded, 1.12.3 and 11.2.3 would both
        // read 1123.
        code += QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    }
    QCOMPARE(QStringLiteral(NOVA_VERSION_CODE), code);
    QCOMPARE(QStringLiteral(NOVA_VERSION_TITLE), u"v" + QStringLiteral(NOVA_VERSION));
}

#include "tst_app.moc"
