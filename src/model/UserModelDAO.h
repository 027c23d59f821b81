// The one remembered account, kept between runs in "TAV_USER.db".
#pragma once

#include <QSharedPointer>
#include <QString>

class UserModel;

//! A remembered account; PASSWORD is in clear.
struct StoredAccount
{
    QString UID;
    QString NICKNAME;
    QString PASSWORD;
};

class UserModelDAO
{
public:
    UserModelDAO();
    ~UserModelDAO();

    //! The remembered account, or null.
    QSharedPointer<StoredAccount> getItem();
    void create(const UserModel &user);
    void reset();

private:
    struct Private;
    Private *d = nullptr;
};
