#include "app/app_container.h"

#include "core/services/app_paths.h"

#include <QJSEngine>
#include <QLocale>
#include <QPointer>

namespace {
QPointer<AppContainer> g_instance;
}

AppContainer::AppContainer(Services services, QObject *parent)
    : QObject(parent),
      _settings(new SettingsController(std::move(services.settings), this)),
      _workspace(new WorkspaceController(std::move(services.workspace), this)),
      _library(new LibraryState(_workspace, nullptr, this)),
      _libraryController(new LibraryController(_library, this)),
      _tasks(new TasksState(_workspace, this)),
      _ledger(new LedgerController(_workspace, this)),
      _tariffs(new TariffsController(std::make_shared<TariffStore>(TariffStore::defaultFilePath()), this)),
      _editMode(new EditMode(this)),
      _router(new Router(this))
{
    _strings = {new AppStrings(QStringLiteral("fr"), this), new AppStrings(QStringLiteral("en"), this),
                new AppStrings(QStringLiteral("mg"), this)};
    _language = _settings->languageCode();
    _applyToolkitLocale();
    connect(_settings, &SettingsController::changed, this, [this] {
        if (_settings->languageCode() != _language) {
            _language = _settings->languageCode();
            _applyToolkitLocale();
            emit stringsChanged();
        }
    });
}

AppContainer::~AppContainer() = default;

AppContainer::Services AppContainer::defaultServices()
{
    const QString support = applicationSupportDir();
    return {std::make_shared<SettingsService>(support),
            std::make_shared<WorkspaceService>(support, std::make_shared<StoragePermissionService>())};
}

void AppContainer::setInstance(AppContainer *container)
{
    g_instance = container;
}

AppContainer *AppContainer::create(QQmlEngine *, QJSEngine *)
{
    Q_ASSERT(g_instance);
    QJSEngine::setObjectOwnership(g_instance, QJSEngine::CppOwnership);
    return g_instance;
}

AppStrings *AppContainer::strings() const
{
    if (_language == u"en")
        return _strings[1];
    if (_language == u"mg")
        return _strings[2];
    return _strings[0];
}

void AppContainer::_applyToolkitLocale()
{
    // The toolkit has no Malagasy texts of its own: French serves for both.
    QLocale::setDefault(_language == u"en" ? QLocale(QLocale::English, QLocale::UnitedStates)
                                           : QLocale(QLocale::French, QLocale::France));
}

void AppContainer::start()
{
    _settings->ensureLoaded();
    _workspace->ensureLoaded();
}
