// The client object of the room connection: the operations the media server calls on the client.
#pragma once

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>

class FMS;
class FmsModel;
class RoomModel;
class UserModel;

//! Every call the media server makes, by name with positional arguments. The room connection
//! installs it as its RTMP client object; tests may call invoke() directly.
class FMS_CLIENT
{
public:
    FMS_CLIENT(FMS *owner, RoomModel *room, UserModel *user);

    QPointer<FMS> _root;
    UserModel *ownerUser = nullptr;
    RoomModel *Room = nullptr;
    FmsModel *FMS_DATA = nullptr;

    //! Runs the operation method with args and gives the value sent back as _result (null for an
    //! operation that returns nothing), or nullopt for a method the client does not have.
    std::optional<QVariant> invoke(const QString &method, const QVariantList &args);

    //! Returns 100, 1 or 0.
    double FCS_STAT(const QVariant &code, const QVariant &data, const QVariant &array);
    void FCS_STAT_AV_SHOW(const QVariant &code, const QVariant &data, const QVariant &array, quint32 viewType,
                          const QVariant &name, const QVariant &stream, const QVariant &kind);
    void AV_SHOW(quint32 viewType, const QVariant &name, const QVariant &stream, const QVariant &kind);
    void AV_PUBLISH(quint32 viewType, const QVariant &stream);
    void STOP_SHOW();
    void STOP_PUBLISH();
    QVariant CHAT_STAT(const QVariant &code);
    void r1(const QVariantList &args);
    void LIVE_BYTES(const QVariant &in, const QVariant &out, const QVariant &time);
    void close();
};
