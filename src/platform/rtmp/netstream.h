// A play or publish stream on an RTMP connection.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace rtmp {

class NetConnection;

//! Status reports: "NetStream.Play.Start", ".Play.Reset", ".Play.Stop", ".Play.PublishNotify",
//! ".Play.UnpublishNotify", ".Publish.Start", ".Publish.BadName", ".Publish.Idle",
//! ".Unpublish.Success", ".Pause.Notify", ".Unpause.Notify".
class NetStream : public QObject
{
    Q_OBJECT

public:
    explicit NetStream(NetConnection *connection, QObject *parent = nullptr);
    ~NetStream() override;

    void setBufferTime(double seconds);
    double bufferTime() const;
    void play(const QString &name);
    void receiveAudio(bool on);
    void receiveVideo(bool on);
    void publish(const QString &name, const QString &type = QStringLiteral("live"));
    //! FLV tag bodies (without the tag header), with their timestamps in milliseconds.
    void sendAudio(quint32 timestamp, const QByteArray &body);
    void sendVideo(quint32 timestamp, const QByteArray &body);
    //! A data message, for example "@setDataFrame", "onMetaData", {metadata}.
    void send(const QString &handler, const QVariantList &args);
    //! Stops playing or publishing and deletes the stream on the server.
    void close();
    //! Whether what is sent now reaches the server: publishing, and the stream made there.
    bool isPublishing() const;

Q_SIGNALS:
    void netStatus(const QString &code, const QString &level, const QVariantMap &info);
    void audioMessage(quint32 timestamp, const QByteArray &body);
    void videoMessage(quint32 timestamp, const QByteArray &body);
    void dataMessage(const QString &handler, const QVariantList &args);

private:
    friend class NetConnection;
    struct Private;
    Private *d = nullptr;
};

} // namespace rtmp
