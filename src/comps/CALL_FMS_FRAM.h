// The host list inside the room's host switcher: the lobby's four collections, reduced.
#pragma once

#include "model/LANGModel.h"
#include "model/RoomList.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

//! Follows its own tab field STAT, never Model::currentState; reloads on a tab change, re-sorts
//! after each load result by the stored settings of the list its tab names, and enters a tapped
//! host's room at once. Its listeners stay for the rest of the run once it is made.
class CALL_FMS_FRAM : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(CALL_FMS_FRAMController)
    QML_UNCREATABLE("made by the host switcher")
    Q_PROPERTY(QString state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString STAT READ stat NOTIFY stateChanged)
    Q_PROPERTY(RoomList *rows READ rows NOTIFY stateChanged)
    Q_PROPERTY(bool freeSelected READ freeSelected NOTIFY stateChanged)
    Q_PROPERTY(int selection READ selection NOTIFY selectionChanged)

public:
    explicit CALL_FMS_FRAM(QObject *parent = nullptr);

    QString state() const { return m_state; }
    void setState(const QString &state);
    QString stat() const { return STAT; }
    //! The collection the current state shows.
    RoomList *rows() const;
    bool freeSelected() const { return m_free; }
    int selection() const { return m_selection; }

    Q_INVOKABLE void BTN_FMS_FREE();
    Q_INVOKABLE void BTN_FMS_BUSY();
    //! A row tapped; scrollY is the list's vertical position at that moment.
    Q_INVOKABLE void rowTapped(int index, int scrollY);

    void SORT();

    QString STAT = QStringLiteral("FMS_MY");

    static inline const LANGModel L_NET_ERR =
        LANGModel(QStringLiteral("網路連線異常!"), QStringLiteral("网络联机异常!"));
    static inline const LANGModel L_EMPTY =
        LANGModel(QStringLiteral("您目前沒有相關資料"), QStringLiteral("您目前沒有相關資料"),
                  QStringLiteral("您目前沒有相關資料"));

Q_SIGNALS:
    void stateChanged();
    void selectionChanged();

private:
    void Handler_CON(const QString &key);
    void Handler_LOAD(const QString &key);
    void setSelection(int i);

    QString m_state = QStringLiteral("CALL_LIST");
    bool m_free = true;
    int m_selection = -1;
    QTimer m_clearSelection;
};
