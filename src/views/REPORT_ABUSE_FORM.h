// The abuse report form.
#pragma once

#include "views/View.h"

class REPORT_ABUSE_FORM : public View
{
    Q_OBJECT
    QML_NAMED_ELEMENT(REPORT_ABUSE_FORMController)
    QML_UNCREATABLE("made by the home view")

public:
    explicit REPORT_ABUSE_FORM(QObject *parent = nullptr);

    static inline const LANGModel L_TITLE = LANGModel(QStringLiteral("檢舉不當使用"), QStringLiteral("检举不当使用"));
};
