/*
 * Turns the exception in flight into user-facing text, logging it first with the caller's context.
 */
#include "core/l10n/error_text.h"

#include "core/errors.h"
#include "core/l10n/app_strings.h"

QString handledErrorText(const AppStrings *strings, const char *context)
{
    const AppError error = currentError();
    logError(context, error);
    return strings ? strings->errorText(error.kind()) : QStringLiteral("Something went wrong.");
}
