// Server communication: the remoting client REMOTING and the room connection FMS.
#pragma once
