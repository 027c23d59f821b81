// The row of every host list: what it shows, copied from a RoomModel at each hand-over.
#pragma once

#include "model/LANGModel.h"
#include "model/RoomModel.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

//! The row keeps no reference to its record; a changed record shows when the list hands it over again.
class HListItemRenderer : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(HListItemRendererController)
    Q_PROPERTY(QVariant data READ data WRITE setData NOTIFY changed)
    Q_PROPERTY(QString iconField READ iconField NOTIFY changed)
    Q_PROPERTY(QString iconPlaceholder READ iconPlaceholder NOTIFY changed)
    Q_PROPERTY(QString L1 READ L1 NOTIFY changed)
    Q_PROPERTY(QString L2 READ L2 NOTIFY changed)
    Q_PROPERTY(QString AC1 READ AC1 NOTIFY changed)
    Q_PROPERTY(QString AC2 READ AC2 NOTIFY changed)
    Q_PROPERTY(QString priceColor READ priceColor NOTIFY changed)
    Q_PROPERTY(QString R3 READ R3 NOTIFY changed)
    Q_PROPERTY(QString R3Color READ R3Color NOTIFY changed)
    Q_PROPERTY(QString AR4 READ AR4 NOTIFY changed)
    Q_PROPERTY(QString AR4Color READ AR4Color NOTIFY changed)
    Q_PROPERTY(QString LSTAT READ LSTAT NOTIFY changed)
    Q_PROPERTY(QString LSTATColor READ LSTATColor NOTIFY changed)
    Q_PROPERTY(QString bandColor READ bandColor NOTIFY changed)
    Q_PROPERTY(double bandOpacity READ bandOpacity NOTIFY changed)

public:
    explicit HListItemRenderer(QObject *parent = nullptr);

    // The property needs a reader, but the row keeps no record, so this gives an invalid QVariant.
    // Read the single fields instead.
    QVariant data() const { return QVariant(); }
    //! The hand-over: a RoomPtr, or nothing (the row then keeps what it shows).
    void setData(const QVariant &item);
    // Copies what it shows out of the record, so the reference only has to live for the call. It
    // can also be called directly, without a QVariant.
    void setRoom(const RoomModel &room);

    QString iconField() const { return m_iconField; }
    QString iconPlaceholder() const { return m_iconPlaceholder; }
    // L1 is the record's NAME and L2 its AID, both cut to ServerText::kField.
    QString L1() const { return m_L1; }
    QString L2() const { return m_L2; }
    // Empty when the price does not apply to the record's PAY5.
    QString AC1() const { return m_AC1; }
    QString AC2() const { return m_AC2; }
    QString priceColor() const { return m_priceColor; }
    QString R3() const { return m_R3; }
    QString R3Color() const { return m_R3Color; }
    QString AR4() const { return m_AR4; }
    QString AR4Color() const { return m_AR4Color; }
    QString LSTAT() const { return m_LSTAT; }
    QString LSTATColor() const { return m_LSTATColor; }
    // Matters only while bandOpacity is 1; setRoom() sets the opacity to 0 or 1 and nothing
    // between.
    QString bandColor() const { return m_bandColor; }
    double bandOpacity() const { return m_bandOpacity; }

    static inline const QString defaultIcon = QStringLiteral("qrc:/Nova/comps/assets/default_icon.svg");

Q_SIGNALS:
    // The one notify signal of all the properties, so each hand-over makes QML read the whole row
    // again.
    void changed();

private:
    QString m_iconField;
    QString m_iconPlaceholder;
    QString m_L1, m_L2, m_AC1, m_AC2, m_R3, m_AR4, m_LSTAT;
    // The values from here on are what a row shows before its first hand-over: grey prices and no
    // band.
    QString m_priceColor = QStringLiteral("#666666");
    QString m_R3Color = QStringLiteral("#FF00FF");
    // Seen with "--" only until a known AR4 has set another colour.
    QString m_AR4Color = QStringLiteral("#666666");
    QString m_LSTATColor = QStringLiteral("#000000");
    QString m_bandColor = QStringLiteral("#AAAAAA");
    double m_bandOpacity = 0;

    // Shared by all rows and defined in the source file.
    static const LANGModel AS_001, AS_002, AS_003, AS_004, AS_005, AS_007, AS_008, AS_009;
};
