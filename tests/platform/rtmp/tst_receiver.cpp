// The receive thread alone on real sockets: how it reports the end of a connection.
#include "platform/rtmp/chunkstream.h"
#include "platform/rtmp/receiver.h"

#include <QTest>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using rtmp::ChunkStream;
using rtmp::Receiver;

namespace {

//! A socket that is closed when it goes.
struct Fd
{
    int fd = -1;
    explicit Fd(int f = -1) : fd(f) {}
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
};

sockaddr_in loopback(quint16 port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

quint16 portOf(int fd)
{
    sockaddr_in a{};
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
    return ntohs(a.sin_port);
}

//! Waits, with a hang bound, until the socket reports one of events.
bool waitFor(int fd, short events)
{
    pollfd p{fd, events, 0};
    return ::poll(&p, 1, 10000) == 1 && (p.revents & (events | POLLERR));
}

//! A loopback port nothing listens on, TCP or UDP: bound and closed again.
quint16 freePort(int type)
{
    Fd s(::socket(AF_INET, type, 0));
    sockaddr_in a = loopback(0);
    ::bind(s.fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    return portOf(s.fd);
}

//! A TCP socket whose connection was refused: its first read fails with the refusal, the next
//! finds it closed.
int refusedTcp()
{
    const quint16 port = freePort(SOCK_STREAM);
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    const sockaddr_in to = loopback(port);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&to), sizeof to) == 0 || errno != EINPROGRESS ||
        !waitFor(fd, POLLOUT)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

//! A connected UDP socket whose peer went away (its next read fails with the refusal), with an
//! empty datagram queued behind the failure (which a read after it takes as the peer's close).
int refusedThenClosedUdp()
{
    const quint16 port = freePort(SOCK_DGRAM);
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    sockaddr_in self = loopback(0);
    const sockaddr_in peer = loopback(port);
    ::bind(fd, reinterpret_cast<sockaddr *>(&self), sizeof self);
    ::connect(fd, reinterpret_cast<const sockaddr *>(&peer), sizeof peer);
    // Nothing at the peer's port: the refusal comes back and waits on the socket.
    if (::send(fd, "x", 1, 0) != 1 || !waitFor(fd, POLLERR)) {
        ::close(fd);
        return -1;
    }
    Fd back(::socket(AF_INET, SOCK_DGRAM, 0));
    const sockaddr_in to = loopback(portOf(fd));
    if (::bind(back.fd, reinterpret_cast<const sockaddr *>(&peer), sizeof peer) != 0 ||
        ::sendto(back.fd, "", 0, 0, reinterpret_cast<const sockaddr *>(&to), sizeof to) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

class TestReceiver : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theFirstEndIsKept_data();
    void theFirstEndIsKept();
};

void TestReceiver::theFirstEndIsKept_data()
{
    QTest::addColumn<bool>("udp");
    QTest::newRow("tcp: refused, then closed") << false;
    QTest::newRow("udp: refused, then an empty datagram, read as the close") << true;
}

void TestReceiver::theFirstEndIsKept()
{
    // The reader thread meets the end; what the owner reads after stopping it (the socket's last
    // bytes, as when the socket itself reports a failure) must not replace that end with a later one.
    QFETCH(bool, udp);
    Fd socket(udp ? refusedThenClosedUdp() : refusedTcp());
    QVERIFY(socket.fd >= 0);

    ChunkStream client(ChunkStream::Role::Client), server(ChunkStream::Role::Server);
    client.start();
    server.start();
    for (int i = 0; i < 10 && (client.hasOutput() || server.hasOutput()); ++i) {
        server.feed(client.takeOutput());
        client.feed(server.takeOutput());
    }
    QVERIFY(client.isHandshakeDone());

    std::mutex chunksMutex;
    std::atomic<int> woken{0};
    Receiver receiver(socket.fd, &client, &chunksMutex, [&woken] { ++woken; });
    QVERIFY(receiver.start());
    QTRY_VERIFY_WITH_TIMEOUT(woken > 0, 10000);
    receiver.stop();
    receiver.readRest();
    const Receiver::Batch batch = receiver.take();
    QCOMPARE(batch.end, Receiver::End::ReadFailed);
    QCOMPARE(batch.error, ECONNREFUSED);
    QVERIFY(batch.messages.empty());
}

QTEST_GUILESS_MAIN(TestReceiver)
#include "tst_receiver.moc"
