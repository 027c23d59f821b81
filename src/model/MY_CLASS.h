// Fills the user's slot lists, and the list clock that ages host-list rows.
#pragma once

#include <QDateTime>

class MY_CLASS
{
public:
    //! Fills Model::USER's six slot lists from the maxima of Model::APP.
    MY_CLASS();

    //! The list clock now: seconds on a calendar of 365-day years since 2006 and 31-day months,
    //! with a millisecond fraction.
    static double RETURN_SEC();
    //! The same clock for a given local date and time.
    static double RETURN_SEC(const QDateTime &local);
};
