// Generates and publishes the hosts' streams through the client's own encoders.
#include "hoststreams.h"

#include "mediaservice.h"
#include "platform/media/audioencoder.h"
#include "platform/media/videoencoder.h"
#include "platform/rtmp/netconnection.h"
#include "platform/rtmp/netstream.h"
#include "platform/rtmp/rtmpserver.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTime>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <cmath>
#include <cstring>

namespace localservice {

namespace {

// One picture every 100 ms makes 10 a second, and 8000 samples a second makes 800 samples of tone
// for each picture.
constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kFrameMs = 100;
constexpr int kSampleRate = 8000;
constexpr double kToneHz = 440;

// Copies the image into a new video frame. The result is an invalid frame when its memory cannot
// be mapped.
QVideoFrame frameOf(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGBA8888);
    QVideoFrame frame(QVideoFrameFormat(rgb.size(), QVideoFrameFormat::Format_RGBA8888));
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    const int rowBytes = rgb.width() * 4;
    // Copied row by row, because the frame may pad its rows: a row holds 320 * 4 = 1280 bytes, but
    // bytesPerLine() can be larger.
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(frame.bits(0) + y * frame.bytesPerLine(0), rgb.constScanLine(y), size_t(rowBytes));
    frame.unmap();
    return frame;
}

} // namespace

// Everything needed to publish one host's picture and tone. HostStreams owns it through m_shows.
// The streams and the clock stay null until the server has accepted the connection and then the
// publishing.
struct HostStreams::Show
{
    QString aid;
    QString name;
    QColor colour;
    rtmp::NetConnection *connection = nullptr;
    rtmp::NetStream *video = nullptr;
    rtmp::NetStream *audio = nullptr;
    QTimer *clock = nullptr;
    QElapsedTimer started;
    media::VideoEncoder videoEncoder;
    media::AudioEncoder audioEncoder;
    double phase = 0;
    qint64 samplesSent = 0;
    bool publishing = false;
    //! The rooms frozen now, kept by the HostStreams that own this show.
    const QSet<QString> *frozen = nullptr;

    ~Show()
    {
        // The clock goes first, so no tick reaches a deleted stream, and the streams go before the
        // connection they were made on.
        delete clock;
        delete video;
        delete audio;
        delete connection;
    }

    QImage picture() const
    {
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        image.fill(colour.isValid() ? colour : QColor(40, 60, 120));
        QPainter p(&image);
        p.setPen(Qt::white);
        QFont font = p.font();
        font.setPixelSize(28);
        p.setFont(font);
        p.drawText(QRect(0, 40, kWidth, 60), Qt::AlignCenter, name);
        font.setPixelSize(36);
        p.setFont(font);
        p.drawText(QRect(0, 120, kWidth, 60), Qt::AlignCenter,
                   QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
        // A moving bar, so every frame differs from the last.
        const int x = int(started.elapsed() / 20 % kWidth);
        // x grows one pixel every 20 ms, so about 5 pixels a picture, and starts again at the left
        // after 320 * 20 ms = 6.4 s.
        p.fillRect(x, kHeight - 16, 24, 12, Qt::yellow);
        return image;
    }

    // Sends one picture, then as much tone as the time since the last tick calls for. Needs
    // started to be running.
    void tick()
    {
        if (!publishing)
            return;
        // Looked up on each tick, so a change by setFrozen() takes effect within about 100 ms.
        if (frozen->contains(aid)) {
            // The clock goes on, so the tone does not rush to catch up once let go.
            samplesSent = started.elapsed() * kSampleRate / 1000;
            return;
        }
        const quint32 ts = quint32(started.elapsed());
        const QByteArray body = videoEncoder.encode(frameOf(picture()), ts);
        if (!body.isEmpty())
            video->sendVideo(ts, body);
        // The tone keeps pace with the clock, whatever the timer's jitter.
        const qint64 due = started.elapsed() * kSampleRate / 1000 - samplesSent;
        // On the first tick hardly any time has passed, so usually only the picture goes out. At
        // 100 ms, 100 * 8000 / 1000 = 800 samples are due.
        if (due <= 0)
            return;
        // Two bytes a sample, left uninitialized because the loop below fills each one.
        QByteArray pcm(int(due) * 2, Qt::Uninitialized);
        auto *s = reinterpret_cast<qint16 *>(pcm.data());
        for (qint64 i = 0; i < due; ++i) {
            s[i] = qint16(std::sin(phase) * 8000);
            phase += 2 * M_PI * kToneHz / kSampleRate;
        }
        // The phase carries over to the next tick, so the wave has no jump between blocks, and it
        // is kept below one turn so it does not lose precision as it grows.
        phase = std::fmod(phase, 2 * M_PI);
        samplesSent += due;
        // Packets carry the encoder's own timestamps, not ts, as one block of samples need not
        // give exactly one packet.
        for (const media::AudioEncoder::Packet &packet : audioEncoder.encode(pcm, kSampleRate))
            audio->sendAudio(packet.timestamp, packet.body);
    }
};

HostStreams::HostStreams(ServiceState *state, const QHostAddress &address, quint16 port, QObject *parent)
    : QObject(parent), m_state(state), m_address(address), m_port(port),
      m_token(QString::number(QRandomGenerator::system()->generate64(), 36))
{}

HostStreams::~HostStreams()
{
    // Done while m_frozen still exists, since the shows point to it.
    qDeleteAll(m_shows);
}

bool HostStreams::isOwnConnection(rtmp::ServerConnection *connection) const
{
    // value() gives an empty variant for a missing argument, so a short list simply does not
    // match.
    const QVariantList args = connection->connectArgs();
    return args.value(1).toString() == u"HOST_APP" && args.value(0).toString() == m_token &&
           connection->peerAddress().isLoopback();
}

bool HostStreams::isPublishing(const QString &aid) const
{
    const Show *show = m_shows.value(aid);
    return show && show->publishing;
}

// Kept apart from the shows: a room can be frozen before anyone enters, and stays so after its
// show is deleted.
void HostStreams::setFrozen(const QString &aid, bool frozen)
{
    if (frozen)
        m_frozen.insert(aid);
    else
        m_frozen.remove(aid);
}

void HostStreams::roomInUse(const QString &aid, bool inUse)
{
    if (!inUse) {
        // take() gives null for a room without a show, and deleting null does nothing.
        delete m_shows.take(aid);
        return;
    }
    if (m_shows.contains(aid))
        return;
    const Host *host = m_state->host(aid);
    if (!host)
        return;
    auto *show = new Show;
    show->aid = aid;
    show->name = host->name;
    show->colour = host->colour;
    show->frozen = &m_frozen;
    m_shows.insert(aid, show);
    media::VideoEncoderSettings settings;
    settings.width = kWidth;
    settings.height = kHeight;
    settings.fps = 1000.0 / kFrameMs;
    // A key frame every second: a player that comes in while the stream runs starts from one.
    settings.keyFrameInterval = 1000 / kFrameMs;
    show->videoEncoder.configure(settings);
    show->connection = new rtmp::NetConnection;
    // Connected before connect() is called below, so no status is missed.
    connect(show->connection, &rtmp::NetConnection::netStatus, this,
            [this, show](const QString &code, const QString &, const QVariantMap &) {
                if (code != u"NetConnection.Connect.Success")
                    return;
                show->video = new rtmp::NetStream(show->connection);
                show->audio = new rtmp::NetStream(show->connection);
                // The first picture goes out as the stream starts, for a player already waiting.
                connect(show->video, &rtmp::NetStream::netStatus, show->video,
                        [show](const QString &status, const QString &, const QVariantMap &) {
                            // A repeated start must not make a second clock.
                            if (status != u"NetStream.Publish.Start" || show->publishing)
                                return;
                            show->started.start();
                            // Set before the first tick, which would otherwise return at once.
                            show->publishing = true;
                            show->tick();
                            show->clock = new QTimer;
                            connect(show->clock, &QTimer::timeout, show->clock, [show] { show->tick(); });
                            show->clock->start(kFrameMs);
                        });
                show->video->publish(MediaService::hostStreamName(show->aid));
                show->audio->publish(MediaService::hostStreamName(show->aid) + u"_MIC");
            });
    // A server on every address is reached on loopback.
    const bool any =
        m_address == QHostAddress::Any || m_address == QHostAddress::AnyIPv4 || m_address == QHostAddress::AnyIPv6;
    const QHostAddress target = any ? QHostAddress(QHostAddress::LocalHost) : m_address;
    // An IPv6 address needs brackets to keep its colons apart from the port's: ::1 becomes [::1].
    const QString host4 =
        target.protocol() == QAbstractSocket::IPv6Protocol ? u'[' + target.toString() + u']' : target.toString();
    // isOwnConnection() reads these arguments by position: the token first, then HOST_APP.
    show->connection->connect(u"rtmp://" + host4 + u':' + QString::number(m_port) + u"/FCS_CHAT3/" + aid,
                              {m_token, QStringLiteral("HOST_APP")});
}

} // namespace localservice
