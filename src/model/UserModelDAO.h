// The one remembered account, kept between runs in "TAV_USER.db".
#pragma once

#include <QSharedPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>

class QObject;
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
//!
//! The statements run at once; only the key store is waited for, never blocking: getItem() and
//! create() hand their result on when it answers (before returning, when they need no key or it
//! is known already). A key store that refuses, or does not answer within its wait, leaves the
//! account unread or unremembered, with a warning in the log that names no secret. Each result
//! acts on the table as it was asked: a create() or reset() that came later wins over an earlier
//! create() still waiting, and a row replaced meanwhile is not handed out.
class UserModelDAO
{
public:
    using ItemDone = std::function<void(QSharedPointer<StoredAccount>)>;
    //! How long the key store is waited for: its own prompt may need a person to notice it.
    static constexpr std::chrono::milliseconds KEY_WAIT{60000};

    //! The application's store: the platform's data folder and its protected key store, or what
    //! setDefaultsForTest() installed.
    UserModelDAO();
    //! A store in folder (made when missing) with its key kept in keys, waited for up to keyWait.
    UserModelDAO(const QString &folder, std::unique_ptr<store::KeyStore> keys,
                 std::chrono::milliseconds keyWait = KEY_WAIT);
    ~UserModelDAO();
    UserModelDAO(const UserModelDAO &) = delete;
    UserModelDAO &operator=(const UserModelDAO &) = delete;

    //! Hands the remembered account, or null, to done; not once context has gone (when given).
    void getItem(QObject *context, ItemDone done);
    //! Remembers user's id, account and password; done (when given) runs once it is written, or
    //! given up, and not once context has gone.
    void create(const UserModel &user, QObject *context = nullptr, std::function<void()> done = {});
    void reset();
    //! Whether the remembered account is the member uid. Needs no key.
    bool remembers(const QString &uid);

    //! The file this store uses.
    QString path() const;

    //! Makes the default constructor (the one Model uses) use folder, a key store from makeKeys,
    //! and keyWait; empty values put the platform's back. Tests only.
    static void setDefaultsForTest(const QString &folder, std::function<std::unique_ptr<store::KeyStore>()> makeKeys,
                                   std::chrono::milliseconds keyWait = KEY_WAIT);

    static inline const QString FILE_NAME = QStringLiteral("TAV_USER.db");

private:
    void resealClear(const StoredAccount &account);

    struct Private;
    std::unique_ptr<Private> d;
};
