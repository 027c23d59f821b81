// The main menu.
#pragma once

#include "views/View.h"

class FMS_MENU : public View
{
    Q_OBJECT
    QML_NAMED_ELEMENT(FMS_MENUController)
    QML_UNCREATABLE("made by the home view")

public:
    explicit FMS_MENU(QObject *parent = nullptr);

    static inline const LANGModel L_TITLE = LANGModel(QStringLiteral("主選單"), QStringLiteral("主选单"));
};
