// One user-visible text in Traditional Chinese, Simplified Chinese and English.
#pragma once

#include <QMetaType>
#include <QString>

//! Each class that shows texts keeps its own LANGModel constants. GET() picks the slot of the
//! device language and falls back to Traditional Chinese where that slot is empty.
class LANGModel
{
    Q_GADGET
    Q_PROPERTY(QString zh_TW MEMBER zh_TW)
    Q_PROPERTY(QString zh_CN MEMBER zh_CN)
    Q_PROPERTY(QString en_US MEMBER en_US)

public:
    LANGModel() = default;
    LANGModel(QString tw, QString cn = QStringLiteral(""), QString en = QStringLiteral(""))
        : zh_TW(std::move(tw)), zh_CN(std::move(cn)), en_US(std::move(en))
    {}

    QString zh_TW = QStringLiteral("");
    QString zh_CN = QStringLiteral("");
    QString en_US = QStringLiteral("");

    //! The text for Model::SYS_LANG, read at each call.
    Q_INVOKABLE QString GET() const;
    //! The text for language: "en" and "zh-CN" take their slot when it is not empty; every
    //! other code, compared exactly, takes zh_TW.
    QString GET(const QString &language) const;
};
Q_DECLARE_METATYPE(LANGModel)

//! A three-language text from its slots, as the dialogs, rows and screens declare their texts; the
//! English slot is often empty.
inline LANGModel langText(const QString &zhTW, const QString &zhCN, const QString &enUS = QString())
{
    return LANGModel(zhTW, zhCN, enUS.isNull() ? QStringLiteral("") : enUS);
}
