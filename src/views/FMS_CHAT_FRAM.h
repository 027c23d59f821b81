// The room of one host: video, sound, chat and paid video.
#pragma once

#include "views/View.h"

class FMS_CHAT_FRAM : public View
{
    Q_OBJECT
    QML_NAMED_ELEMENT(FMS_CHAT_FRAMController)
    QML_UNCREATABLE("made by the home view")

public:
    explicit FMS_CHAT_FRAM(QObject *parent = nullptr);

    static inline const LANGModel L_TITLE = LANGModel(QStringLiteral("視訊聊天"), QStringLiteral("视讯聊天"));
};
