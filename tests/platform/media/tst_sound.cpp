// Sound output into a real PulseAudio server with a null sink: buffer time, resampling, playback.
#include "mediatest.h"
#include "platform/media/player.h"
#include "platform/media/soundoutput.h"
#include "support/eventorder.h"

#include <QAudioDevice>
#include <QGuiApplication>
#include <QMediaDevices>
#include <QSignalSpy>
#include <cmath>

using namespace media;

namespace {
bool g_pulse = false;
QByteArray g_pulseOutput;

QByteArray tone(double seconds, int rate, int channels)
{
    const int n = int(seconds * rate);
    QByteArray pcm(n * channels * 2, Qt::Uninitialized);
    auto *s = reinterpret_cast<qint16 *>(pcm.data());
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c)
            s[i * channels + c] = qint16(8000 * std::sin(i * 2 * M_PI * 440 / rate));
    return pcm;
}

//! The state pactl reports for our null sink: "RUNNING" while a stream plays into it.
QString nullSinkState()
{
    QProcess pactl;
    pactl.start("pactl", {"list", "short", "sinks"});
    if (!pactl.waitForFinished(5000))
        return {};
    for (const QByteArray &line : pactl.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() >= 5 && fields.at(1) == "null")
            return QString::fromLatin1(fields.at(4));
    }
    return {};
}
} // namespace

class TestSound : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The install script installs pulseaudio; without it the sound path goes untested.
        QVERIFY2(g_pulse, qPrintable("PulseAudio could not be started: " + QString::fromLocal8Bit(g_pulseOutput)));
        QVERIFY(!QMediaDevices::defaultAudioOutput().isNull());
    }

    void playsOnlyOnceTheBufferTimeIsQueued_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::newRow("8 kHz mono") << 8000 << 1;
        QTest::newRow("22 kHz stereo") << 22050 << 2;
        QTest::newRow("44.1 kHz mono") << 44100 << 1;
    }
    void playsOnlyOnceTheBufferTimeIsQueued()
    {
        QFETCH(int, rate);
        QFETCH(int, channels);
        SoundOutput out;
        QSignalSpy unavailable(&out, &SoundOutput::unavailable);
        out.setBufferTime(0.3);
        out.write(tone(0.2, rate, channels), rate, channels);
        QCOMPARE(out.framesPlayed(), 0);
        // The output feeds the device every 10 ms: after several of its turns still nothing.
        QVERIFY(support::timersDueWithinRan(50));
        QCOMPARE(out.framesPlayed(), 0);
        out.write(tone(0.5, rate, channels), rate, channels);
        QTRY_VERIFY(out.framesPlayed() > 0);
        QCOMPARE(unavailable.count(), 0);
        QVERIFY(out.available());
        // What reaches the device is in its format, resampled where the rates differ.
        const int deviceRate = out.deviceFormat().sampleRate();
        QTRY_VERIFY_WITH_TIMEOUT(out.framesPlayed() >= qint64(0.65 * deviceRate), 3000);
        QVERIFY(out.framesPlayed() <= qint64(0.72 * deviceRate));
        QCOMPARE(out.framesDropped(), 0);
    }

    void liveSoundNeverDriftsFarBehind()
    {
        SoundOutput out;
        out.setBufferTime(0.3);
        // 5 s in one write against 0.3 s of buffer and 1 s of allowance leaves about 3.7 s to cut.
        // The check follows without a turn of the event loop, so the cut happens inside write.
        out.write(tone(5, 8000, 1), 8000, 1);
        // More than a second past the buffer time is cut from the front.
        QVERIFY(out.framesDropped() >= qint64(3.5 * out.deviceFormat().sampleRate()) - 10);
    }

    void playerPlaysAStreamsSound()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("s.flv");
        QCOMPARE(mediatest::runFfmpeg({"-f", "lavfi", "-i", "sine=r=8000", "-t", "1", "-c:a", "nellymoser", path}),
                 QString());
        // The streams of the tests before are gone, so the one that plays below is this one's.
        QTRY_VERIFY(nullSinkState() != QLatin1String("RUNNING"));
        Player player;
        player.setBufferTime(0.3);
        QSignalSpy unavailable(&player, &Player::soundUnavailable);
        for (const auto &t : mediatest::readTags(path))
            if (t.type == media::flv::Audio)
                player.pushAudio(t.timestamp, t.body);
        QTRY_VERIFY(player.samplesDecoded() >= 7900);
        // The sound server plays it: a device that failed to take it would have said so first.
        QTRY_COMPARE(nullSinkState(), QStringLiteral("RUNNING"));
        QVERIFY(player.soundAvailable());
        QCOMPARE(unavailable.count(), 0);
    }
};

int main(int argc, char **argv)
{
    // A sound server of our own, with nothing but a null sink, in a folder of its own.
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    qputenv("HOME", runtime.path().toUtf8());
    qunsetenv("PULSE_SERVER");
    {
        QProcess pulse;
        pulse.start("pulseaudio", {"-n", "--daemonize=yes", "--exit-idle-time=-1", "--log-target=stderr", "-L",
                                   "module-null-sink sink_name=null", "-L", "module-native-protocol-unix", "-L",
                                   "module-always-sink"});
        g_pulse = pulse.waitForFinished(15000) && pulse.exitCode() == 0;
        g_pulseOutput = pulse.readAllStandardError() + pulse.errorString().toLocal8Bit();
    }
    int rc;
    {
        QGuiApplication app(argc, argv);
        TestSound test;
        rc = QTest::qExec(&test, argc, argv);
    }
    if (g_pulse)
        QProcess::execute("pulseaudio", {"-k"});
    return rc;
}

#include "tst_sound.moc"
