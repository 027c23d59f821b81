// The receive half of a client connection, on a thread of its own.
#include "platform/rtmp/receiver.h"

#include "logging.h"

#include <algorithm>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rtmp {

namespace {

// Room for a few video frames of a fast stream per read, without asking the kernel first how much
// is there; more is read on the next turn.
constexpr qsizetype kReadRoom = 256 * 1024;

bool isMedia(const Message &m)
{
    return m.type == AudioMessage || m.type == VideoMessage || m.type == AggregateMessage;
}

} // namespace

Receiver::Receiver(qintptr socket, ChunkStream *chunks, std::mutex *chunksMutex, std::function<void()> wake)
    : m_fd(int(socket)), m_chunks(chunks), m_chunksMutex(chunksMutex), m_wake(std::move(wake))
{}

Receiver::~Receiver()
{
    stop();
    if (m_stopFd >= 0)
        ::close(m_stopFd);
}

bool Receiver::start()
{
    if (m_running)
        return true;
    if (m_stopFd < 0)
        m_stopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_stopFd < 0)
        return false;
    try {
        m_thread = std::thread([this] { run(); });
    } catch (const std::system_error &) {
        return false;
    }
    m_running = true;
    return true;
}

void Receiver::stop()
{
    if (!m_running)
        return;
    {
        std::lock_guard lock(m_inboxMutex);
        m_stopping = true;
    }
    m_taken.notify_all();
    const eventfd_t one = 1;
    // A thread blocked in poll() wakes at once; one that is reading sees it on its next wait.
    while (::eventfd_write(m_stopFd, one) < 0 && errno == EINTR) {
    }
    m_thread.join();
    m_running = false;
    std::lock_guard lock(m_inboxMutex);
    m_stopping = false;
}

void Receiver::setLowWater(int bytes)
{
    if (bytes == m_lowWater)
        return;
    if (::setsockopt(m_fd, SOL_SOCKET, SO_RCVLOWAT, &bytes, sizeof bytes) == 0)
        m_lowWater = bytes;
}

bool Receiver::readOnce(bool *wouldBlock, bool notify)
{
    *wouldBlock = false;
    // The first end is the one that happened: a read after it (readRest() once the thread has met
    // the end) would only see the connection already gone, a failed read as a plain close.
    if (m_end != End::None)
        return false;
    // Servers that write each reply message on its own without TCP_NODELAY (nginx-rtmp) wait for
    // our ACK between them; a delayed ACK costs 40 ms a round. Until media flows, acknowledge at
    // once. The option does not stick, so it is set again before each read.
    if (!m_mediaSeen) {
        const int one = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_QUICKACK, &one, sizeof one);
    }
    std::vector<Message> got;
    End end = End::None;
    int error = 0;
    bool output = false;
    {
        std::lock_guard lock(*m_chunksMutex);
        // Straight into the chunk layer's input: at 20 Mbit/s a fresh array per read cost more
        // than the parsing.
        ssize_t n;
        do {
            n = ::recv(m_fd, m_chunks->inputSpace(kReadRoom), size_t(kReadRoom), MSG_DONTWAIT);
        } while (n < 0 && errno == EINTR);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            m_chunks->feedWritten(0);
            *wouldBlock = true;
            return true;
        }
        if (n < 0 && errno != ECONNRESET) {
            error = errno;
            end = End::ReadFailed;
        } else if (n <= 0) {
            // A reset loses nothing the peer meant us to read: the same as its close.
            end = End::PeerClosed;
        }
        if (!m_chunks->feedWritten(std::max<ssize_t>(n, 0))) {
            // What this read completed is dropped with it: the stream is broken.
            m_chunks->takeMessages();
            end = End::Broken;
        } else {
            got = m_chunks->takeMessages();
        }
        output = m_chunks->hasOutput();
    }
    m_end = end;
    if (!m_mediaSeen)
        m_mediaSeen = std::any_of(got.begin(), got.end(), isMedia);
    if (got.empty() && !output && end == End::None)
        return true;
    qint64 bytes = 0;
    for (const Message &m : got)
        bytes += m.body.size();
    bool wake = false;
    {
        std::unique_lock lock(m_inboxMutex);
        m_pendingBytes += bytes;
        if (m_inbox.messages.empty())
            m_inbox.messages = std::move(got);
        else
            std::move(got.begin(), got.end(), std::back_inserter(m_inbox.messages));
        if (end != End::None) {
            m_inbox.end = end;
            m_inbox.error = error;
        }
        wake = notify && !m_woken;
        m_woken = m_woken || notify;
        if (wake && m_wake) {
            lock.unlock();
            m_wake();
            lock.lock();
        }
        if (notify)
            m_taken.wait(lock, [this] { return m_pendingBytes <= kMaxPending || m_stopping; });
        if (m_stopping)
            return false;
    }
    return end == End::None;
}

void Receiver::run()
{
    pthread_setname_np(pthread_self(), "rtmp-receive");
    pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_stopFd, POLLIN, 0}};
    for (;;) {
        // With the mark set, a wait ends when it is reached, or after kMaxWaitMs with what is there.
        const int r = ::poll(fds, 2, m_lowWater > 1 ? kMaxWaitMs : -1);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0 || (fds[1].revents & POLLIN))
            break;
        bool wouldBlock = false;
        if (!readOnce(&wouldBlock, true))
            break;
        if (wouldBlock) {
            // A wait that timed out on an empty socket: the stream paused, so the next byte
            // wakes the reader instead of the clock doing so every kMaxWaitMs.
            if (r == 0)
                setLowWater(1);
        } else if (m_mediaSeen) {
            setLowWater(kLowWater);
        }
    }
    // Later reads (readRest()) take what is there without waiting for a mark.
    setLowWater(1);
}

void Receiver::readRest()
{
    if (m_running)
        return;
    // Bounded: a peer that still streams fast would otherwise keep this going.
    bool wouldBlock = false;
    for (int i = 0; i < 16 && readOnce(&wouldBlock, false) && !wouldBlock; ++i) {
    }
}

Receiver::Batch Receiver::take()
{
    std::lock_guard lock(m_inboxMutex);
    Batch out = std::move(m_inbox);
    m_inbox = Batch();
    m_woken = false;
    m_pendingBytes = 0;
    m_taken.notify_all();
    return out;
}

} // namespace rtmp
