// The host lists: online, busy, favourites and the hosts the member has paid.
#pragma once

#include "views/View.h"

class FMS_FRAM : public View
{
    Q_OBJECT
    QML_NAMED_ELEMENT(FMS_FRAMController)
    QML_UNCREATABLE("made by the home view")

public:
    explicit FMS_FRAM(QObject *parent = nullptr);

    static inline const LANGModel L_TITLE = LANGModel(QStringLiteral("主持人列表"), QStringLiteral("主持人列表"));
};
