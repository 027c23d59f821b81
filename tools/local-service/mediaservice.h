// The local service's media server: the room application "FCS_CHAT3/<AID>" for every seeded host,
// on the RTMP server side of the platform layer.
#pragma once

#include "platform/rtmp/rtmpserver.h"
#include "servicestate.h"

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

class QJsonObject;
class QTimer;

namespace rtmp {
class Server;
class ServerConnection;
} // namespace rtmp

namespace localservice {

class HostStreams;

//! One call a room client made on the media server.
struct MediaCall
{
    QString aid;
    QString connectId;
    QString method;
    QVariantList args;
};

//! One audio or video message a room client published into its own stream (not a host's).
struct PublishedMedia
{
    QString aid;
    QString name; //!< the stream's name, as the client published it
    bool video = false;
    quint32 timestamp = 0;
    QByteArray body; //!< the FLV tag body
};

//! The room application: admits users by their connect arguments, logs members in, relays chat
//! lines, answers the keep-alive, runs paid one-to-many and one-to-one video billed per minute in
//! points, and plays each host's live stream. Tests drive it in process and script it.
class MediaService : public QObject
{
    Q_OBJECT

public:
    //! How the host answers a paid request.
    enum class HostAnswer
    {
        Accept,
        Decline,
        Silent
    };

    struct Options
    {
        QHostAddress address = QHostAddress::LocalHost;
        //! Ports to listen on; 0 picks a free one. A port that cannot be bound is skipped.
        QList<quint16> ports{0};
        //! Length of a billed minute; tests shorten it.
        int minuteMs = 60000;
        //! How long the host takes to answer a paid request.
        int hostAnswerMs = 200;
        //! Users one room admits.
        int roomLimit = 50;
        //! Whether the hosts' streams are generated (the picture and tone cost a little CPU).
        bool hostStreams = true;
        //! Client calls kept for calls(), the newest; 0 keeps none.
        int callLog = 0;
        //! Messages of the clients' own streams kept for published(), the newest; 0 keeps none.
        int mediaLog = 0;
        //! Time and size limits of every client.
        rtmp::Server::Limits limits;
    };

    MediaService(ServiceState *state, Options options, QObject *parent = nullptr);
    ~MediaService() override;

    //! Listens on the ports it can bind; false with a reason when it binds none.
    bool start(QString *error = nullptr);
    //! The ports it listens on, in the order of Options::ports. They all lead to one server: a
    //! stream published by any port plays by every other.
    QList<quint16> ports() const;
    //! The name of the host's stream (its sound: + "_MIC").
    static QString hostStreamName(const QString &aid);

    // --- scripting --------------------------------------------------------------------------------
    //! The next connect is refused with this STAT (and DATA) instead of being checked.
    void refuseNext(const QString &stat, const QVariant &data = {});
    //! The next connect is never answered.
    void stallNext();
    //! Ends every client connection now, without a word.
    void dropAll();
    //! From now on a client's play is left without any answer (false), or answered again.
    void answerPlays(bool answer) { m_answerPlays = answer; }
    //! The host's stream goes on but carries nothing (true) until it is let go again; a room
    //! frozen before its stream starts gets no picture at all.
    void freezeHostStream(const QString &aid, bool frozen);
    //! Sends every client in the room of aid a command it cannot decode.
    void sendMalformed(const QString &aid);
    //! Calls method on every client in the room of aid (every room when aid is empty); each answer
    //! goes to responder with the client's connection id.
    void callRoom(const QString &aid, const QString &method, const QVariantList &args,
                  std::function<void(const QString &connectId, bool ok, const QVariant &value)> responder = {});
    void setHostAnswer(HostAnswer answer) { m_hostAnswer = answer; }
    //! The host ends the paid video of everyone in the room.
    void endPaidVideo(const QString &aid);
    //! The host goes offline ("-300" to the room) or comes back ("200").
    void setHostOnline(const QString &aid, bool online);
    void setRoomLimit(int limit) { m_options.roomLimit = limit; }
    //! The length of a billed minute for paid video started from now on.
    void setMinuteMs(int ms) { m_options.minuteMs = ms; }
    //! Bills the next minute of every paid video in the room now, as if it had passed.
    void advanceMinute(const QString &aid);
    //! Names the next connect refuses with "-99".
    void ban(const QString &name) { m_banned.insert(name); }
    //! The last client calls received, oldest first: as many as recordCalls() or
    //! Options::callLog asked to keep, none unless asked.
    const QList<MediaCall> &calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }
    //! Keeps the last capacity calls from now on (0: none).
    void recordCalls(int capacity);
    //! The last audio and video messages clients published into their own streams, oldest first:
    //! as many as recordPublished() or Options::mediaLog asked to keep, none unless asked.
    const QList<PublishedMedia> &published() const { return m_published; }
    void clearPublished() { m_published.clear(); }
    //! Keeps the last capacity messages of the clients' streams from now on (0: none).
    void recordPublished(int capacity);
    //! One scripted step given as JSON (the local service's "/_script" passes on the kinds that
    //! start with "media."); empty when done, else why not.
    QString script(const QJsonObject &step);
    int clientCount(const QString &aid) const;
    //! The one RTMP server behind every port.
    rtmp::Server *server() const;

Q_SIGNALS:
    void clientCalled(const MediaCall &call);
    //! A room client asked to connect, before its arguments are checked.
    void connectAsked(const QString &app, const QVariantList &args);
    void clientJoined(const QString &aid, const QString &connectId);
    void clientLeft(const QString &aid, const QString &connectId);
    //! A minute of paid video was charged.
    void billed(const QString &aid, const QString &uid, double points, double balance);
    void paidEnded(const QString &aid, const QString &uid, const QString &why);

private:
    struct Client;
    struct Paid;

    void onConnect(rtmp::ServerConnection *connection);
    std::optional<QVariant> onCall(Client *client, const QString &method, const QVariantList &args);
    void welcome(Client *client);
    void logIn(Client *client, const QVariantList &args);
    void loggedIn(Client *client, const std::optional<Member> &member);
    void joined(Client *client);
    void sent(Client *client, const QVariantList &args);
    void payAction(Client *client, double view);
    void hostAnswers(quint64 serial, double view);
    void chargeMinute(quint64 serial);
    void endPaid(Client *client, const QString &why);
    void left(Client *client);
    void mediaReceived(const QString &app, const QString &name, int type, quint32 timestamp, const QByteArray &body);
    QString hostCode(const QString &aid) const;
    QVariantList roomArray(const QString &aid, const Client *client) const;
    void status(Client *client, const QString &code, const QVariant &data, const QVariantList &array);
    //! A chat line to everyone in the room but except.
    void broadcastLine(const QString &aid, const QVariantList &line, const Client *except = nullptr);
    //! The host's state to everyone in the room but except who has no paid video of their own.
    void broadcastHostState(const QString &aid, const Client *except);
    //! Whether the host's room gives free video while the host is free (room modes 2 and 3).
    bool hasFreeVideo(const QString &aid) const;
    //! What the host offers now: the free video and its stream where the room has it and the host
    //! is free, else the host's status code.
    void hostState(Client *client);
    //! The client's paid video is over ("201"), and what the host offers now where that is free video.
    void paidOver(Client *client);
    //! The client still connected under serial (connection ids repeat across rooms), or null.
    Client *bySerial(quint64 serial) const;
    QList<Client *> room(const QString &aid) const;

    ServiceState *m_state;
    //! Tests may drop the service before its media server.
    QPointer<ServiceState> m_stateAlive;
    Options m_options;
    rtmp::Server *m_server = nullptr;
    QList<Client *> m_clients;
    quint64 m_nextSerial = 1;
    std::optional<QVariantMap> m_refusal;
    bool m_stallNext = false;
    bool m_answerPlays = true;
    QList<QPointer<rtmp::ServerConnection>> m_stalled;
    HostAnswer m_hostAnswer = HostAnswer::Accept;
    QSet<QString> m_banned;
    QList<MediaCall> m_calls;
    QList<PublishedMedia> m_published;
    std::unique_ptr<HostStreams> m_hostStreams;
};

} // namespace localservice
