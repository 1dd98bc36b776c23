/*
 * Chooses dialog dimensions from the window width and repackages them as a map for QML.
 */
#include "app/components/dialog_theme.h"

DialogSizing wideDialogTheme(qreal windowWidth)
{
    // A 400 wide window gets a minimum of 376, its width less 12 on both sides.
    if (windowWidth < 600)
        return {12, 24, windowWidth - 24, 560};
    return {40, 24, 480, 560};
}

QVariantMap DialogTheme::wideDialogTheme(qreal windowWidth) const
{
    const DialogSizing s = ::wideDialogTheme(windowWidth);
    return {{QStringLiteral("horizontalInset"), s.horizontalInset},
            {QStringLiteral("verticalInset"), s.verticalInset},
            {QStringLiteral("minWidth"), s.minWidth},
            {QStringLiteral("maxWidth"), s.maxWidth}};
}
