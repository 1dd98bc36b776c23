/*
 * Turns whatever exception is in flight into an AppError, so that a catch-all handler can log or
 * report it in one form.
 */
#include "core/errors.h"

#include <QDebug>

#include <exception>

AppError currentError()
{
    try {
        // Rethrows the current exception to sort it by type; with none in flight this calls
        // std::terminate.
        throw;
    } catch (const AppError &e) {
        return e;
    } catch (const std::exception &e) {
        return AppError(AppError::Kind::unexpected, QString::fromUtf8(e.what()));
    } catch (...) {
        return AppError(AppError::Kind::unexpected, QStringLiteral("unknown exception"));
    }
}

void logError(const char *context, const AppError &error)
{
    qWarning().noquote() << context << "failed:" << error.message();
}
