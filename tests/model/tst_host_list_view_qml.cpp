// The move of busy hosts out of the online list, seen through the real host list on screen against
// the local service: the rows it shows, where they stand and the row the keyboard is on end as a
// removal of one row at a time leaves them, wherever the busy hosts lie around the rows shown.
#include "model/HostLists.h"
#include "model/MY_CLASS.h"
#include "views/FMS_FRAM.h"
#include "views/lobbytest.h"

#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTest>

using lobbytest::Client;

namespace {

constexpr int kHosts = 120;

QString aidOf(int i)
{
    return QStringLiteral("v%1").arg(i, 3, 10, QLatin1Char('0'));
}

//! kHosts hosts in order, fresh, those at the positions in busy busy in one-to-one video.
QList<RoomPtr> hosts(const QList<int> &busy)
{
    const qint32 now = qint32(MY_CLASS::RETURN_SEC());
    QList<RoomPtr> out;
    for (int i = 0; i < kHosts; ++i) {
        auto r = RoomPtr::create();
        r->AID = aidOf(i);
        r->NAME = u"主持人 " + r->AID;
        r->R4 = busy.contains(i) ? QStringLiteral("3") : QStringLiteral("1");
        r->LDATE = now;
        out << r;
    }
    return out;
}

//! What the list shows: each row drawn in its viewport, top to bottom, as "AID@y" with y its top
//! edge in the window, and the AID of the row the keyboard is on.
struct Shown
{
    QStringList rows;
    QString current;
    bool operator==(const Shown &o) const { return rows == o.rows && current == o.current; }
};

char *toString(const Shown &s)
{
    return QTest::toString(QString(s.rows.join(u' ') + u" current " + s.current));
}

Shown shown(QQuickItem *list)
{
    const RoomList &online = Model::FMS_LIST_DATA();
    const QRectF port = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
    auto *content = list->property("contentItem").value<QQuickItem *>();
    QList<QPair<qreal, QString>> drawn;
    for (QQuickItem *cell : content->childItems()) {
        if (!cell->isVisible() || !cell->property("index").isValid())
            continue;
        const QRectF at = cell->mapRectToScene(QRectF(0, 0, cell->width(), cell->height()));
        if (at.bottom() <= port.top() || at.top() >= port.bottom())
            continue;
        const int index = cell->property("index").toInt();
        // The row draws the host of its own position.
        QQuickItem *row = cell->childItems().value(0);
        const RoomPtr record = row ? row->property("record").value<RoomPtr>() : RoomPtr();
        if (!record || record != online.at(index))
            return {{QStringLiteral("row %1 draws another host").arg(index)}, {}};
        drawn.append({at.top(), record->AID + u'@' + QString::number(qRound(at.top()))});
    }
    std::sort(drawn.begin(), drawn.end());
    Shown s;
    for (const auto &d : std::as_const(drawn))
        s.rows << d.second;
    const RoomPtr current = online.at(list->property("currentIndex").toInt());
    s.current = current ? current->AID : QStringLiteral("none");
    return s;
}

//! The move as one removal per host: the busy hosts from the last row to the first, each put into
//! the busy list and then taken out of the online list at its position.
void oneByOne()
{
    RoomList &online = Model::FMS_LIST_DATA();
    for (int i = online.length() - 1; i >= 0; --i) {
        const RoomPtr room = online.at(i);
        if (room->R4 == u"3") {
            Model::FMS_BUSY_DATA().upsert(room);
            online.removeAt(i);
        }
    }
}

} // namespace

class TstHostListViewQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void busyMoveLeavesTheListAsOneByOne_data();
    void busyMoveLeavesTheListAsOneByOne();
};

void TstHostListViewQml::busyMoveLeavesTheListAsOneByOne_data()
{
    // A phone's window shows about four rows; PageDown pages the list a screen at a time and puts
    // the keyboard on the last row shown, row 17 after three pages.
    QTest::addColumn<int>("pages");
    QTest::addColumn<QList<int>>("busy");
    QList<int> everyThird, all, around, aroundAndOn;
    for (int i = 0; i < kHosts; ++i) {
        all << i;
        if (i % 3 == 1)
            everyThird << i;
    }
    for (int i = 8; i < 26; ++i) {
        aroundAndOn << i;
        if (i != 17)
            around << i;
    }
    QTest::newRow("no busy host") << 3 << QList<int>();
    QTest::newRow("every host busy") << 3 << all;
    QTest::newRow("a run above the rows shown") << 3 << QList<int>{2, 3, 4, 5};
    QTest::newRow("runs above, among and below the rows shown") << 3 << QList<int>{0, 4, 5, 10, 11, 13, 30, 31, 119};
    QTest::newRow("every host around the keyboard's row") << 3 << around;
    QTest::newRow("the keyboard's row") << 3 << QList<int>{17};
    QTest::newRow("the keyboard's row and every host around it") << 3 << aroundAndOn;
    QTest::newRow("only below the rows shown") << 3 << QList<int>{40, 41, 42, 100};
    QTest::newRow("first and last rows, at the top") << 0 << QList<int>{0, 1, 118, 119};
    QTest::newRow("every third host, at the top") << 0 << everyThird;
    QTest::newRow("every third host, paged down") << 3 << everyThird;
    QTest::newRow("every third host, at the end") << 40 << everyThird;
}

void TstHostListViewQml::busyMoveLeavesTheListAsOneByOne()
{
    QFETCH(int, pages);
    QFETCH(QList<int>, busy);
    clientharness::WarningCatcher catcher;
    Client c(lobbytest::sized(QSize(320, 480)));
    QVERIFY(c.started);
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    QVERIFY(c.waitFor(QStringLiteral("目前在線主持人")));
    QVERIFY(c.click(QStringLiteral("目前在線主持人")));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_FRAM"));
    QTRY_VERIFY(!c.home()->FMS_FRAM_screen()->updating());
    QTRY_COMPARE(REMOTING::callsInFlight(), 0);
    QQuickItem *list = clientharness::findVisibleItem(c.window()->contentItem(), QStringLiteral("HOST_LIST"));
    QVERIFY(list);
    for (int i = 0; i < 30 && c.window()->activeFocusItem() != list; ++i)
        QTest::keyClick(c.window(), Qt::Key_Tab);
    QCOMPARE(c.window()->activeFocusItem(), list);

    // The same hosts, the same pages down, the same hosts turned busy; then the move, one way and
    // the other. The list takes in each change at once rather than at its next frame, so that both
    // ways start from the same rows shown whatever the machine's load.
    // Rows beyond the ones shown are made a piece at a time between frames; one still being made
    // when the rows go makes Qt's list complain of a row out of range, whichever way they go.
    QQmlIncubationController *making = c.app->engine()->incubationController();
    const auto layOut = [&] {
        QVERIFY(QMetaObject::invokeMethod(list, "forceLayout"));
        c.settle();
        QTRY_COMPARE(making ? making->incubatingObjectCount() : 0, 0);
    };
    Shown start;
    const auto run = [&](const std::function<void()> &move) {
        Model::FMS_LIST_DATA().clear();
        Model::FMS_BUSY_DATA().clear();
        Model::SET_FMS_LIST_DATA(hosts({}));
        layOut();
        QTest::keyClick(c.window(), Qt::Key_Home);
        for (int p = 0; p < pages; ++p)
            QTest::keyClick(c.window(), Qt::Key_PageDown);
        layOut();
        start = shown(list);
        Model::SET_FMS_LIST_DATA(hosts(busy));
        move();
        layOut();
        return shown(list);
    };
    const Shown batched = run([] { Model::CHECK_FMS_LIST_DATA(); });
    const Shown before = start;
    QCOMPARE(Model::FMS_LIST_DATA().length(), kHosts - int(busy.size()));
    QCOMPARE(Model::FMS_BUSY_DATA().length(), int(busy.size()));
    QString tag = QString::fromLatin1(QTest::currentDataTag());
    tag.replace(QRegularExpression(QStringLiteral("[^a-z]+")), QStringLiteral("_"));
    c.screenshot(u"host_list_busy_move_" + tag);
    const Shown reference = run(oneByOne);
    QCOMPARE(start, before);
    QCOMPARE(batched, reference);
    if (busy.isEmpty())
        QCOMPARE(batched, before);
    for (const QString &row : std::as_const(batched.rows))
        QVERIFY2(!busy.contains(row.mid(1, 3).toInt()), qPrintable(row));
    QVERIFY2(catcher.warnings.isEmpty(), qPrintable(catcher.warnings.join(u'\n')));
}

QTEST_MAIN(TstHostListViewQml)
#include "tst_host_list_view_qml.moc"
