// One network access manager for each thread, shared by everything that talks HTTP there.
#pragma once

class QNetworkAccessManager;

namespace net {

//! The calling thread's manager, made on first use. Sharing it lets calls to one host reuse a
//! kept-alive connection (and its TLS session) instead of paying a new handshake each time.
//!
//! It keeps no cookies, so no call carries state a server set during another. On the
//! application's thread it goes with the application object; on any other thread it goes when
//! that thread finishes. Never delete it, and never hand it to another thread.
QNetworkAccessManager *threadNetworkAccessManager();

} // namespace net
