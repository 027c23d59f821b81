// The room connection: one RTMP connection to a host's room on the media server, for one visit.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>

class FmsModel;
class RoomModel;
class UserModel;
class FMS_CLIENT;
class FMS_TIMER;

namespace rtmp {
class NetConnection;
class NetStream;
} // namespace rtmp

//! The chat room's connection object for one visit (held in Model::FMS_DATA[1]).
//!
//! All state lives in Model::FMS; every outcome is a bus key. The payload of the NET_20x keys is
//! the status report, a QVariantMap with "code", "level", "info" (the platform's info object) and
//! "application" (the object the server attached to a refusal, with "STAT" and "DATA"; empty for
//! other reports).
//!
//! ACT_222 carries the host's video stream for the room's surface; the host's sound stream plays
//! to the sound output by itself. A stream this object stops is closed and then deleted, so hold
//! streams by QPointer.
//!
//! The owner ends a visit with Model::FMS->RESET(), then RESET() of this object, and drops it with
//! deleteLater(): a key fired from inside a server call may lead the owner to leave the room while
//! this object is still on the stack.
class FMS : public QObject
{
    Q_OBJECT

public:
    explicit FMS(UserModel *user, RoomModel *room, qint32 nu = 1, QObject *parent = nullptr);
    ~FMS() override;

    FmsModel *FMS_DATA = nullptr;
    UserModel *USER = nullptr;
    RoomModel *ROOM = nullptr;
    qint32 FMS_NU = 1;
    FMS_TIMER *_FMS_TIMER = nullptr;

    // --- connection, log-in, chat lines ---------------------------------------------------------
    void DOCONNECT();
    void UID_LOGON();
    void DOSEND(const QString &COLOR, const QString &SAY, const QString &TONAME, const QString &AUTOTO,
                const QString &MOOD, const QString &MUSIC, const QString &WORD_MOOD, const QString &WORD_SIGN);
    double CHECK_FMS() const;
    //! Detaches this object from its connection, the bus and the keep-alive; closes nothing.
    void RESET();
    void HandlerFMSStatus(const QString &code, const QString &level, const QVariantMap &info);
    void HandlerIOError(const QString &text);

    // --- host and own streams -------------------------------------------------------------------
    void AV_SHOW();
    void STOP_SHOW(double n = -1);
    void AV_PUBLISH();
    void AV_PUBLISH_CAM();
    void AV_PUBLISH_MIC();
    void STOP_PUBLISH();
    void STOP_PUBLISH_CAM();
    void STOP_PUBLISH_MIC();
    void IN_NS_STAT(const QString &code);
    void SERVER_NS_STAT(const QString &code);
    void SERVER_NS_MIC_STAT(const QString &code);

    // --- paid video -----------------------------------------------------------------------------
    void _BTN12Action();
    void _BTN11Action();
    void PAY_ACTION(const QString &code);

    //! The listener of the ten keys.
    void Handler_CON(const QString &key);

    //! The client object the server's calls arrive on.
    FMS_CLIENT *client() const { return m_client.get(); }
    //! The status report the NET_20x keys carry.
    static QVariantMap statusReport(const QString &code, const QString &level, const QVariantMap &info);

private:
    void clearConnection();
    //! The keep-alive found the server gone while the connection stays up.
    void closeLostConnection();
    void stopCamStream();
    void stopMicStream();
    void attachCamera(rtmp::NetStream *stream);
    void attachMicrophone(rtmp::NetStream *stream);
    void attachSoundOutput(rtmp::NetStream *stream);
    void firePaidRefusal(const QString &key, bool setReturnAddress);
    bool connected() const;

    std::shared_ptr<FMS_CLIENT> m_client;
    QPointer<rtmp::NetConnection> m_nc;
    bool m_listening = false;
    bool m_timerAttached = false;
};
