// The cut of a server's text before it is laid out, and the places of the dialogs and rows that
// apply it: a notice's message and a host row's name.
#include "comps/ALERT1_MSG.h"
#include "comps/HListItemRenderer.h"
#include "comps/ServerText.h"
#include "model/Model.h"
#include "model/RoomModel.h"

#include <QTest>

// Checks the cut on its own, from rows of text, bound and expected result, then feeds a short and
// a megabyte-long text to a notice and a host row and compares the sizes they hand back. A
// function ending in _data fills the table that its namesake reads with QFETCH, one run per row.
// init and cleanup surround every such run, so no row sees model state left by the one before.
class TestServerText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        Model::resetForTest();
        Model::getModel();
    }
    void cleanup() { Model::resetForTest(); }
    void cut_data();
    void cut();
    void shownWhereServerTextMeetsText_data();
    void shownWhereServerTextMeetsText();
};

void TestServerText::cut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("shown");
    // One character stored as a surrogate pair, so it counts as two units against a bound.
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");
    // The mark is a single unit added after the cut, so a shortened text can be max + 1 units
    // long.
    const QChar more(0x2026);
    QTest::newRow("empty") << QString() << 5 << QString();
    QTest::newRow("shorter") << QStringLiteral("abc") << 5 << QStringLiteral("abc");
    QTest::newRow("at the bound") << QStringLiteral("abcde") << 5 << QStringLiteral("abcde");
    QTest::newRow("a unit over") << QStringLiteral("abcdef") << 5 << QStringLiteral("abcde") + more;
    // Six units in all. Keeping five would leave half a pair, so the cut steps back to four.
    QTest::newRow("pair across the bound") << QStringLiteral("abcd") + face << 5 << QStringLiteral("abcd") + more;
    // Here the pair fills units four and five exactly, so it stays and only the x goes.
    QTest::newRow("pair before the bound")
        << QStringLiteral("abc") + face + u'x' << 5 << QStringLiteral("abc") + face + more;
    QTest::newRow("a megabyte") << QString(1 << 20, u'字') << 1000 << QString(1000, u'字') + more;
}

void TestServerText::cut()
{
    QFETCH(QString, text);
    QFETCH(int, max);
    QFETCH(QString, shown);
    QCOMPARE(ServerText::cut(text, max), shown);
}

void TestServerText::shownWhereServerTextMeetsText_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("message");
    QTest::addColumn<int>("name");
    QTest::newRow("short") << 10 << 10 << 10;
    // The + 1 is the mark that follows a cut text.
    QTest::newRow("a megabyte") << (1 << 20) << int(ServerText::kMessage) + 1 << int(ServerText::kField) + 1;
}

void TestServerText::shownWhereServerTextMeetsText()
{
    QFETCH(int, length);
    QFETCH(int, message);
    QFETCH(int, name);
    const QString text(length, u'x');
    ALERT1_MSG notice;
    notice.setMessage(text);
    QCOMPARE(notice.message().size(), message);
    HListItemRenderer row;
    auto room = RoomPtr::create();
    // Both fields get the same text, so L1 and L2 are each held to the kField bound whichever
    // field feeds them.
    room->NAME = text;
    room->AID = text;
    row.setData(QVariant::fromValue(room));
    QCOMPARE(row.L1().size(), name);
    QCOMPARE(row.L2().size(), name);
}

QTEST_MAIN(TestServerText)
#include "tst_server_text.moc"
