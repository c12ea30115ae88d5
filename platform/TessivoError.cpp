/*
 * Errors that end a user action: each constructor builds a translated message and stores it as
 * UTF-8 in std::runtime_error, and message() turns what() back into a QString.
 */
#include "platform/TessivoError.h"

#include <QCoreApplication>

TessivoError::TessivoError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

QString TessivoError::message() const
{
    return QString::fromStdString(what());
}

EFOpenError::EFOpenError(const QString &fileName, const QString &reason)
    : TessivoError(QCoreApplication::translate("TessivoError", "Cannot open file \"%1\". %2").arg(fileName, reason))
{
}

EFCreateError::EFCreateError(const QString &fileName, const QString &reason)
    : TessivoError(QCoreApplication::translate("TessivoError", "Cannot create file \"%1\". %2").arg(fileName, reason))
{
}

// The index is shown as given, a negative one included.
EListError::EListError(qsizetype index)
    : TessivoError(QCoreApplication::translate("TessivoError", "List index out of bounds (%1)").arg(index))
{
}
