// The room's button row through the real window, room after room in one run: every button the
// room mode offers lies inside the window and the row fills its width, whatever mode the last
// room had; the options button at its end is reached by a tap. And a guest's paid request
// refused for want of a log-in gives the row back, with nothing left waiting.
#include "comps/ALERT2_MSG.h"
#include "comps/ALERT_OPTION_MSG.h"
#include "comps/ALERT_PAY2_CONFORM_MSG.h"
#include "comps/ALERT_PAY3_CONFORM_MSG.h"
#include "roomjourney.h"

#include <QRegularExpression>

using clientharness::Client;
using roomjourney::Journey;

namespace {

//! The seeded hosts by AID: name and room mode.
struct Seeded
{
    QString name;
    int mode;
};
const QHash<QString, Seeded> kHosts{
    {QStringLiteral("a1001"), {QStringLiteral("小雨"), 0}}, {QStringLiteral("a1002"), {QStringLiteral("美美"), 1}},
    {QStringLiteral("a1003"), {QStringLiteral("Amy"), 2}},  {QStringLiteral("a1004"), {QStringLiteral("小君"), 3}},
    {QStringLiteral("a1005"), {QStringLiteral("琪琪"), 4}}, {QStringLiteral("a1006"), {QStringLiteral("安娜"), 5}},
    {QStringLiteral("a1007"), {QStringLiteral("莉莉"), 6}},
};

//! The buttons of the row in a room of this mode, left to right.
QStringList rowFor(int mode)
{
    const QString list = QStringLiteral("主持人列表"), many = QStringLiteral("一對多"), one = QStringLiteral("一對一"),
                  fav = QStringLiteral("我的最愛"), options = QStringLiteral("其他功能");
    if (mode == 2)
        return {list, one, fav, options};
    if (mode == 4)
        return {list, many, fav, options};
    return {list, many, one, fav, options};
}

QString rectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class TestRoomButtonsQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void theRowFitsRoomAfterRoom_data();
    void theRowFitsRoomAfterRoom();
    void aGuestRefusedGetsTheRowBack_data();
    void aGuestRefusedGetsTheRowBack();

private:
    //! The row of the room shown now: its buttons inside the window, side by side at one width,
    //! together the window's width less what the division leaves.
    void rowFits(const QStringList &buttons, const QString &where);

    std::unique_ptr<clientharness::WarningCatcher> m_catcher;
    Journey m_journey;
};

void TestRoomButtonsQml::init()
{
    m_catcher = std::make_unique<clientharness::WarningCatcher>();
}

void TestRoomButtonsQml::cleanup()
{
    m_journey.stop();
    const QStringList warnings = m_catcher ? m_catcher->warnings : QStringList();
    m_catcher.reset();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
}

void TestRoomButtonsQml::rowFits(const QStringList &buttons, const QString &where)
{
    const QRect window = m_journey.windowRect();
    const auto fitted = [&](QString *why) {
        QList<QRect> rects;
        for (const QString &b : buttons) {
            QAccessibleInterface *i = m_journey.client->find(b, QAccessible::Button);
            const QRect r = i ? i->rect() : QRect();
            if (r.isEmpty() || !window.contains(r)) {
                *why = b + u" at " + rectText(r) + u", outside the window " + rectText(window);
                return false;
            }
            rects << r;
        }
        const int width = window.width() / int(buttons.size());
        for (qsizetype k = 0; k < rects.size(); ++k) {
            const QRect &r = rects.at(k);
            if (r.width() != width || r.left() != window.left() + int(k) * width || r.top() != rects.first().top()) {
                *why = buttons.at(k) + u" at " + rectText(r) + u", not the share " + QString::number(width) +
                       u" wide at " + QString::number(int(k) * width);
                return false;
            }
        }
        return true;
    };
    QString why;
    QVERIFY2(QTest::qWaitFor([&] { return fitted(&why); }, 5000), qPrintable(where + u": " + why));
}

void TestRoomButtonsQml::theRowFitsRoomAfterRoom_data()
{
    QTest::addColumn<QStringList>("rooms");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("member");
    // Mode 2 sets four widths that mode 1's five buttons must not keep.
    QTest::newRow("mode 2, then mode 1, as a guest") << QStringList{"a1003", "a1002"} << QSize(320, 480) << false;
    QTest::newRow("mode 2, then mode 1, as the member") << QStringList{"a1003", "a1002"} << QSize(320, 480) << true;
    // Four, five, five, five and four, five buttons; mode 3 between keeps what it set. The window
    // is tall enough for the list to show each of these hosts without a scroll.
    QTest::newRow("modes 4, 5, 3, 6, 2, 1")
        << QStringList{"a1005", "a1006", "a1004", "a1007", "a1003", "a1002"} << QSize(320, 800) << false;
    // Mode 1 as the first room of a wider window: no width was set for it yet.
    QTest::newRow("mode 1 first, wider window, then 0 and 5")
        << QStringList{"a1002", "a1001", "a1006"} << QSize(480, 640) << false;
}

void TestRoomButtonsQml::theRowFitsRoomAfterRoom()
{
    QFETCH(QStringList, rooms);
    QFETCH(QSize, size);
    QFETCH(bool, member);
    m_journey.start(member, size);
    if (QTest::currentTestFailed())
        return;
    Client &c = *m_journey.client;
    QString tag = QString::fromUtf8(QTest::currentDataTag());
    tag.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
    for (qsizetype k = 0; k < rooms.size(); ++k) {
        const QString aid = rooms.at(k);
        const Seeded host = kHosts.value(aid);
        const QString where =
            aid + u" (mode " + QString::number(host.mode) + u", room " + QString::number(k + 1) + u')';
        if (k > 0)
            m_journey.backToList(rooms.at(k - 1));
        m_journey.enterFromList(host.name, aid);
        if (QTest::currentTestFailed())
            return;
        rowFits(rowFor(host.mode), where);
        if (QTest::currentTestFailed())
            return;
        c.screenshot(u"room_buttons_" + tag + u'_' + QString::number(k) + u'_' + aid);

        // The options button at the row's end answers a tap: the members-only prompt for a guest,
        // the options dialog for the member.
        QVERIFY2(m_journey.tap(QStringLiteral("其他功能")), qPrintable(where + u": " + m_journey.shown()));
        if (member) {
            QTRY_VERIFY2(Comp::ALERT_OPTION()->isOpen(), qPrintable(where));
            QVERIFY2(m_journey.placed(QStringLiteral("贈送禮物"), QAccessible::Button).isValid(),
                     qPrintable(m_journey.shown()));
            QVERIFY2(m_journey.placed(QStringLiteral("購買點數"), QAccessible::Button).isValid(),
                     qPrintable(m_journey.shown()));
            QVERIFY(m_journey.tap(QStringLiteral("關閉")));
            QTRY_VERIFY(!Comp::ALERT_OPTION()->isOpen());
        } else {
            QTRY_VERIFY2(Comp::ALERT2()->isOpen(), qPrintable(where));
            QVERIFY2(c.waitFor(QStringLiteral("請先登入會員才能使用[其他功能]")), qPrintable(m_journey.shown()));
            QVERIFY(m_journey.tap(QStringLiteral("關閉")));
            QTRY_VERIFY(!Comp::ALERT2()->isOpen());
        }
        QVERIFY(m_journey.room()->isOpen());
    }
}

void TestRoomButtonsQml::aGuestRefusedGetsTheRowBack_data()
{
    QTest::addColumn<QString>("aid");
    QTest::addColumn<QString>("mode"); //!< the button pressed: 一對多 or 一對一
    QTest::addColumn<QString>("prompt");
    QTest::newRow("one-to-many, mode 1") << "a1002"
                                         << "一對多"
                                         << "請先登入才能使用[一對多]";
    QTest::newRow("one-to-one, mode 1") << "a1002"
                                        << "一對一"
                                        << "請先登入才能使用[一對一]";
    QTest::newRow("one-to-many, free video") << "a1004"
                                             << "一對多"
                                             << "請先登入才能使用[一對多]";
}

void TestRoomButtonsQml::aGuestRefusedGetsTheRowBack()
{
    QFETCH(QString, aid);
    QFETCH(QString, mode);
    QFETCH(QString, prompt);
    m_journey.start(false);
    if (QTest::currentTestFailed())
        return;
    Client &c = *m_journey.client;
    const Seeded host = kHosts.value(aid);
    m_journey.enterFromList(host.name, aid);
    if (QTest::currentTestFailed())
        return;
    const QString shownState = m_journey.room()->state();
    const QString stop = u"停止" + mode;

    // The price confirmation, then its start: the room waits, then hears the guest refused.
    QVERIFY2(m_journey.tap(mode), qPrintable(m_journey.shown()));
    QTRY_VERIFY(mode == u"一對多" ? Comp::ALERT_PAY2_CONFORM()->isOpen() : Comp::ALERT_PAY3_CONFORM()->isOpen());
    QVERIFY2(c.find(stop, QAccessible::Button), qPrintable(m_journey.shown()));
    QVERIFY2(m_journey.tap(QStringLiteral("確定開始")), qPrintable(m_journey.shown()));
    QVERIFY2(c.waitFor(prompt), qPrintable(m_journey.shown()));
    QVERIFY(Comp::ALERT2()->isOpen());
    // The way back into this room after a log-in.
    QCOMPARE(Model::PUT, QStringLiteral("FMS_CHAT_FRAM"));
    QCOMPARE(Model::PUT_DATA, aid);
    c.screenshot(u"room_guest_refused_prompt_" + aid + u'_' + QString::number(mode == u"一對多" ? 2 : 3));

    // The prompt dismissed: the room is as it was before the request, with nothing to wait for.
    QVERIFY(m_journey.tap(QStringLiteral("關閉")));
    QTRY_VERIFY(!Comp::ALERT2()->isOpen());
    QCOMPARE(m_journey.room()->state(), shownState);
    QVERIFY2(!c.find(stop, QAccessible::Button), qPrintable(m_journey.shown()));
    rowFits(rowFor(host.mode), aid);
    QVERIFY(m_journey.room()->isOpen());
    c.screenshot(u"room_guest_refused_after_" + aid + u'_' + QString::number(mode == u"一對多" ? 2 : 3));
}

CLIENT_TEST_MAIN(TestRoomButtonsQml)
#include "tst_room_buttons_qml.moc"
