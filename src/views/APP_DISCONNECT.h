// The network-lost screen: shown until the network is back.
#pragma once

#include "views/View.h"

class APP_DISCONNECT : public View
{
    Q_OBJECT
    QML_NAMED_ELEMENT(APP_DISCONNECTController)
    QML_UNCREATABLE("made by the home view")

public:
    explicit APP_DISCONNECT(QObject *parent = nullptr);

    static inline const LANGModel L_TITLE = LANGModel(QStringLiteral("網路異常"), QStringLiteral("网路异常"));
};
