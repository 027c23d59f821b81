// The receive half of a client connection: its socket read and chunk parsing, on a thread of its own.
#pragma once

#include "platform/rtmp/chunkstream.h"

#include <QtGlobal>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace rtmp {

//! Reads a connected socket on its own thread, feeds the bytes to the connection's chunk layer and
//! hands the reassembled messages to the owner in batches.
//!
//! A thread of its own so that a fast stream costs one wake-up per batch, not one per message on
//! the owner's event loop: once media flows the socket's low-water mark holds a read back until
//! kLowWater bytes are there, and the wait is bounded by kMaxWaitMs so a small command or status
//! behind it is never held longer. wake() is called on the reader's thread when a batch becomes
//! ready and none was waiting; the owner then calls take() on its own thread.
//!
//! The chunk layer is the owner's: every use of it while the reader runs holds chunksMutex.
//! stop() returns once the thread has ended, and nothing is read or woken after it; it must come
//! before the socket is closed.
class Receiver
{
public:
    //! A read wakes the thread once this much has arrived, or after kMaxWaitMs.
    static constexpr int kLowWater = 256 * 1024;
    static constexpr int kMaxWaitMs = 40;
    //! Messages not yet taken, in bytes, beyond which the reader stops reading until the owner
    //! takes them: a stalled owner holds the peer back as an unread socket would.
    static constexpr qint64 kMaxPending = 32 * 1024 * 1024;

    enum class End
    {
        None,
        //! The peer closed (or reset) the connection.
        PeerClosed,
        //! A read failed; error holds the errno.
        ReadFailed,
        //! The chunk layer broke on what arrived; its error() says why.
        Broken,
    };
    struct Batch
    {
        std::vector<Message> messages;
        End end = End::None;
        int error = 0;
    };

    Receiver(qintptr socket, ChunkStream *chunks, std::mutex *chunksMutex, std::function<void()> wake);
    ~Receiver();
    Receiver(const Receiver &) = delete;
    Receiver &operator=(const Receiver &) = delete;

    //! false when the thread could not be started.
    bool start();
    void stop();
    //! After stop(): reads what the socket still holds, here and without waiting, into the batch;
    //! nothing once the connection has ended.
    void readRest();
    //! What has arrived since the last take(), in order.
    Batch take();

private:
    //! One read and its parse. false when the connection ended (the end is in the batch) or
    //! stop() was asked for. wouldBlock: nothing was there. notify: call wake() for a new batch.
    bool readOnce(bool *wouldBlock, bool notify);
    void run();
    void setLowWater(int bytes);

    const int m_fd;
    ChunkStream *const m_chunks;
    std::mutex *const m_chunksMutex;
    std::function<void()> m_wake;
    int m_stopFd = -1;
    std::thread m_thread;
    std::atomic<bool> m_running{false};

    //! The reader's own state.
    bool m_mediaSeen = false;
    End m_end = End::None;
    int m_lowWater = 1;

    std::mutex m_inboxMutex;
    std::condition_variable m_taken;
    Batch m_inbox;
    qint64 m_pendingBytes = 0;
    bool m_woken = false;
    bool m_stopping = false;
};

} // namespace rtmp
