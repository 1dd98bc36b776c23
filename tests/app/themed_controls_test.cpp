// Popups take their colours from the style's palette, not from the page: a bare Material
// ComboBox, Menu or TextField comes out in the wrong colours in the dark theme, and the
// platform's file dialog ignores both the theme and the language. These checks keep every screen
// on the shared components that draw them in the theme's colours.

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

struct QmlFile {
    QString path; // relative to src/
    QString text; // comments removed
};

QString withoutComments(QString text)
{
    static const QRegularExpression block(QStringLiteral(R"(/\*.*?\*/)"),
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression line(QStringLiteral(R"((^|[^:])//[^\n]*)"));
    text.remove(block);
    text.replace(line, QStringLiteral("\\1"));
    return text;
}

std::vector<QmlFile> qmlSources()
{
    std::vector<QmlFile> out;
    const QString root = QStringLiteral(TOLVANE_SOURCE_DIR);
    QDirIterator it(root, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        out.push_back({path.mid(root.size() + 1), withoutComments(QString::fromUtf8(file.readAll()))});
    }
    return out;
}

// Objects of `type` declared in `text` (as `type {`), not counting longer names ending in it.
int declarations(const QString &text, const QString &type)
{
    const QRegularExpression re(QStringLiteral(R"((^|[^\w.])%1\s*\{)").arg(type));
    int n = 0;
    for (auto it = re.globalMatch(text); it.hasNext(); it.next())
        ++n;
    return n;
}

// The bodies of every `type { ... }` in `text`, with their nested blocks blanked out.
QStringList ownBodies(const QString &text, const QString &type)
{
    QStringList bodies;
    const QRegularExpression re(QStringLiteral(R"((^|[^\w.])%1\s*\{)").arg(type));
    for (auto it = re.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        int depth = 1;
        QString body;
        for (qsizetype i = match.capturedEnd(); i < text.size() && depth > 0; ++i) {
            const QChar c = text[i];
            if (c == u'{')
                ++depth;
            else if (c == u'}')
                --depth;
            else if (depth == 1)
                body += c;
        }
        bodies << body;
    }
    return bodies;
}

} // namespace

TEST(ThemedControls, SourcesAreFound)
{
    const auto files = qmlSources();
    ASSERT_GT(files.size(), 50u);
    // The checks below would pass on nothing at all.
    const auto has = [&](const QString &name) {
        return std::any_of(files.begin(), files.end(), [&](const QmlFile &f) { return f.path.endsWith(name); });
    };
    EXPECT_TRUE(has(QStringLiteral("core/components/AppComboBox.qml")));
    EXPECT_TRUE(has(QStringLiteral("core/components/ThemedMenu.qml")));
    EXPECT_TRUE(has(QStringLiteral("features/settings/presentation/SettingsScreen.qml")));
}

TEST(ThemedControls, DropDownsMenusAndFieldsGoThroughTheSharedComponents)
{
    const struct {
        QString type;
        QString onlyIn; // the shared component that wraps it
    } rules[] = {
        {QStringLiteral("ComboBox"), QStringLiteral("core/components/AppComboBox.qml")},
        {QStringLiteral("Menu"), QStringLiteral("core/components/ThemedMenu.qml")},
        {QStringLiteral("TextField"), QStringLiteral("core/components/AppTextField.qml")},
        {QStringLiteral("FileDialog"), QString()},
        {QStringLiteral("FolderDialog"), QString()},
    };
    for (const QmlFile &file : qmlSources()) {
        for (const auto &rule : rules) {
            if (file.path == rule.onlyIn)
                continue;
            EXPECT_EQ(declarations(file.text, rule.type), 0)
                << file.path.toStdString() << " declares a bare " << rule.type.toStdString();
        }
    }
}

TEST(ThemedControls, PopupsSetTheThemeThemselves)
{
    for (const QmlFile &file : qmlSources()) {
        for (const QString &type : {QStringLiteral("Popup"), QStringLiteral("Drawer")}) {
            for (const QString &body : ownBodies(file.text, type)) {
                EXPECT_TRUE(body.contains(QStringLiteral("Material.theme: AppTheme.dark")))
                    << file.path.toStdString() << ": a " << type.toStdString()
                    << " without the theme's brightness";
                EXPECT_TRUE(body.contains(QRegularExpression(QStringLiteral(R"(color:\s*AppTheme\.)")))
                            || body.contains(QStringLiteral("Material.background: AppTheme.")))
                    << file.path.toStdString() << ": a " << type.toStdString()
                    << " without the theme's background";
            }
        }
    }
}

// A fixed width cuts long translations: menus size themselves to their longest item.
TEST(ThemedControls, MenusHaveNoFixedWidth)
{
    const QRegularExpression fixedWidth(QStringLiteral(R"((^|\n)\s*width\s*:)"));
    int menus = 0;
    for (const QmlFile &file : qmlSources()) {
        if (file.path == u"core/components/ThemedMenu.qml")
            continue;
        QStringList bodies = ownBodies(file.text, QStringLiteral("ThemedMenu"));
        menus += int(bodies.size());
        for (const QString &body : bodies)
            EXPECT_FALSE(body.contains(fixedWidth)) << file.path.toStdString();
    }
    EXPECT_GE(menus, 4);
}
