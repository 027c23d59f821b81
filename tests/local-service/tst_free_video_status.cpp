// What the local media server tells a room about the host's free video once paid video ends: the
// user who paid, the others in the room, a user whose stop found nothing running, and the host
// coming back online; rooms with free video against a room without.
#include "localservice.h"
#include "mediaservice.h"
#include "platform/rtmp/netconnection.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using localservice::MediaService;

namespace {

//! One call the server made on a room client: its name and arguments.
struct Heard
{
    QString method;
    QVariantList args;
    QString text() const
    {
        QStringList a;
        for (const QVariant &v : args)
            a << (v.typeId() == QMetaType::QVariantList ? QStringLiteral("[..]") : v.toString());
        return method + u'(' + a.join(u',') + u')';
    }
};

//! A room client on the client's own connection, keeping every status and stream call it hears.
struct Visitor
{
    rtmp::NetConnection connection;
    QString status;
    QList<Heard> heard;

    Visitor()
    {
        connection.setClient([this](const QString &method, const QVariantList &args) -> std::optional<QVariant> {
            if (method == u"FCS_STAT" || method == u"AV_SHOW")
                heard << Heard{method, args};
            return QVariant();
        });
        QObject::connect(&connection, &rtmp::NetConnection::netStatus, &connection,
                         [this](const QString &code, const QString &, const QVariantMap &) { status = code; });
    }
    //! In the room of aid; a member (uid given) is logged in too. True once the room has told the
    //! visitor the host's state (the join's last status).
    bool enter(quint16 port, const QString &aid, const QString &name, const QString &connectId, const QString &uid = {})
    {
        connection.connect(QStringLiteral("rtmp://127.0.0.1:%1/FCS_CHAT3/%2").arg(port).arg(aid),
                           {name, QString(), QString(), uid, connectId, QStringLiteral("0")});
        if (!QTest::qWaitFor([this] { return !status.isEmpty(); }, 5000) || status != u"NetConnection.Connect.Success")
            return false;
        if (!uid.isEmpty())
            connection.call(QStringLiteral("UID_LOGON"), {},
                            {QStringLiteral("demo"), QString(), QStringLiteral("demo1234")});
        return roundTrip();
    }
    //! Waits for the answer to a call of its own: whatever the server sent before it has come.
    bool roundTrip()
    {
        bool answered = false;
        connection.call(QStringLiteral("CHECK_ONLINE"), [&answered](bool, const QVariant &) { answered = true; });
        return QTest::qWaitFor([&answered] { return answered; }, 5000);
    }
    //! What it heard since the mark, as text.
    QStringList since(qsizetype mark) const
    {
        QStringList out;
        for (qsizetype i = mark; i < heard.size(); ++i)
            out << heard.at(i).text();
        return out;
    }
};

} // namespace

class TstFreeVideoStatus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void paidVideoEnds_data();
    void paidVideoEnds();
    void aStopWithNothingRunning_data();
    void aStopWithNothingRunning();
    void theHostBackOnline_data();
    void theHostBackOnline();

private:
    quint16 port() const { return m_media->ports().first(); }
    //! The calls a room of aid gives a user when the host is free: the free video and its stream
    //! where the room has one, else the host's plain online status.
    static QStringList hostFree(const QString &aid);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<localservice::LocalService> m_service;
    std::unique_ptr<MediaService> m_media;
};

void TstFreeVideoStatus::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    localservice::LocalService::Options o;
    o.dataDir = m_dir->path();
    o.fastHash = true;
    m_service = std::make_unique<localservice::LocalService>(o);
    QString error;
    QVERIFY2(m_service->start(&error), qPrintable(error));
    MediaService::Options mo;
    mo.hostAnswerMs = 20;
    // Only the calls are read here, not the pictures.
    mo.hostStreams = false;
    m_media = std::make_unique<MediaService>(&m_service->state(), mo);
    QVERIFY2(m_media->start(&error), qPrintable(error));
}

void TstFreeVideoStatus::cleanup()
{
    m_media.reset();
    m_service.reset();
    m_dir.reset();
}

QStringList TstFreeVideoStatus::hostFree(const QString &aid)
{
    const QString stream = MediaService::hostStreamName(aid);
    // 小君 (a1004) gives free video, Amy (a1003) free one-to-many; 小雨 (a1001) none.
    if (aid == u"a1004")
        return {QStringLiteral("FCS_STAT(205,,[..])"), u"AV_SHOW(5,小君," + stream + u",)"};
    if (aid == u"a1003")
        return {QStringLiteral("FCS_STAT(204,,[..])"), u"AV_SHOW(4,Amy," + stream + u",)"};
    return {QStringLiteral("FCS_STAT(200,,[..])")};
}

void TstFreeVideoStatus::paidVideoEnds_data()
{
    QTest::addColumn<QString>("aid");
    //! 2 one-to-many, 3 one-to-one.
    QTest::addColumn<double>("view");
    //! How it ends: "user" (the member's stop), "host" (the host ends it), "asked" (the member's
    //! stop before the host answered: nothing billed).
    QTest::addColumn<QString>("end");
    //! What the others in the room are told while the host is busy with it.
    QTest::addColumn<QString>("busy");

    QTest::newRow("free video, one-to-one stopped") << "a1004" << 3.0 << "user"
                                                    << "-233";
    QTest::newRow("free video, one-to-many stopped") << "a1004" << 2.0 << "user"
                                                     << "-222";
    QTest::newRow("free video, ended by the host") << "a1004" << 2.0 << "host"
                                                   << "-222";
    QTest::newRow("free video, stopped while asked") << "a1004" << 2.0 << "asked"
                                                     << "";
    QTest::newRow("free one-to-many, one-to-one stopped") << "a1003" << 3.0 << "user"
                                                          << "-233";
    QTest::newRow("no free video, one-to-many stopped") << "a1001" << 2.0 << "user"
                                                        << "-222";
}

void TstFreeVideoStatus::paidVideoEnds()
{
    QFETCH(QString, aid);
    QFETCH(double, view);
    QFETCH(QString, end);
    QFETCH(QString, busy);

    Visitor member, guest;
    QVERIFY(member.enter(port(), aid, QStringLiteral("示範會員"), QStringLiteral("PAY001"), QStringLiteral("1")));
    QVERIFY(guest.enter(port(), aid, QStringLiteral("訪客1"), QStringLiteral("GST001")));
    // Both came in to the host's free state.
    QCOMPARE(member.since(member.heard.size() - hostFree(aid).size()), hostFree(aid));
    QCOMPARE(guest.since(0).mid(1), hostFree(aid));

    if (end == u"asked")
        m_media->setHostAnswer(MediaService::HostAnswer::Silent);
    QSignalSpy billed(m_media.get(), &MediaService::billed);
    QSignalSpy ended(m_media.get(), &MediaService::paidEnded);
    member.connection.call(QStringLiteral("PAY_ACTION"), {}, {aid, view, view, QStringLiteral("PAY001")});
    if (end == u"asked") {
        const QString asked = view == 2 ? QStringLiteral("2020") : QStringLiteral("2030");
        QTRY_VERIFY(member.since(0).contains(u"FCS_STAT(" + asked + u",,[..])"));
    } else {
        QTRY_COMPARE(billed.size(), 1);
        QVERIFY(guest.roundTrip());
        QVERIFY2(guest.since(0).contains(u"FCS_STAT(" + busy + u",,[..])"), qPrintable(guest.since(0).join(u' ')));
    }

    const qsizetype memberMark = member.heard.size();
    const qsizetype guestMark = guest.heard.size();
    if (end == u"host")
        m_media->endPaidVideo(aid);
    else
        member.connection.call(QStringLiteral("PAY_ACTION"), {}, {aid, -view, -view, QStringLiteral("PAY001")});
    QTRY_COMPARE(ended.size(), 1);
    QVERIFY(member.roundTrip());
    QVERIFY(guest.roundTrip());
    // The paid video's end, then, where the room has it, the free video again; the others are told
    // the host is free.
    const QStringList again = aid == u"a1001" ? QStringList() : hostFree(aid);
    QCOMPARE(member.since(memberMark), QStringList{QStringLiteral("FCS_STAT(201,,[..])")} + again);
    QCOMPARE(guest.since(guestMark), end == u"asked" ? QStringList() : hostFree(aid));
    QCOMPARE(m_service->state().host(aid)->r4, QStringLiteral("1"));
}

void TstFreeVideoStatus::aStopWithNothingRunning_data()
{
    QTest::addColumn<QString>("aid");
    QTest::addColumn<double>("view");
    QTest::newRow("free video, one-to-many") << "a1004" << -2.0;
    QTest::newRow("free video, one-to-one") << "a1004" << -3.0;
    QTest::newRow("free one-to-many") << "a1003" << -2.0;
    QTest::newRow("no free video") << "a1001" << -2.0;
}

void TstFreeVideoStatus::aStopWithNothingRunning()
{
    QFETCH(QString, aid);
    QFETCH(double, view);
    // A guest's stop goes out with nothing billed or asked; the client stopped the host's stream
    // as it sent it, so a room with free video gives the stream again.
    Visitor guest;
    QVERIFY(guest.enter(port(), aid, QStringLiteral("訪客1"), QStringLiteral("GST001")));
    const qsizetype mark = guest.heard.size();
    guest.connection.call(QStringLiteral("PAY_ACTION"), {}, {aid, view, view, QStringLiteral("GST001")});
    QVERIFY(guest.roundTrip());
    QCOMPARE(guest.since(mark), aid == u"a1001" ? QStringList() : hostFree(aid));
}

void TstFreeVideoStatus::theHostBackOnline_data()
{
    QTest::addColumn<QString>("aid");
    QTest::newRow("free video") << "a1004";
    QTest::newRow("free one-to-many") << "a1003";
    QTest::newRow("no free video") << "a1001";
}

void TstFreeVideoStatus::theHostBackOnline()
{
    QFETCH(QString, aid);
    Visitor guest;
    QVERIFY(guest.enter(port(), aid, QStringLiteral("訪客1"), QStringLiteral("GST001")));
    m_media->setHostOnline(aid, false);
    QVERIFY(guest.roundTrip());
    const qsizetype mark = guest.heard.size();
    m_media->setHostOnline(aid, true);
    QVERIFY(guest.roundTrip());
    QCOMPARE(guest.since(mark), hostFree(aid));
}

QTEST_GUILESS_MAIN(TstFreeVideoStatus)
#include "tst_free_video_status.moc"
