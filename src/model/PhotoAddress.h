// The address of a host's photo on the photo host.
#pragma once

#include <QString>

namespace PhotoAddress {

enum class Size
{
    ListRow,    //!< the 135 x 135 picture of a host row
    HostActions //!< the 200 x 200 picture of the host-action dialog and the room
};

//! photoHost + "/A_PH/" + the AID + the picture of that size. The AID is a server's word: it goes
//! into the path as one percent-encoded segment, so no AID can point the address elsewhere. An
//! empty AID, "." or ".." names no photo: the address is empty.
QString of(const QString &photoHost, const QString &aid, Size size);

} // namespace PhotoAddress
