// The patterns the account forms hold their inputs to. Each must match the whole input: a
// trailing newline is not let through as "$" would let it.
#pragma once

#include <QRegularExpression>
#include <QString>

namespace FormChecks {

//! ASCII letters and digits, at least two, with at most one "_", "." or "-" inside.
inline bool isAccount(const QString &text)
{
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral("([a-zA-Z0-9])+([_.-])?([a-zA-Z0-9])+")));
    return re.match(text).hasMatch();
}

//! One or more ASCII digits.
inline bool isPhone(const QString &text)
{
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+")));
    return re.match(text).hasMatch();
}

//! The service's e-mail pattern, with the dot before each domain part escaped: unescaped it
//! stood for any character and let "a@bcde" and "a@b@cd" through.
inline bool isEmail(const QString &text)
{
    static const QRegularExpression re(QRegularExpression::anchoredPattern(
        QStringLiteral("([a-zA-Z0-9_.-])+@(([a-zA-Z0-9-])+\\.)+([a-zA-Z0-9]{2,4})+")));
    return re.match(text).hasMatch();
}

} // namespace FormChecks
