// Fills the user's slot lists, and the list clock that ages host-list rows.
#pragma once

#include <QDateTime>
#include <functional>

class QObject;
class RoomModel;
class UserModel;

class MY_CLASS
{
public:
    //! Fills Model::USER's six slot lists from the maxima of Model::APP. The arguments are
    //! accepted for callers that pass them and are not used: the set-up always works on Model::USER.
    explicit MY_CLASS(UserModel *user = nullptr, RoomModel *room = nullptr, QObject *owner = nullptr);

    //! The list clock now: seconds on a calendar of 365-day years since 2006 and 31-day months,
    //! with a millisecond fraction.
    static double RETURN_SEC();
    //! The same clock for a given local date and time.
    static double RETURN_SEC(const QDateTime &local);

    //! Replaces the device clock read by RETURN_SEC() (null puts the device clock back). Tests
    //! only: it lets them place a row exactly 60 s behind the clock.
    static void setClockForTest(std::function<double()> clock);

private:
    static inline std::function<double()> s_clock;
};
