// The room's check of the host id that goes into its media server's address.
#include "views/FMS_CHAT_FRAM.h"

bool FMS_CHAT_FRAM::hostIdFitsAddress(const QString &aid)
{
    if (aid == u"." || aid == u"..")
        return false;
    for (const QChar c : aid) {
        switch (c.unicode()) {
        case u'/':
        case u'\\':
        case u'%':
        case u'?':
        case u'#':
            return false;
        default:
            break;
        }
    }
    return true;
}
