// The main menu's row: user header, section title or entry, by the record's TYPE.
#pragma once

#include "model/MENUModel.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// Turns one menu record into the values a QML row binds to. setData() unwraps the record, setRow()
// derives the fields from its TYPE and changed() announces them together; the record itself is not
// kept.
class HMENU : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(HMENUController)
    Q_PROPERTY(QVariant data READ data WRITE setData NOTIFY changed)
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(bool showIcon READ showIcon NOTIFY changed)
    Q_PROPERTY(bool showTitle READ showTitle NOTIFY changed)
    Q_PROPERTY(bool showDesc READ showDesc NOTIFY changed)
    Q_PROPERTY(QString icon READ icon NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString desc READ desc NOTIFY changed)
    Q_PROPERTY(QString titleStyle READ titleStyle NOTIFY changed)
    Q_PROPERTY(int titleHeight READ titleHeight NOTIFY changed)
    Q_PROPERTY(int paddingTop READ paddingTop NOTIFY changed)
    Q_PROPERTY(int paddingBottom READ paddingBottom NOTIFY changed)

public:
    explicit HMENU(QObject *parent = nullptr) : QObject(parent) {}

    // Always an invalid QVariant, since only the derived fields are stored; the property is there
    // to be written.
    QVariant data() const { return QVariant(); }
    //! The hand-over: a MenuPtr, or nothing (the row then keeps what it shows).
    void setData(const QVariant &item);
    // Works on a plain record and copies its texts, so the record may go away after the call.
    void setRow(const MENUModel &row);

    QString state() const { return m_state; }
    // False for TYPE 1, 3 and 4 when the record has no ICON, and always false for TYPE 2.
    bool showIcon() const { return m_showIcon; }
    bool showTitle() const { return m_showTitle; }
    bool showDesc() const { return m_showDesc; }
    QString icon() const { return m_icon; }
    QString title() const { return m_title; }
    // Filled only for TYPE 1 and 4; the other types leave it empty.
    QString desc() const { return m_desc; }
    QString titleStyle() const { return m_titleStyle; }
    int titleHeight() const { return m_titleHeight; }
    int paddingTop() const { return m_paddingTop; }
    int paddingBottom() const { return m_paddingBottom; }

    //! A packaged picture path ("assets/menu/x.png") as an address in the application's resources.
    static QString iconAddress(const QString &path);

Q_SIGNALS:
    // Shared by all properties, so one hand-over refreshes the whole row.
    void changed();

private:
    // The starting values match an ITEM row with its parts hidden, so a row without a record shows
    // no icon, title or description.
    QString m_state = QStringLiteral("ITEM");
    bool m_showIcon = false, m_showTitle = false, m_showDesc = false;
    QString m_icon, m_title, m_desc;
    QString m_titleStyle = QStringLiteral("LTITLE");
    int m_titleHeight = 32;
    int m_paddingTop = 7;
    int m_paddingBottom = 5;
};
