/*
 * Holds the colour schemes and the QML singleton that serves the current one. AppThemeData is
 * plain data and functions without state; AppTheme keeps three schemes, the one shown, the start
 * and the target of a fade, and moves the first between the other two. The colour getters read the
 * shown scheme, so during a fade QML gets the blended values. All of them share the changed()
 * signal.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QVariantAnimation>

#include <qqmlintegration.h>

// The application's colours and shapes, built for one brightness from the brand seed
// 0xFF204DA0 with the brand overrides on top.
struct ColorScheme {
    // Says which brightness the scheme was built for. The colours below start out invalid, so a
    // usable scheme comes from build() or blend().
    bool dark = false;
    // A colour added to this struct also needs a value in build() for both brightnesses, a place
    // in the list in blend() so that it fades, and a property and getter in AppTheme for QML to
    // see it.
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    // Warm accent for warnings that are not failures.
    QColor tertiaryContainer, onTertiaryContainer;
    QColor surface, onSurface, onSurfaceVariant, surfaceContainer, surfaceContainerHighest;
    QColor background, outline, outlineVariant;
    QColor error, onError, inverseSurface, onInverseSurface;
    // Money in and savings.
    QColor success;
};

namespace AppThemeData {
// Pure function: the same flag gives the same scheme, and each call builds it anew.
ColorScheme build(bool dark);
// Every colour of the scheme blended from `from` (t = 0) to `to` (t = 1).
ColorScheme blend(const ColorScheme &from, const ColorScheme &to, double t);
inline ColorScheme light() { return build(false); }
inline ColorScheme darkScheme() { return build(true); }
// These sizes and the weight don't depend on brightness. Buttons and fields have the same radius
// but separate constants, so one can change without the other.
inline constexpr int cardRadius = 16;
inline constexpr int chipRadius = 10;
inline constexpr int buttonRadius = 12;
inline constexpr int fieldRadius = 12;
inline constexpr int titleWeight = 600;
} // namespace AppThemeData

// The current scheme for QML; `dark` is set by the root from the settings' theme mode.
class AppTheme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY changed)
    Q_PROPERTY(bool systemDark READ systemDark NOTIFY systemDarkChanged)
    Q_PROPERTY(QColor primary READ primary NOTIFY changed)
    Q_PROPERTY(QColor onPrimary READ onPrimary NOTIFY changed)
    Q_PROPERTY(QColor primaryContainer READ primaryContainer NOTIFY changed)
    Q_PROPERTY(QColor onPrimaryContainer READ onPrimaryContainer NOTIFY changed)
    Q_PROPERTY(QColor secondary READ secondary NOTIFY changed)
    Q_PROPERTY(QColor onSecondary READ onSecondary NOTIFY changed)
    Q_PROPERTY(QColor secondaryContainer READ secondaryContainer NOTIFY changed)
    Q_PROPERTY(QColor onSecondaryContainer READ onSecondaryContainer NOTIFY changed)
    Q_PROPERTY(QColor tertiaryContainer READ tertiaryContainer NOTIFY changed)
    Q_PROPERTY(QColor onTertiaryContainer READ onTertiaryContainer NOTIFY changed)
    Q_PROPERTY(QColor surface READ surface NOTIFY changed)
    Q_PROPERTY(QColor onSurface READ onSurface NOTIFY changed)
    Q_PROPERTY(QColor onSurfaceVariant READ onSurfaceVariant NOTIFY changed)
    Q_PROPERTY(QColor surfaceContainer READ surfaceContainer NOTIFY changed)
    Q_PROPERTY(QColor surfaceContainerHighest READ surfaceContainerHighest NOTIFY changed)
    Q_PROPERTY(QColor background READ background NOTIFY changed)
    Q_PROPERTY(QColor outline READ outline NOTIFY changed)
    Q_PROPERTY(QColor outlineVariant READ outlineVariant NOTIFY changed)
    Q_PROPERTY(QColor error READ error NOTIFY changed)
    Q_PROPERTY(QColor onError READ onError NOTIFY changed)
    Q_PROPERTY(QColor success READ success NOTIFY changed)
    Q_PROPERTY(QColor inverseSurface READ inverseSurface NOTIFY changed)
    Q_PROPERTY(QColor onInverseSurface READ onInverseSurface NOTIFY changed)
    Q_PROPERTY(int cardRadius READ cardRadius CONSTANT)
    Q_PROPERTY(int chipRadius READ chipRadius CONSTANT)
    Q_PROPERTY(int buttonRadius READ buttonRadius CONSTANT)
    Q_PROPERTY(int fieldRadius READ fieldRadius CONSTANT)
    Q_PROPERTY(int titleWeight READ titleWeight CONSTANT)

public:
    explicit AppTheme(QObject *parent = nullptr);

    // Already tells the new brightness while the colours are still on their way to it, because
    // setDark() flips the flag before the fade.
    bool dark() const { return _scheme.dark; }
    // Does nothing when the theme already has this brightness or is fading towards it.
    void setDark(bool dark);
    // Asked of the system at each call, not cached, and independent of `dark`.
    bool systemDark() const;

    // The getters return copies of the scheme shown at this moment. A binding therefore has to
    // follow changed() and not keep a colour it read once.
    QColor primary() const { return _scheme.primary; }
    QColor onPrimary() const { return _scheme.onPrimary; }
    QColor primaryContainer() const { return _scheme.primaryContainer; }
    QColor onPrimaryContainer() const { return _scheme.onPrimaryContainer; }
    QColor secondary() const { return _scheme.secondary; }
    QColor onSecondary() const { return _scheme.onSecondary; }
    QColor secondaryContainer() const { return _scheme.secondaryContainer; }
    QColor onSecondaryContainer() const { return _scheme.onSecondaryContainer; }
    QColor tertiaryContainer() const { return _scheme.tertiaryContainer; }
    QColor onTertiaryContainer() const { return _scheme.onTertiaryContainer; }
    QColor surface() const { return _scheme.surface; }
    QColor onSurface() const { return _scheme.onSurface; }
    QColor onSurfaceVariant() const { return _scheme.onSurfaceVariant; }
    QColor surfaceContainer() const { return _scheme.surfaceContainer; }
    QColor surfaceContainerHighest() const { return _scheme.surfaceContainerHighest; }
    QColor background() const { return _scheme.background; }
    QColor outline() const { return _scheme.outline; }
    QColor outlineVariant() const { return _scheme.outlineVariant; }
    QColor error() const { return _scheme.error; }
    QColor onError() const { return _scheme.onError; }
    QColor success() const { return _scheme.success; }
    QColor inverseSurface() const { return _scheme.inverseSurface; }
    QColor onInverseSurface() const { return _scheme.onInverseSurface; }
    // Declared CONSTANT to QML, whose bindings don't watch them for changes; a value that varied
    // with the scheme would need a notify signal.
    int cardRadius() const { return AppThemeData::cardRadius; }
    int chipRadius() const { return AppThemeData::chipRadius; }
    int buttonRadius() const { return AppThemeData::buttonRadius; }
    int fieldRadius() const { return AppThemeData::fieldRadius; }
    int titleWeight() const { return AppThemeData::titleWeight; }

signals:
    // Emitted once by setDark() when the brightness switches and again at each step of the fade,
    // so every binding on a colour is evaluated many times in a switch. Handlers should stay
    // cheap.
    void changed();
    // Follows any palette or theme event without comparing values, so systemDark may be the same
    // as before.
    void systemDarkChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What QML sees. It must stay declared before the next two, which the constructor initializes
    // by copying it.
    ColorScheme _scheme;
    // The colours on screen when the current fade began, possibly a blend left by an interrupted
    // one.
    ColorScheme _from;
    // Where the fade ends; setDark() compares with its flag to find out whether there is anything
    // to do.
    ColorScheme _target;
    // Drives the blend factor; its valueChanged handler is the one that writes blended colours
    // into _scheme.
    QVariantAnimation _transition;
};
