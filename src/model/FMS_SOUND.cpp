// The click sound the hook holds; made once, never played.
#include "model/FMS_SOUND.h"

#include <QtEndian>
#include <cmath>

const QByteArray &FMS_SOUND::CLICK_SOUND()
{
    static const QByteArray pcm = [] {
        // 15 ms of a decaying 2 kHz tone.
        constexpr int rate = 22050;
        constexpr int samples = rate * 15 / 1000;
        QByteArray out(samples * 2, Qt::Uninitialized);
        for (int i = 0; i < samples; ++i) {
            const double t = double(i) / rate;
            const double v = std::sin(2 * M_PI * 2000 * t) * std::exp(-t * 300);
            qToLittleEndian<qint16>(qint16(v * 32767 * 0.8), out.data() + 2 * i);
        }
        return out;
    }();
    return pcm;
}

const FMS_SOUND::SoundSetting &FMS_SOUND::SETTING()
{
    static const SoundSetting setting;
    return setting;
}
