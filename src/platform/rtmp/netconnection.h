// Client side of an RTMP connection: the stand-in for the platform's media connection.
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace rtmp {

//! One RTMP connection to an application instance, driven from the UI thread without blocking.
//!
//! Status reports use the classic codes: "NetConnection.Connect.Success", ".Failed",
//! ".Rejected" (info carries the object the server attached), ".Closed".
//! "Failed" covers a refused or silent TCP connect, a broken handshake and a connection lost
//! before the answer. After "Rejected" the server drops the connection, which then reports
//! "Closed" too, as the classic player does. "Closed" also follows close() of a connection
//! that was established, later and not inside close(); close() while connecting reports
//! nothing. Streams need an established connection. ioError() comes before Failed or Closed when the server sent
//! something malformed or the connection broke in the middle of a message; its text begins
//! with the connection's address.
class NetConnection : public QObject
{
    Q_OBJECT

public:
    //! The object whose methods the server calls: gets the method name and its positional
    //! arguments; returns the value sent back as _result, or nullopt for a method it does not
    //! have (answered with _error, nothing else happens).
    using ClientObject = std::function<std::optional<QVariant>(const QString &method, const QVariantList &args)>;
    //! Answer to a call: ok is true for _result, false for _error; value is the first
    //! argument after the command object.
    using Responder = std::function<void(bool ok, const QVariant &value)>;

    explicit NetConnection(QObject *parent = nullptr);
    ~NetConnection() override;

    void setClient(ClientObject client);
    //! url: "rtmp://host:port/app/instance"; the app sent is the path after the host.
    void connect(const QString &url, const QVariantList &args = {});
    void call(const QString &command, Responder responder, const QVariantList &args = {});
    void close();
    bool isConnected() const;
    QString uri() const;
    //! How long a connect may wait for the server's answer before it reports Failed.
    void setConnectTimeout(int milliseconds);
    int connectTimeout() const;

Q_SIGNALS:
    void netStatus(const QString &code, const QString &level, const QVariantMap &info);
    void ioError(const QString &text);

private:
    friend class NetStream;
    struct Private;
    Private *d = nullptr;
};

} // namespace rtmp
