// What the local service knows: the seeded hosts (in memory) and the members with their
// favourites, paid hosts, gifts, reports and messages (in the service's own SQLite file).
// The gateway answers from it, and the media half bills and changes host states through it.
#pragma once

#include "nova/version.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QVariant>
#include <atomic>
#include <functional>
#include <optional>

namespace localservice {

//! One host of the service, with the fields the lists and the profile show.
struct Host
{
    QString aid;
    QString name;
    QString r4;         //!< "0" offline, "1" available, "2" one-to-many, "3" one-to-one
    quint32 pay5 = 0;   //!< room mode 0..6
    quint32 pay6 = 0;   //!< points per minute, one-to-many
    quint32 pay7 = 0;   //!< points per minute, one-to-one
    quint32 number = 0; //!< viewers
    QString ar4;        //!< rating "0", "1", "2"
    QString ar8;
    QString r3; //!< "1" has a microphone
    QString sex = QStringLiteral("0");
    QString sexType;
    QString age;
    QString r12;
    QString h;
    QString w;
    QString title;
    QString memo;
    QString ltime;
    int photoCount = 3; //!< profile photos served at /A_PH/<aid>/<n>-400x300.jpg
    QColor colour;
};

//! One member account as the gateway reports it.
struct Member
{
    qint64 id = 0;
    QString uid; //!< the member id as text: the whole number id
    QString nickname;
    QString name;
    QString sex;
    QString email;
    QString tel;
    double points = 0;
    double totalPay = 0;
    QString level;
};

//! What one call needs checked or hashed before it is answered: a member named by account name
//! or by member id with the password given for it, and a new password to hash.
struct Credentials
{
    QString nickname;
    QString uid;
    QString password;
    QString newPassword;
    bool isEmpty() const { return nickname.isEmpty() && uid.isEmpty() && newPassword.isEmpty(); }
};

class ServiceState : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        QString dataDir;                                   //!< where the SQLite file lives; must exist
        bool fastHash = false;                             //!< the cheapest password-hash limits, for tests
        bool seed = true;                                  //!< seed hosts and a demo member into an empty store
        QString demoPassword = QStringLiteral("demo1234"); //!< the seeded demo member's password
    };

    explicit ServiceState(Options options, QObject *parent = nullptr);
    ~ServiceState() override;

    //! Opens (and on first use creates) the store. False with a reason on failure.
    bool open(QString *error = nullptr);
    QString databasePath() const;

    // --- hosts ---------------------------------------------------------------------------------
    QList<Host> hosts() const { return m_hosts; }
    //! The host with that AID, or null; valid until the set of hosts changes.
    const Host *host(const QString &aid) const;
    void setHostState(const QString &aid, const QString &r4);
    void setHostMode(const QString &aid, quint32 pay5);
    void addHost(const Host &host);
    //! The media server host the host-state answer names.
    QString mediaHost() const { return m_mediaHost; }
    void setMediaHost(const QString &host) { m_mediaHost = host; }

    // --- members -------------------------------------------------------------------------------
    //! Checks the password and hashes the new one on a worker thread, off the event loop that
    //! serves every connection, then runs then on this object's thread. The log-in and password
    //! calls that then makes use those results instead of hashing again. A name that does not
    //! exist is checked against a stand-in hash of the same cost, so the time tells nothing.
    //! then is dropped when context is gone by then.
    void prepare(const Credentials &credentials, QObject *context, std::function<void()> then);
    //! Password checks run so far, on the worker or not.
    int verifications() const { return m_verifications.load(); }
    std::optional<Member> memberByNickname(const QString &nickname) const;
    std::optional<Member> memberByUid(const QString &uid) const;
    //! The member whose account name and password match.
    std::optional<Member> logIn(const QString &nickname, const QString &password) const;
    //! The member whose member id and password match.
    std::optional<Member> logInById(const QString &uid, const QString &password) const;
    //! Registers; on refusal returns nothing and sets reason to the gateway's word.
    std::optional<Member> registerMember(const QString &nickname, const QString &password, const QString &email,
                                         const QString &tel, QString *reason);
    bool setPassword(qint64 id, const QString &password);
    //! Empty on success, else the reason word ("NAME").
    QString setNameAndSex(qint64 id, const QString &name, const QString &sex);
    //! Empty on success, else the reason word ("EMAIL", "TEL").
    QString setContact(qint64 id, const QString &email, const QString &tel);
    //! Records a recovery mail; empty on success, else "NICKNAME", "EMAIL" or "TIME".
    QString recoverPassword(const QString &nickname, const QString &email);
    //! Takes points off a member; false when the balance is too low.
    bool chargePoints(qint64 id, double points);
    bool addPoints(qint64 id, double points);

    QStringList favourites(qint64 id) const;
    void addFavourite(qint64 id, const QString &aid);
    void removeFavourite(qint64 id, const QString &aid);
    QStringList paidHosts(qint64 id) const;
    void addPaidHost(qint64 id, const QString &aid);

    struct Gift
    {
        QString aid, uid, typePay, sdate, name, memo;
    };
    QList<Gift> giftsOf(const QString &aid) const;
    //! Empty on success, else "AC", "RESEND" or "TYPE_PAY".
    QString sendGift(const Member &from, const QString &aid, const QString &typePay, const QString &memo);
    //! Empty on success, else "RESEND" or "TYPE".
    QString report(const Member &from, const QString &aid, const QString &reason, const QString &memo);
    void addMessage(const QString &kind, const QString &uid, const QString &aid, const QString &code,
                    const QString &memo);
    int count(const QString &table) const;

    // --- version check -------------------------------------------------------------------------
    //! The newest client version the gateway offers (text by default, any value when scripted).
    QVariant latestVersion() const { return m_latestVersion; }
    void setLatestVersion(const QVariant &v) { m_latestVersion = v; }

    //! Seconds a member waits between two gifts, two reports; an hour between two recoveries.
    static constexpr int kResendSeconds = 180;
    static constexpr int kRecoverySeconds = 3600;

Q_SIGNALS:
    void hostChanged(const QString &aid);

private:
    struct Proof
    {
        qint64 id = -1; //!< the member checked; -1 when the name was unknown or none was given
        QString storedHash;
        QString password;
        bool ok = false;
        QString newPassword;
        QString newHash;
    };

    QString hash(const QString &password) const;
    bool verify(const QString &storedHash, const QString &password) const;
    bool passwordMatches(qint64 id, const QString &password) const;
    std::optional<Member> memberWhere(const QString &column, const QVariant &value) const;
    void seedHosts();
    void seedMembers();
    bool exec(const QString &sql, const QVariantList &binds = {}) const;

    Options m_options;
    QString m_connection;
    QList<Host> m_hosts;
    QString m_mediaHost = QStringLiteral("127.0.0.1");
    //! The client of this build is the latest one.
    QVariant m_latestVersion = QStringLiteral(NOVA_VERSION_CODE);
    QString m_standInHash;
    std::optional<Proof> m_proof;
    mutable std::atomic<int> m_verifications{0};
    QThreadPool m_hashers;
};

} // namespace localservice
