// The service's web pages: buy points, terms, guide, the install page and the site's front page.
#pragma once

#include "servicestate.h"

#include <QByteArray>
#include <QString>
#include <QUrlQuery>

namespace localservice {

//! The page at path as HTML, or empty when there is none.
QByteArray servicePage(const QString &path, const QUrlQuery &query, const ServiceState &state, const QString &base);

} // namespace localservice
