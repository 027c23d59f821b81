// The click hook every button handler calls first.
#pragma once

#include <QByteArray>

class FMS_SOUND
{
public:
    struct SoundSetting
    {
        double volume = 0.2;
        double pan = 0; //!< centre
    };

    //! No effect: the click sound it holds is never played.
    static void CLICK_START() {}

    //! The embedded click (16-bit mono PCM at 22050 Hz) and its setting, made on first use.
    static const QByteArray &CLICK_SOUND();
    static const SoundSetting &SETTING();
};
