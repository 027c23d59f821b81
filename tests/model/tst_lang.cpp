// Picking a text by language, its fall-backs, and the silent click hook.
#include "model/FMS_SOUND.h"
#include "model/LANGModel.h"
#include "model/Model.h"

#include <QTest>

// Checks which of three texts LANGModel::GET hands out for a language code, with pick() run once
// per row of pick_data(). The code is given either as an argument or through the static
// Model::SYS_LANG, which the tests change and init() puts back. The last test checks that the
// click hook leaves that shared Model state alone and that its sound settings have fixed values.
class TstLang : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every data row too. The last pick() row leaves SYS_LANG at "en"; without the
    // reset, the later test that expects "取消" at start would get "Cancel".
    void init() { Model::resetForTest(); }
    void pick_data();
    void pick();
    void readsTheDeviceLanguageAtEachCall();
    void clickHookChangesNothing();
};

void TstLang::pick_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("tw");
    QTest::addColumn<QString>("cn");
    QTest::addColumn<QString>("en");
    QTest::addColumn<QString>("expect");
    QTest::newRow("en with English") << "en"
                                     << "確定"
                                     << "确定"
                                     << "OK"
                                     << "OK";
    // Empty English text counts as missing, and the fall-back is Traditional, not Simplified: the
    // result is "確定", not "确定".
    QTest::newRow("en without English") << "en"
                                        << "確定"
                                        << "确定"
                                        << ""
                                        << "確定";
    QTest::newRow("zh-CN with Simplified") << "zh-CN"
                                           << "會員"
                                           << "会员"
                                           << ""
                                           << "会员";
    QTest::newRow("zh-CN without Simplified") << "zh-CN"
                                              << "會員"
                                              << ""
                                              << ""
                                              << "會員";
    QTest::newRow("zh-TW") << "zh-TW"
                           << "會員"
                           << "会员"
                           << "Member"
                           << "會員";
    // A language without a text of its own gets Traditional, even though English is filled in
    // here.
    QTest::newRow("Japanese") << "ja"
                              << "會員"
                              << "会员"
                              << "Member"
                              << "會員";
    QTest::newRow("French") << "fr"
                            << "會員"
                            << "会员"
                            << "Member"
                            << "會員";
    // Codes must match exactly. This row and the next three differ from a known code only in
    // region, case or separator, and all of them end at Traditional.
    QTest::newRow("zh-HK is no slot") << "zh-HK"
                                      << "會員"
                                      << "会员"
                                      << ""
                                      << "會員";
    QTest::newRow("zh-cn lower case") << "zh-cn"
                                      << "會員"
                                      << "会员"
                                      << ""
                                      << "會員";
    QTest::newRow("EN upper case") << "EN"
                                   << "會員"
                                   << ""
                                   << "Member"
                                   << "會員";
    QTest::newRow("zh_CN underscore") << "zh_CN"
                                      << "會員"
                                      << "会员"
                                      << ""
                                      << "會員";
    // Traditional is the last resort: when it is empty the result is empty, and the filled
    // Simplified and English texts are not tried.
    QTest::newRow("empty Traditional on zh-TW") << "zh-TW"
                                                << ""
                                                << "会员"
                                                << "Member"
                                                << "";
    QTest::newRow("empty Traditional on en without English") << "en"
                                                             << ""
                                                             << "会员"
                                                             << ""
                                                             << "";
    QTest::newRow("empty Traditional on en with English") << "en"
                                                          << ""
                                                          << ""
                                                          << "Exit"
                                                          << "Exit";
}

void TstLang::pick()
{
    QFETCH(QString, lang);
    QFETCH(QString, tw);
    QFETCH(QString, cn);
    QFETCH(QString, en);
    QFETCH(QString, expect);
    const LANGModel text(tw, cn, en);
    QCOMPARE(text.GET(lang), expect);
    // GET() without an argument must agree with GET(lang) once SYS_LANG holds the same code.
    Model::SYS_LANG = lang;
    QCOMPARE(text.GET(), expect);
}

void TstLang::readsTheDeviceLanguageAtEachCall()
{
    LANGModel text;
    text.zh_TW = QStringLiteral("取消");
    text.en_US = QStringLiteral("Cancel");
    QCOMPARE(text.GET(), QStringLiteral("取消")); // "zh-TW" at start
    // The same object is asked again after the switch, so a language remembered from construction
    // or from the first call would fail here.
    Model::SYS_LANG = QStringLiteral("en");
    QCOMPARE(text.GET(), QStringLiteral("Cancel"));
}

void TstLang::clickHookChangesNothing()
{
    // Taken before the call, so the check compares before with after and does not depend on the
    // start language.
    const QString lang = Model::SYS_LANG;
    FMS_SOUND::CLICK_START();
    // No payload may be left in the bus's store by a click.
    QVERIFY(Model::_value.isEmpty());
    QCOMPARE(Model::SYS_LANG, lang);
    QCOMPARE(FMS_SOUND::SETTING().volume, 0.2);
    // QCOMPARE allows doubles a relative tolerance, which shrinks to nothing at 0.0, so pan must
    // be exactly zero.
    QCOMPARE(FMS_SOUND::SETTING().pan, 0.0);
    QVERIFY(!FMS_SOUND::CLICK_SOUND().isEmpty());
}

QTEST_GUILESS_MAIN(TstLang)
#include "tst_lang.moc"
