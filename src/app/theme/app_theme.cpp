/*
 * Builds the light and dark colour schemes and fades the application from one to the other.
 * setDark() keeps the colours now on screen as the start, builds the target and starts the
 * animation; each step blends the two into _scheme and emits changed(), on which QML reads its
 * colours again. What the system prefers is only reported, through systemDark() and
 * systemDarkChanged(); setting `dark` from it is left to the caller.
 */
#include "app/theme/app_theme.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

#ifdef _WIN32
#include "host/windows/win32_host_api.h"
#endif

namespace AppThemeData {

// Every colour has to be assigned for both brightnesses, since a default QColor is invalid. This
// QColor constructor ignores the alpha byte and makes the colour opaque, so a translucent value
// can't be written this way.
ColorScheme build(bool dark)
{
    // Tonal roles of the blue seed 0xFF204DA0 (hue ~220), then the brand overrides.
    ColorScheme s;
    s.dark = dark;
    if (!dark) {
        s.primaryContainer = QColor(0xFFDAE2FF);
        s.onPrimaryContainer = QColor(0xFF001848);
        s.secondaryContainer = QColor(0xFFDCE2F9);
        s.onSecondaryContainer = QColor(0xFF141B2C);
        s.tertiaryContainer = QColor(0xFFFFDDB3);
        s.onTertiaryContainer = QColor(0xFF291800);
        s.onSurface = QColor(0xFF1A1B20);
        s.onSurfaceVariant = QColor(0xFF44464F);
        s.surfaceContainer = QColor(0xFFEEEDF4);
        s.surfaceContainerHighest = QColor(0xFFE2E2E9);
        s.outline = QColor(0xFF757780);
        s.outlineVariant = QColor(0xFFC5C6D0);
        s.inverseSurface = QColor(0xFF2F3036);
        s.onInverseSurface = QColor(0xFFF1F0F7);
    } else {
        s.primaryContainer = QColor(0xFF003A8F);
        s.onPrimaryContainer = QColor(0xFFDAE2FF);
        s.secondaryContainer = QColor(0xFF3E4759);
        s.onSecondaryContainer = QColor(0xFFDCE2F9);
        s.tertiaryContainer = QColor(0xFF633F00);
        s.onTertiaryContainer = QColor(0xFFFFDDB3);
        s.onSurface = QColor(0xFFE2E2E9);
        s.onSurfaceVariant = QColor(0xFFC5C6D0);
        s.surfaceContainer = QColor(0xFF1E1F25);
        s.surfaceContainerHighest = QColor(0xFF33353A);
        s.outline = QColor(0xFF8F9099);
        s.outlineVariant = QColor(0xFF44464F);
        s.inverseSurface = QColor(0xFFE2E2E9);
        s.onInverseSurface = QColor(0xFF2F3036);
    }
    // From here on the values are set outside the branches; those without a `dark ?` choice are
    // the same in both schemes.
    s.primary = dark ? QColor(0xFF4C86E5) : QColor(0xFF204DA0);
    s.onPrimary = QColor(0xFFFFFFFF);
    s.secondary = QColor(0xFF3B6FD6);
    s.onSecondary = QColor(0xFFFFFFFF);
    s.surface = dark ? QColor(0xFF1E293B) : QColor(0xFFFFFFFF);
    s.background = dark ? QColor(0xFF0F172A) : QColor(0xFFF8FAFC);
    s.error = QColor(0xFFEF4444);
    s.onError = QColor(0xFFFFFFFF);
    s.success = dark ? QColor(0xFF4ADE80) : QColor(0xFF15803D);
    return s;
}

// Mixes each channel linearly, alpha included: halfway from light to dark, the red of primary goes
// from 32 (0x20) to 76 (0x4C) by way of 54.
ColorScheme blend(const ColorScheme &from, const ColorScheme &to, double t)
{
    const auto mix = [t](const QColor &a, const QColor &b) {
        return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                                float(a.greenF() + (b.greenF() - a.greenF()) * t),
                                float(a.blueF() + (b.blueF() - a.blueF()) * t),
                                float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
    };
    // Starting from `to` gives the result the target's `dark` flag. A colour missing from the list
    // below would also take its target value at the first step instead of fading.
    ColorScheme s = to;
    for (QColor ColorScheme::*member :
         {&ColorScheme::primary, &ColorScheme::onPrimary, &ColorScheme::primaryContainer,
          &ColorScheme::onPrimaryContainer, &ColorScheme::secondary, &ColorScheme::onSecondary,
          &ColorScheme::secondaryContainer, &ColorScheme::onSecondaryContainer,
          &ColorScheme::tertiaryContainer, &ColorScheme::onTertiaryContainer, &ColorScheme::surface,
          &ColorScheme::onSurface, &ColorScheme::onSurfaceVariant, &ColorScheme::surfaceContainer,
          &ColorScheme::surfaceContainerHighest, &ColorScheme::background, &ColorScheme::outline,
          &ColorScheme::outlineVariant, &ColorScheme::error, &ColorScheme::onError,
          &ColorScheme::inverseSurface, &ColorScheme::onInverseSurface, &ColorScheme::success})
        s.*member = mix(from.*member, to.*member);
    return s;
}

} // namespace AppThemeData

AppTheme::AppTheme(QObject *parent)
    : QObject(parent), _scheme(AppThemeData::build(false)), _from(_scheme), _target(_scheme)
{
    // The filter sits on the application object, where palette and theme changes arrive; without
    // an application the theme still works but reports no system changes.
    if (qApp)
        qApp->installEventFilter(this);
    // The animated value is the blend factor itself, from 0 to 1.
    _transition.setDuration(200);
    _transition.setStartValue(0.0);
    _transition.setEndValue(1.0);
    connect(&_transition, &QVariantAnimation::valueChanged, this, [this](const QVariant &t) {
        _scheme = AppThemeData::blend(_from, _target, t.toDouble());
        emit changed();
    });
}

// Compares with the target and not with the colours shown, so repeating a request in mid-fade
// doesn't restart it.
void AppTheme::setDark(bool dark)
{
    if (_target.dark == dark)
        return;
    // Theme switches fade over 200 ms from whatever is on screen now.
    _transition.stop();
    // In a fade reversed halfway, the red of primary starts again from 54, not from 76, so nothing
    // jumps. The way back still takes the full duration.
    _from = _scheme;
    _target = AppThemeData::build(dark);
    _scheme.dark = dark;
    _transition.start();
    // Announces the new `dark` flag at once, ahead of the fading colours.
    emit changed();
}

bool AppTheme::systemDark() const
{
#ifdef _WIN32
    // An empty result means the setting could not be had, and the palette below decides.
    if (const auto light = host::win32::appsUseLightTheme())
        return *light == 0;
#endif
    // Elsewhere the platform palette tells which way the desktop leans.
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    // Lightness runs from 0 to 255: a window colour of 127 counts as dark, 128 as light.
    return window.lightness() < 128;
}

bool AppTheme::eventFilter(QObject *watched, QEvent *event)
{
    // A filter on the application sees the events of its other objects too, so `watched` is
    // checked to avoid a signal for each window. The event is passed on, not consumed.
    if (watched == qApp && (event->type() == QEvent::ApplicationPaletteChange
                            || event->type() == QEvent::ThemeChange))
        emit systemDarkChanged();
    return QObject::eventFilter(watched, event);
}
