/*
 * Builds the long-lived controllers of the application, wires them to one another and hands the
 * finished container to QML as a singleton. The constructor takes its outside services from the
 * caller, and defaultServices supplies the usual ones. The container must be registered through
 * setInstance before a QML engine asks create for it; start then loads the settings and the
 * workspace. Settings feed much of the rest through callbacks that read them at the moment of use,
 * so a change needs no rewiring. Temporary files of interrupted writes are cleared on a worker, at
 * start for the application's files and on each root change for the workspace's.
 */
#include "app/app_container.h"
#include "app/share/share_center.h"

#include "core/services/app_paths.h"
#include "core/services/atomic_file.h"
#include "core/services/detached.h"
#include "core/services/on_worker.h"
#include "features/accounting/data/accounting_store.h"
#include "features/assistant/data/assistant_config_store.h"
#include "features/assistant/data/chat_store.h"
#include "features/library/data/metadata_store.h"
#include "features/library/data/trash_store.h"
#include "features/tasks/data/task_store.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QFileInfo>

#include <QJSEngine>
#include <QLocale>
#include <QPointer>

namespace {
// Holds no ownership: it turns null by itself when the container is destroyed.
QPointer<AppContainer> g_instance;

// The store files of a workspace, and its notes and tables: what an atomic write killed before
// its rename may have left beside them.
void removeWorkspaceLeftovers(const QString &root, const QDateTime &before)
{
    // The stores are built here just to be asked for their paths.
    QStringList files{MetadataStore(root).filePath(), TrashStore(root).indexPath(), AccountingStore(root).filePath()};
    // The tasks folder holds only the store's files.
    const QDir tasks(TaskStore(root).folder());
    // The temporary path of an empty name is the bare suffix, which serves both as the search
    // pattern and as the length to cut off again.
    const QString tmp = atomicTemporaryPath(QString());
    // The search goes by leftovers, not by finished files, so a task file whose very first write
    // was interrupted is found too. Cutting the suffix gives back the target's name, since
    // removeAtomicLeftovers is given targets.
    for (const QString &name : tasks.entryList({QStringLiteral("*.json") + tmp}, QDir::Files | QDir::Hidden))
        files.append(tasks.filePath(name.chopped(tmp.size())));
    removeAtomicLeftovers(files, before);
    removeAtomicLeftoversBeside(root, {QStringLiteral(".md"), QStringLiteral(".markdown"), QStringLiteral(".txt"),
                                       QStringLiteral(".json")},
                                before);
}

// The parameters are taken by value because the coroutine outlives the call that starts it;
// references could dangle once it suspends.
QCoro::Task<void> removeLeftovers(QStringList appFiles, QString workspaceRoot)
{
    // Taken before the job is queued, so that a wait for the worker does not move the limit past
    // writes begun in the meantime.
    const QDateTime before = QDateTime::currentDateTime();
    auto work = onWorker([appFiles, workspaceRoot, before] {
        removeAtomicLeftovers(appFiles, before);
        if (!workspaceRoot.isEmpty())
            removeWorkspaceLeftovers(workspaceRoot, before);
    });
    (co_await std::move(work)).take();
}

// A key store that is never available: the configuration store then keeps keys in memory.
class NoSecretStore : public SecretStore {
public:
    // These are plain functions, not coroutines: the error leaves the call itself, before there is
    // a task to await.
    QCoro::Task<std::optional<QString>> read(QString) override { throw SecretStoreError("no key store"); }
    QCoro::Task<void> write(QString, QString) override { throw SecretStoreError("no key store"); }
    QCoro::Task<void> remove(QString) override { throw SecretStoreError("no key store"); }
};

// What the assistant's overview reports of the other features.
QCoro::Task<int> countTasks(QPointer<TasksState> tasks)
{
    const auto store = tasks ? tasks->store() : nullptr;
    if (!store)
        co_return 0;
    auto loading = store->loadAll();
    co_return int((co_await std::move(loading)).size());
}

// Reloads first, so that the count is that of the stored entries; without a ledger or a store it
// is 0.
QCoro::Task<int> countLedgerEntries(QPointer<LedgerController> ledger)
{
    if (!ledger || !ledger->hasStore())
        co_return 0;
    auto reloading = ledger->reload();
    co_await std::move(reloading);
    // The controller may have been destroyed while the reload was suspended, so the pointer is
    // tested again.
    co_return ledger ? int(ledger->entries().size()) : 0;
}

QString supportDirOf(const SettingsController *settings)
{
    // With settings at /a/b.json this gives /a, where the assistant's configuration and chats are
    // then kept too.
    return QFileInfo(settings->filePath()).path();
}

} // namespace

// Members are initialised in the order the header declares them, whatever the order here, and many
// take earlier ones as arguments. In particular urlOpener must be copied into _urlOpener before it
// is moved into _reseller. The chat starts as null and is built in the body, once everything it
// refers to exists.
AppContainer::AppContainer(Services services, QObject *parent)
    : QObject(parent),
      _settings(new SettingsController(std::move(services.settings), this)),
      _workspace(new WorkspaceController(std::move(services.workspace), this)),
      _library(new LibraryState(_workspace, nullptr, this)),
      _libraryController(new LibraryController(_library, this)),
      _tasks(new TasksState(_workspace, this)),
      _ledger(new LedgerController(_workspace, this)),
      _tariffs(new TariffsController(std::make_shared<TariffStore>(TariffStore::defaultFilePath()), this)),
      _cleaner(new CleanerController(std::make_shared<MetadataCleanerService>(), _libraryController, this)),
      _libraryAccess(_libraryController),
      _taskAccess(_tasks),
      _ledgerAccess(_ledger),
      _feeAccess(_tariffs),
      _cleaningAccess(_cleaner),
      _assistantConfig(new AssistantConfigController(
          std::make_shared<AssistantConfigStore>(supportDirOf(_settings),
                                                 services.secrets ? services.secrets : std::make_shared<NoSecretStore>()),
          this)),
      _assistantClients(new LlmClientSource(std::move(services.llmClients), this)),
      _assistantChat(nullptr),
      _urlOpener(services.urlOpener),
      _editMode(new EditMode(this)),
      _router(new Router(this)),
      _reseller(new ResellerSpace(_settings, std::move(services.urlOpener), this)),
      _resellerPush(std::make_unique<ResellerPush>(std::move(services.push))),
      _resellerLinks(new ResellerLinkHandler(_settings, _reseller->pending(), _resellerPush.get(),
                                             [router = _router] { router->go(QStringLiteral("/")); },
                                             ResellerLinkHandler::systemClock(), this))
{
    AssistantChatDeps chat;
    chat.config = [config = _assistantConfig] { return config->current(); };
    chat.clientFactory = _assistantClients->factory();
    chat.store = std::make_shared<ChatStore>(supportDirOf(_settings));
    chat.library = &_libraryAccess;
    chat.languageCode = [settings = _settings] { return settings->languageCode(); };
    chat.taskCount = [tasks = QPointer<TasksState>(_tasks)] { return countTasks(tasks); };
    chat.ledgerEntryCount = [ledger = QPointer<LedgerController>(_ledger)] { return countLedgerEntries(ledger); };
    chat.services = AgentServices{
        .tasks = &_taskAccess,
        .ledger = &_ledgerAccess,
        .fees = &_feeAccess,
        .cleaner = &_cleaningAccess,
        .settings = _settings,
        .share = [this]() -> ContentShareService * {
            // Looked up at each call, since the engine is known only after create has run; until
            // then, or while the type is not registered (a negative id), the answer is null.
            const int type = qmlTypeId("Tolvane", 1, 0, "ShareCenter");
            auto *center = _engine && type >= 0 ? _engine->singletonInstance<ShareCenter *>(type) : nullptr;
            return center ? center->service() : nullptr;
        },
        .copyText = [](const QString &text) { QGuiApplication::clipboard()->setText(text); },
    };
    _assistantChat = new AssistantChatController(std::move(chat), this);

    // The order French, English, Malagasy is what strings() indexes by.
    _strings = {new AppStrings(QStringLiteral("fr"), this), new AppStrings(QStringLiteral("en"), this),
                new AppStrings(QStringLiteral("mg"), this)};
    _language = _settings->languageCode();
    _applyToolkitLocale();
    // Every clean, from the screens or the assistant, follows the cleaner settings of the moment.
    _cleaner->sharedService()->setPreferences([settings = QPointer<SettingsController>(_settings)] {
        // Stays at its defaults if the settings controller is already gone.
        CleanerPreferences chosen;
        if (settings) {
            const AppSettings current = settings->current();
            chosen.keepColorProfile = current.keepColorProfile;
            chosen.keepFileDates = current.keepFileDates;
            chosen.randomCopyNames = current.randomCopyNames;
        }
        return chosen;
    });
    // A workspace opened (at start or later) loses what interrupted writes left in it.
    connect(_workspace, &WorkspaceController::rootChanged, this, [this] {
        if (const auto root = _workspace->root())
            runDetached(this, removeLeftovers({}, *root));
    });
    // The signal covers other settings as well, hence the comparison. The language and locale are
    // updated before stringsChanged, because whoever reads strings() in response must get the new
    // texts.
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
    Services services;
    services.settings = std::make_shared<SettingsService>(support);
    services.workspace = std::make_shared<WorkspaceService>(support, std::make_shared<StoragePermissionService>());
    services.secrets = std::make_shared<SystemSecretStore>();
    return services;
}

void AppContainer::setInstance(AppContainer *container)
{
    g_instance = container;
}

// The factory the QML engine calls for a singleton. Without C++ ownership the engine would delete
// the container, which belongs to whoever made it.
AppContainer *AppContainer::create(QQmlEngine *engine, QJSEngine *)
{
    Q_ASSERT(g_instance);
    g_instance->_engine = engine;
    QJSEngine::setObjectOwnership(g_instance, QJSEngine::CppOwnership);
    return g_instance;
}

// French is also the fallback for any code other than en and mg.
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
    const QString support = QFileInfo(_settings->filePath()).path();
    // The empty root skips the workspace part, which the rootChanged handler covers. The
    // configuration store gets no key store, as it is only asked for its path.
    runDetached(this, removeLeftovers({_settings->filePath(), AssistantConfigStore(support, nullptr).filePath(),
                                       TariffStore::defaultFilePath()},
                                      QString()));
}
