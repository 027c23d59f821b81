// Placeholder until the account store lands: remembers nothing.
#include "model/UserModelDAO.h"

struct UserModelDAO::Private {};
UserModelDAO::UserModelDAO() = default;
UserModelDAO::~UserModelDAO() = default;
QSharedPointer<StoredAccount> UserModelDAO::getItem() { return {}; }
void UserModelDAO::create(const UserModel &) {}
void UserModelDAO::reset() {}
