// Scripted camera (moving test pattern) and microphone (tone), paced by the wall clock.
#include "platform/capture/scripted.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QVideoFrameFormat>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace capture {

// The timer only prompts a look at the clock; elapsed decides whether a frame is due. made counts
// the frame slots used up since start(), including those that were skipped or muted.
struct ScriptedCameraBackend::Clock
{
    QTimer timer;
    QElapsedTimer elapsed;
    qint64 made = 0;
};

ScriptedCameraBackend::ScriptedCameraBackend(const ScriptedCamera &camera, QObject *parent)
    : CameraBackend(parent), m_camera(camera), m_muted(camera.startMuted), m_clock(std::make_unique<Clock>())
{
    m_clock->timer.setTimerType(Qt::PreciseTimer);
    connect(&m_clock->timer, &QTimer::timeout, this, &ScriptedCameraBackend::makeFrame);
}

ScriptedCameraBackend::~ScriptedCameraBackend() = default;

std::pair<QSize, double> ScriptedCameraBackend::configure(QSize size, double fps)
{
    QSize given = size;
    // An empty list accepts any size. Otherwise areas are compared: for 640x480 (307200), 320x240
    // is 230400 away and 1280x720 is 614400 away, so 320x240 wins.
    if (!m_camera.sizes.isEmpty() && !m_camera.sizes.contains(size)) {
        // The nearest area the device has.
        given = *std::min_element(m_camera.sizes.begin(), m_camera.sizes.end(), [&](QSize a, QSize b) {
            return std::abs(a.width() * a.height() - size.width() * size.height()) <
                   std::abs(b.width() * b.height() - size.width() * size.height());
        });
    }
    // YUV420P halves its colour planes in both directions, so each side is rounded down to an even
    // number, at least 2: 161 becomes 160.
    m_size = QSize(std::max(2, given.width() & ~1), std::max(2, given.height() & ~1));
    // maxFps must be at least 1, since std::clamp needs its lower bound not to exceed the upper
    // one.
    m_fps = std::clamp(fps, 1.0, m_camera.maxFps);
    // The timer interval is worked out from m_fps in start(), so a running camera has to be
    // restarted.
    if (running()) {
        stop();
        start();
    }
    return {m_size, m_fps};
}

void ScriptedCameraBackend::start()
{
    if (running())
        return;
    m_clock->elapsed.start();
    m_clock->made = 0;
    // Ticks about twice per frame, so a due frame is noticed within about half a period: at 15 fps
    // every 33 ms for frames 66.7 ms apart.
    m_clock->timer.start(std::max(1, int(500 / m_fps)));
}

void ScriptedCameraBackend::stop()
{
    m_clock->timer.stop();
}

bool ScriptedCameraBackend::running() const
{
    return m_clock->timer.isActive();
}

void ScriptedCameraBackend::setMuted(bool muted)
{
    if (muted == m_muted)
        return;
    m_muted = muted;
    Q_EMIT mutedChanged(muted);
}

void ScriptedCameraBackend::setMoving(bool moving)
{
    m_moving = moving;
}

void ScriptedCameraBackend::makeFrame()
{
    // Number of slots begun so far; the added one makes the first frame due at once. At 15 fps,
    // 100 ms gives int(1.5) + 1 = 2.
    const qint64 due = qint64(m_clock->elapsed.nsecsElapsed() * m_fps / 1e9) + 1;
    if (due <= m_clock->made)
        return;
    m_clock->made = due; // a late timer skips frames rather than bursting them
    // Muted time uses up slots but leaves m_frameNumber alone, so the pattern and the start times
    // go on from where they stopped.
    if (m_muted)
        return;

    QVideoFrame frame(QVideoFrameFormat(m_size, QVideoFrameFormat::Format_YUV420P));
    if (!frame.map(QVideoFrame::WriteOnly))
        return;
    const int w = m_size.width(), h = m_size.height();
    const int shift = m_moving ? m_frameNumber * 4 : 0;
    uchar *y = frame.bits(0);
    const int ys = frame.bytesPerLine(0);
    // Diagonal stripes that slide, and a box that travels across: motion everywhere.
    const int boxX = (shift * 2) % std::max(1, w - w / 4);
    for (int row = 0; row < h; ++row) {
        uchar *line = y + row * ys;
        for (int col = 0; col < w; ++col) {
            const bool inBox = col >= boxX && col < boxX + w / 4 && row >= h / 3 && row < 2 * h / 3;
            // Stripes are 16 pixels wide with luma 16 or 196, the box is 235. Where col + row +
            // shift is 20, 20 / 16 is odd and the pixel gets 196.
            line[col] = inBox ? 235 : uchar(16 + (((col + row + shift) / 16) % 2) * 180);
        }
    }
    // The colour planes are half as wide and high. The first rises from 90 at the top to just
    // under 150 at the bottom, the second is flat.
    for (int plane = 1; plane <= 2; ++plane) {
        uchar *p = frame.bits(plane);
        const int ps = frame.bytesPerLine(plane);
        for (int row = 0; row < h / 2; ++row)
            std::fill_n(p + row * ps, w / 2, uchar(plane == 1 ? 90 + (row * 2 * 60 / h) : 160));
    }
    frame.unmap();
    // Microseconds, counted from frames made and not from the clock: frame 3 at 15 fps starts at
    // 200000. start() does not reset the number.
    frame.setStartTime(qint64(m_frameNumber * 1e6 / m_fps));
    ++m_frameNumber;
    Q_EMIT this->frame(frame);
}

// due is the number of samples the clock has called for since start(), whether or not they were
// emitted.
struct ScriptedMicrophoneBackend::Clock
{
    QTimer timer;
    QElapsedTimer elapsed;
    qint64 due = 0;
};

ScriptedMicrophoneBackend::ScriptedMicrophoneBackend(const ScriptedMicrophone &microphone, QObject *parent)
    : MicrophoneBackend(parent), m_mic(microphone), m_muted(microphone.startMuted), m_clock(std::make_unique<Clock>())
{
    m_clock->timer.setTimerType(Qt::PreciseTimer);
    connect(&m_clock->timer, &QTimer::timeout, this, &ScriptedMicrophoneBackend::makeSamples);
}

ScriptedMicrophoneBackend::~ScriptedMicrophoneBackend() = default;

int ScriptedMicrophoneBackend::configure(int sampleRate)
{
    // An empty list accepts any rate; a rate missing from the list falls back to the first one,
    // not the nearest.
    if (m_mic.rates.isEmpty() || m_mic.rates.contains(sampleRate))
        m_rate = sampleRate;
    else
        m_rate = m_mic.rates.first();
    return m_rate;
}

void ScriptedMicrophoneBackend::start()
{
    if (running())
        return;
    m_clock->elapsed.start();
    m_clock->due = 0;
    m_clock->timer.start(20);
}

void ScriptedMicrophoneBackend::stop()
{
    m_clock->timer.stop();
}

bool ScriptedMicrophoneBackend::running() const
{
    return m_clock->timer.isActive();
}

void ScriptedMicrophoneBackend::setMuted(bool muted)
{
    if (muted == m_muted)
        return;
    m_muted = muted;
    Q_EMIT mutedChanged(muted);
}

void ScriptedMicrophoneBackend::makeSamples()
{
    // The total is worked out from the start each time, so timer jitter and rounding do not add
    // up. At 8000 Hz a 20 ms tick brings about 160 samples.
    const qint64 due = m_clock->elapsed.nsecsElapsed() * m_rate / 1000000000LL;
    const qint64 count = std::min<qint64>(due - m_clock->due, m_rate); // at most a second after a stall
    // Moved on before the muted check, so sound from muted time is dropped and not delivered in a
    // lump after unmuting.
    m_clock->due = due;
    if (count <= 0 || m_muted)
        return;
    QByteArray pcm(count * 2, Qt::Uninitialized);
    auto *s = reinterpret_cast<qint16 *>(pcm.data());
    const double step = 2 * std::numbers::pi * m_mic.toneHz / m_rate;
    for (qint64 i = 0; i < count; ++i) {
        // m_phase carries over between blocks, which keeps the tone free of clicks at their edges.
        // An amplitude of 0.5 peaks near 16384; above 1 the value would no longer fit 16 bits.
        s[i] = qint16(std::lround(std::sin(m_phase) * m_mic.amplitude * 32767));
        m_phase = std::fmod(m_phase + step, 2 * std::numbers::pi);
    }
    m_made += count;
    Q_EMIT samples(pcm);
}

} // namespace capture
