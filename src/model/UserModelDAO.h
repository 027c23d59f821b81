// The one remembered account, kept between runs in "TAV_USER.db".
#pragma once

#include <QSharedPointer>
#include <QString>
#include <functional>
#include <memory>

class UserModel;
namespace store {
class KeyStore;
} // namespace store

//! A remembered account; PASSWORD is in clear.
struct StoredAccount
{
    QString UID;
    QString NICKNAME;
    QString PASSWORD;
};

//! Table USER of "TAV_USER.db" in the application's data folder, holding at most one row. The
//! password is stored sealed under a key of the platform's key store; a row of an earlier build
//! that still holds it in clear is read and sealed again at once. No operation reports an error
//! or throws: a failure ends it quietly (getItem() then gives nothing).
class UserModelDAO
{
public:
    //! The application's store: the platform's data folder and its protected key store, or what
    //! setDefaultsForTest() installed.
    UserModelDAO();
    //! A store in folder (made when missing) with its key kept in keys.
    UserModelDAO(const QString &folder, std::unique_ptr<store::KeyStore> keys);
    ~UserModelDAO();
    UserModelDAO(const UserModelDAO &) = delete;
    UserModelDAO &operator=(const UserModelDAO &) = delete;

    //! The remembered account, or null.
    QSharedPointer<StoredAccount> getItem();
    void create(const UserModel &user);
    void reset();

    //! The file this store uses.
    QString path() const;

    //! Makes the default constructor (the one Model uses) use folder and a key store from
    //! makeKeys; empty values put the platform's back. Tests only.
    static void setDefaultsForTest(const QString &folder, std::function<std::unique_ptr<store::KeyStore>()> makeKeys);

    static inline const QString FILE_NAME = QStringLiteral("TAV_USER.db");

private:
    struct Private;
    std::unique_ptr<Private> d;
};
