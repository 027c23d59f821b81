// The in-room host switcher: a full-screen modal popup over the shared host lists.
#pragma once

#include "comps/CALL_FMS_FRAM.h"
#include "model/LANGModel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

//! One for the run (the room's CALLOUT). Its list view is made at the first opening and keeps its
//! listeners from then on, whether the popup is open or not.
class CALLOUT_CONTENT : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(CALLOUT_CONTENTController)
    QML_UNCREATABLE("held by the room")
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY openChanged)
    Q_PROPERTY(CALL_FMS_FRAM *list READ list NOTIFY listChanged)
    Q_PROPERTY(int tab READ tab NOTIFY tabChanged)
    Q_PROPERTY(int STATUS_BAR_H MEMBER STATUS_BAR_H NOTIFY geometryChanged)
    Q_PROPERTY(int ACTION_BAR_H MEMBER ACTION_BAR_H NOTIFY geometryChanged)
    Q_PROPERTY(int GROUP_W READ groupW NOTIFY geometryChanged)
    Q_PROPERTY(int GROUP_H READ groupH NOTIFY geometryChanged)
    Q_PROPERTY(int GROUP_Y READ groupY NOTIFY geometryChanged)
    Q_PROPERTY(QString readerName READ readerName CONSTANT)

public:
    explicit CALLOUT_CONTENT(QObject *parent = nullptr);
    ~CALLOUT_CONTENT() override;

    bool isOpen() const { return m_open; }
    //! Opens modal over the screen of the given size; builds the list the first time.
    void open(int screenWidth, int screenHeight);
    //! Closes, from the room or from the popup's own close element (no click hook).
    Q_INVOKABLE void close();
    //! A button of the bar: 0 online hosts, 1 favourites, 2 paid hosts.
    Q_INVOKABLE void BTNBAR_CHANGE(int index);

    CALL_FMS_FRAM *list() const { return m_list; }
    int tab() const { return m_tab; }
    int groupW() const { return GROUP_W; }
    int groupH() const { return GROUP_H; }
    int groupY() const { return GROUP_Y; }

    int STATUS_BAR_H = 0;
    int ACTION_BAR_H = 0;
    int GROUP_W = 0;
    int GROUP_H = 0;
    int GROUP_Y = 0;

    static inline const LANGModel L_BTN0 = LANGModel(QStringLiteral("主持人列表"), QStringLiteral("主持人列表"));
    static inline const LANGModel L_BTN1 = LANGModel(QStringLiteral("我的最愛"), QStringLiteral("我的最爱"));
    static inline const LANGModel L_BTN2 = LANGModel(QStringLiteral("已消費主持人"), QStringLiteral("已消费主持人"));
    Q_INVOKABLE QString buttonLabel(int index) const;
    //! What a screen reader announces the popup by. It shows no title; it chooses among the same
    //! lists as the list chooser, so it takes that dialog's title.
    QString readerName() const { return L_READER.GET(); }
    static inline const LANGModel L_READER = LANGModel(QStringLiteral("選擇列表"), QStringLiteral("选择列表"));

Q_SIGNALS:
    void openChanged();
    void listChanged();
    void tabChanged();
    void geometryChanged();

private:
    bool m_open = false;
    int m_tab = 1;
    CALL_FMS_FRAM *m_list = nullptr;
};
