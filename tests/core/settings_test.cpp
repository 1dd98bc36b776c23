/*
 * Checks the settings from raw JSON up to the object the screens use. AppSettings::fromJson turns
 * parsed JSON into values, SettingsService moves them to and from a file, and SettingsController
 * holds the current value, loads it through ensureLoaded() and loaded(), and saves changes through
 * the service. The controller tests run on a fixture whose service counts saves and can be told to
 * fail, so they can compare three things after a step: the controller's value, the file's bytes
 * and the signals sent. Awaited setters hand a failure back as an exception, while the change...
 * calls report it through a signal.
 */
#include "core/errors.h"
#include "core/l10n/language.h"
#include "core/services/json_util.h"
#include "core/settings/settings_controller.h"
#include "core/settings/settings_service.h"

#include <QCoroTask>
#include "support/await.h"
#include "support/eventually.h"
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "support/files.h"

#include <gtest/gtest.h>

namespace {


// A service whose saves can be made to fail.
class FlakySettingsService : public SettingsService {
public:
    using SettingsService::SettingsService;
    bool failSaves = false;
    int saves = 0;
    void save(const AppSettings &settings) const override
    {
        // The override has to stay const to match the base, hence the cast to count. Counting
        // comes before the failure check, so a save that throws is counted too.
        ++const_cast<FlakySettingsService *>(this)->saves;
        // Thrown before the base class is reached, so a failed save leaves the file exactly as it
        // was.
        if (failSaves)
            throw AppError(QStringLiteral("disk full"));
        SettingsService::save(settings);
    }
};

// Member order matters: the service needs the folder's path and the controller needs the service.
// Destruction runs in reverse, so the controller goes before the temporary folder is deleted.
struct Fixture {
    QTemporaryDir dir;
    std::shared_ptr<FlakySettingsService> service = std::make_shared<FlakySettingsService>(dir.filePath("support"));
    SettingsController controller{service};
    QString file() const { return service->filePath(); }
};

} // namespace

TEST(AppSettings, ReadsEachKeyLeniently)
{
    // Passed in as the fallback language, so the expected values do not depend on the machine's
    // locale.
    const QString system = QStringLiteral("en");
    struct Case { const char *json; AppSettings expected; };
    AppSettings d;
    d.languageCode = system;
    // Each expectation is the defaults plus what should survive. A bad value costs only its own
    // key: "Dark" is refused for its capital, yet list and reseller beside it are kept. In these
    // raw strings \\n reaches the parser as an escaped backslash, so the value holds a backslash
    // and an n, which become a line break once the outer spaces are trimmed. A single \n is
    // already a real line break and is not trimmed, but a value of spaces alone counts as unset.
    const Case cases[] = {
        {R"({})", d},
        {R"({"themeMode":"Dark","viewMode":"list","appMode":"reseller"})",
         d.withViewMode(ViewMode::list).withAppMode(AppMode::reseller)},
        {R"({"themeMode":"dark","viewMode":3,"appMode":null})", d.withThemeMode(ThemeMode::dark)},
        {R"({"languageCode":"de"})", d},
        {R"({"languageCode":"MG-mg"})", d.withLanguageCode("mg")},
        {R"({"languageCode":7})", d},
        {R"({"reseller":"true"})", d},
        {R"({"reseller":true})", d.withReseller(true)},
        {R"({"noteSeparator":"  ---\\n***  "})", d.withNoteSeparator(QStringLiteral("---\n***"))},
        {R"({"noteSeparator":"   "})", d},
        // What was stored after normalising comes back unchanged, line breaks included.
        {R"({"noteSeparator":"\n---\n"})", d.withNoteSeparator(QStringLiteral("\n---\n"))},
        {R"({"noteSeparator":"\n\n"})", d.withNoteSeparator(QStringLiteral("\n\n"))},
        {R"({"noteSeparator":false})", d},
        {R"({"keepColorProfile":true,"keepFileDates":true,"randomCopyNames":true})",
         d.withKeepColorProfile(true).withKeepFileDates(true).withRandomCopyNames(true)},
        {R"({"keepColorProfile":"true","keepFileDates":1,"randomCopyNames":false})", d},
    };
    for (const auto &c : cases) {
        const auto json = parseJson(QByteArray(c.json));
        // Stops the test here, because the next line dereferences the result.
        ASSERT_TRUE(json) << c.json;
        EXPECT_EQ(AppSettings::fromJson(*json, system), c.expected) << c.json;
    }
}

TEST(SettingsService, RoundTripsWithKeysInFieldOrder)
{
    QTemporaryDir dir;
    // Neither folder level exists yet, so the first save has to create both.
    SettingsService service(dir.filePath(QStringLiteral("new/support")));
    AppSettings s;
    s.themeMode = ThemeMode::dark;
    s.viewMode = ViewMode::list;
    s.languageCode = QStringLiteral("mg");
    s.noteSeparator = QStringLiteral("—\n—");
    s.reseller = true;
    s.appMode = AppMode::reseller;
    service.save(s);
    // Compares whole bytes, so key order, the absence of spaces and the unescaped UTF-8 dash are
    // all fixed. The separator's line break appears in the file as the two characters \n.
    EXPECT_EQ(readTestFile(service.filePath()),
              QByteArray(R"({"themeMode":"dark","viewMode":"list","languageCode":"mg","noteSeparator":"—\n—","reseller":true,"appMode":"reseller"})"));
    EXPECT_EQ(service.load(), s);

    // An unset separator drops its key altogether; it is not written as null.
    service.save(s.withNoteSeparator(std::nullopt));
    EXPECT_EQ(readTestFile(service.filePath()),
              QByteArray(R"({"themeMode":"dark","viewMode":"list","languageCode":"mg","reseller":true,"appMode":"reseller"})"));

    // The cleaner's switches are written only when on.
    const AppSettings cleaner = s.withNoteSeparator(std::nullopt).withKeepFileDates(true).withRandomCopyNames(true);
    service.save(cleaner);
    EXPECT_EQ(readTestFile(service.filePath()),
              QByteArray(R"({"themeMode":"dark","viewMode":"list","languageCode":"mg","reseller":true,"appMode":"reseller","keepFileDates":true,"randomCopyNames":true})"));
    // keepColorProfile is off and so absent from the file; the equality shows that an absent
    // switch reads back as off.
    EXPECT_EQ(service.load(), cleaner);
}

TEST(SettingsService, BadFilesLoadTheDefaults)
{
    QTemporaryDir dir;
    SettingsService service(dir.path());
    EXPECT_EQ(service.load(), SettingsService::defaultSettings());  // missing
    // Two of these are valid JSON but not objects (a list and a bare string), one is cut off after
    // a colon, and one is not valid UTF-8.
    for (const QByteArray &bytes : {QByteArray("[1,2]"), QByteArray("{\"themeMode\":"), QByteArray("\xff\xfe\x00"),
                                   QByteArray("\"dark\"")}) {
        ASSERT_TRUE(writeTestFile(service.filePath(), bytes));
        EXPECT_EQ(service.load(), SettingsService::defaultSettings()) << bytes.toStdString();
    }
    // A folder where the file should be cannot be read either.
    QFile::remove(service.filePath());
    // The file had to be removed first, since a folder cannot be created over it.
    QDir().mkpath(service.filePath());
    EXPECT_EQ(service.load(), SettingsService::defaultSettings());
}

TEST(SettingsController, DefaultsUntilLoadedThenTheFile)
{
    Fixture f;
    ASSERT_TRUE(writeTestFile(f.file(), R"({"themeMode":"light","languageCode":"en"})"));
    EXPECT_TRUE(f.controller.isLoading());
    EXPECT_EQ(f.controller.current(), SettingsService::defaultSettings());
    // Attached before loading starts, so the one change signal cannot be missed.
    QSignalSpy changed(&f.controller, &SettingsController::changed);
    f.controller.ensureLoaded();
    awaitSync(f.controller.loaded());
    EXPECT_FALSE(f.controller.isLoading());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(f.controller.current().themeMode, ThemeMode::light);
    EXPECT_EQ(f.controller.languageCode(), QStringLiteral("en"));
}

TEST(SettingsController, SettersSaveThenPublish)
{
    Fixture f;
    f.controller.ensureLoaded();
    // An unsupported code given to the setter ends up as "fr", unlike fromJson, which falls back
    // to the language passed to it.
    awaitSync(f.controller.setLanguage(QStringLiteral("de")));
    EXPECT_EQ(f.controller.languageCode(), QStringLiteral("fr"));
    awaitSync(f.controller.setLanguage(QStringLiteral("en_GB")));
    EXPECT_EQ(f.controller.languageCode(), QStringLiteral("en"));

    awaitSync(f.controller.setNoteSeparator(QStringLiteral("  ~~\\n~~ ")));
    EXPECT_EQ(f.controller.current().noteSeparator, QStringLiteral("~~\n~~"));
    EXPECT_TRUE(readTestFile(f.file()).contains(R"("noteSeparator":"~~\n~~")"));
    awaitSync(f.controller.setNoteSeparator(QStringLiteral("   ")));
    EXPECT_FALSE(f.controller.current().noteSeparator.has_value());
    EXPECT_FALSE(readTestFile(f.file()).contains("noteSeparator"));

    awaitSync(f.controller.setViewMode(ViewMode::list));
    awaitSync(f.controller.setThemeMode(ThemeMode::dark));
    // Reading the file afresh must give the controller's value, so no earlier setter's change was
    // lost by a later one.
    EXPECT_EQ(f.service->load(), f.controller.current());
}

TEST(SettingsController, SetAppModeWithTheCurrentModeWritesNothing)
{
    Fixture f;
    f.controller.ensureLoaded();
    // Clipboard is already the mode when no file exists, so not even the file is created.
    awaitSync(f.controller.setAppMode(AppMode::clipboard));
    EXPECT_EQ(f.service->saves, 0);
    EXPECT_FALSE(QFile::exists(f.file()));
    awaitSync(f.controller.setAppMode(AppMode::reseller));
    EXPECT_EQ(f.service->saves, 1);
}

TEST(SettingsController, SignOutClearsFlagAndModeInOneChange)
{
    Fixture f;
    ASSERT_TRUE(writeTestFile(f.file(), R"({"reseller":true,"appMode":"reseller","themeMode":"dark"})"));
    f.controller.ensureLoaded();
    awaitSync(f.controller.signOutReseller());
    // One save for both fields means the file never holds the mode without the flag, or the
    // reverse.
    EXPECT_EQ(f.service->saves, 1);
    EXPECT_FALSE(f.controller.reseller());
    EXPECT_EQ(f.controller.current().appMode, AppMode::clipboard);
    EXPECT_EQ(f.controller.current().themeMode, ThemeMode::dark);
}

TEST(SettingsController, FailedSaveKeepsPreviousStateAndReachesCaller)
{
    Fixture f;
    f.controller.ensureLoaded();
    awaitSync(f.controller.setThemeMode(ThemeMode::light));
    const QByteArray before = readTestFile(f.file());
    f.service->failSaves = true;
    // Created after the successful change, so it counts only signals from the failing one.
    QSignalSpy changed(&f.controller, &SettingsController::changed);
    EXPECT_THROW(awaitSync(f.controller.setThemeMode(ThemeMode::dark)), AppError);
    EXPECT_EQ(f.controller.current().themeMode, ThemeMode::light);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(readTestFile(f.file()), before);

    // The screen-facing variant reports the same failure as a signal.
    QSignalSpy failed(&f.controller, &SettingsController::failed);
    f.controller.changeThemeMode(QStringLiteral("dark"));
    // The signal may already have been sent during the call, and wait() only notices later ones,
    // so the count is checked first.
    ASSERT_TRUE(failed.count() == 1 || failed.wait(1000));
    EXPECT_EQ(failed.at(0).at(0).toString(), QStringLiteral("disk full"));
}

TEST(SettingsController, DamagedFileIsRewrittenByTheNextChange)
{
    Fixture f;
    ASSERT_TRUE(writeTestFile(f.file(), "not json at all"));
    f.controller.ensureLoaded();
    EXPECT_EQ(f.controller.current(), SettingsService::defaultSettings());
    awaitSync(f.controller.setViewMode(ViewMode::list));
    const auto json = parseJson(readTestFile(f.file()));
    // Both checks come before the lookup: the text must parse, and only an object can be indexed
    // by key.
    ASSERT_TRUE(json && json->is_object());
    EXPECT_EQ((*json)["viewMode"], "list");
}

// The file is read on a worker now: a screen change made meanwhile must survive the read and be
// written over what the file holds, not over the defaults.
TEST(SettingsController, AChangeMadeWhileLoadingIsAppliedOverTheFile)
{
    Fixture f;
    ASSERT_TRUE(writeTestFile(f.file(), R"({"themeMode":"light","languageCode":"en"})"));
    f.controller.ensureLoaded();
    // Called before loaded() is awaited. The new view mode shows at once, and after the load it
    // stands beside the file's light theme instead of being overwritten.
    f.controller.changeViewMode(QStringLiteral("list"));
    f.controller.changeNoteSeparator(QStringLiteral("--"));
    EXPECT_EQ(f.controller.current().viewMode, ViewMode::list);
    awaitSync(f.controller.loaded());
    EXPECT_EQ(f.controller.current().viewMode, ViewMode::list);
    EXPECT_EQ(f.controller.current().themeMode, ThemeMode::light);
    EXPECT_EQ(f.controller.current().noteSeparator, QStringLiteral("--"));
    // These changes are not awaited, so the file is polled until it catches up with the
    // controller.
    ASSERT_TRUE(eventually([&] { return f.service->load() == f.controller.current(); }));
    EXPECT_EQ(f.service->load().languageCode, QStringLiteral("en"));
}
