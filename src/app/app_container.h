/*
 * Gathers the long-lived objects of the application in one QObject and hands them to QML as
 * read-only properties of a singleton. The constructor takes a bundle of services, so the same
 * wiring can run over the per-user folders or over replacements supplied by the caller. The entry
 * point builds the container, stores the arguments, registers it with setInstance() and only then
 * loads QML, which obtains the object through create(). Nearly all properties are constant, so the
 * objects behind them must be in place before the first binding reads them; the string table is
 * the exception and announces a change.
 */
#pragma once

#include "app/router.h"
#include "core/l10n/app_strings.h"
#include "core/providers/edit_mode.h"
#include "core/services/url_opener.h"
#include "core/settings/settings_controller.h"
#include "core/workspace/workspace_controller.h"
#include "features/accounting/application/ledger_access_adapter.h"
#include "features/accounting/application/ledger_controller.h"
#include "features/assistant/application/assistant_chat_controller.h"
#include "features/assistant/application/assistant_config_controller.h"
#include "features/assistant/application/llm_client_source.h"
#include "features/cleaner/application/cleaner_controller.h"
#include "features/cleaner/application/metadata_cleaning_adapter.h"
#include "features/fees/application/fee_access_adapter.h"
#include "features/fees/application/tariffs_controller.h"
#include "features/library/application/library_access_adapter.h"
#include "features/library/application/library_controller.h"
#include "features/library/application/library_state.h"
#include "features/reseller/application/reseller_link_handler.h"
#include "features/reseller/application/reseller_push.h"
#include "features/reseller/application/reseller_space.h"
#include "features/tasks/application/task_access_adapter.h"
#include "features/tasks/application/tasks_state.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QStringList>
#include <QUrl>

#include <qqmlintegration.h>

#include <array>
#include <memory>

class QQmlEngine;
class QJSEngine;

// Owns every state holder for the life of the process; QML reaches them as `App`.
class AppContainer : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(App)
    QML_SINGLETON
    Q_PROPERTY(SettingsController *settings READ settings CONSTANT)
    Q_PROPERTY(WorkspaceController *workspace READ workspace CONSTANT)
    Q_PROPERTY(LibraryState *library READ library CONSTANT)
    Q_PROPERTY(LibraryController *libraryController READ libraryController CONSTANT)
    Q_PROPERTY(TasksState *tasks READ tasks CONSTANT)
    Q_PROPERTY(LedgerController *ledger READ ledger CONSTANT)
    Q_PROPERTY(TariffsController *tariffs READ tariffs CONSTANT)
    Q_PROPERTY(CleanerController *cleaner READ cleaner CONSTANT)
    Q_PROPERTY(AssistantConfigController *assistantConfig READ assistantConfig CONSTANT)
    Q_PROPERTY(AssistantChatController *assistantChat READ assistantChat CONSTANT)
    Q_PROPERTY(LlmClientSource *assistantClients READ assistantClients CONSTANT)
    Q_PROPERTY(EditMode *editMode READ editMode CONSTANT)
    Q_PROPERTY(ResellerSpace *reseller READ reseller CONSTANT)
    Q_PROPERTY(ResellerLinkHandler *resellerLinks READ resellerLinks CONSTANT)
    Q_PROPERTY(Router *router READ router CONSTANT)
    Q_PROPERTY(AppStrings *strings READ strings NOTIFY stringsChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QStringList arguments READ arguments CONSTANT)

public:
    // The settings and workspace services have no default and are null unless the caller fills
    // them in, while the URL opener and the push platform start as desktop implementations. A
    // bundle built as Services{} therefore still needs those first two before it can describe a
    // working application.
    struct Services {
        std::shared_ptr<SettingsService> settings;
        std::shared_ptr<WorkspaceService> workspace;
        // The default browser, and the platform's push messaging (none on the desktop).
        std::shared_ptr<UrlOpener> urlOpener = std::make_shared<DesktopUrlOpener>();
        std::shared_ptr<PushPlatform> push = std::make_shared<DesktopPushPlatform>();
        // Without one, API keys live only in memory.
        std::shared_ptr<SecretStore> secrets = nullptr;
        // Without one, the protocol clients of the configured provider.
        LlmClientFactory llmClients = nullptr;
    };

    // The parent decides the lifetime: the entry point passes the view, so the container is
    // deleted together with it.
    explicit AppContainer(Services services, QObject *parent = nullptr);
    ~AppContainer() override;

    // Services over the real per-user folders.
    static Services defaultServices();

    // The engine's singleton is the container the entry point made.
    static void setInstance(AppContainer *container);
    // QML_SINGLETON makes the engine look for a static factory with exactly this signature. The
    // class has no default constructor to fall back on, so this is the one way for the engine to
    // get the object.
    static AppContainer *create(QQmlEngine *, QJSEngine *);

    // The getters from here on lend raw pointers and give no ownership away. QML does not watch
    // CONSTANT properties for changes, so a pointer replaced after construction would go unnoticed
    // by existing bindings.
    SettingsController *settings() const { return _settings; }
    WorkspaceController *workspace() const { return _workspace; }
    LibraryState *library() const { return _library; }
    LibraryController *libraryController() const { return _libraryController; }
    TasksState *tasks() const { return _tasks; }
    LedgerController *ledger() const { return _ledger; }
    TariffsController *tariffs() const { return _tariffs; }
    CleanerController *cleaner() const { return _cleaner; }
    AssistantConfigController *assistantConfig() const { return _assistantConfig; }
    AssistantChatController *assistantChat() const { return _assistantChat; }
    LlmClientSource *assistantClients() const { return _assistantClients; }
    EditMode *editMode() const { return _editMode; }
    ResellerSpace *reseller() const { return _reseller; }
    ResellerLinkHandler *resellerLinks() const { return _resellerLinks; }
    Router *router() const { return _router; }
    // Unlike its neighbours this property has a notify signal. Whatever makes it return another
    // object must also emit stringsChanged(), or bindings keep showing texts from the previous
    // one.
    AppStrings *strings() const;
    QString title() const { return QStringLiteral("Tolvane"); }
    QStringList arguments() const { return _arguments; }
    // Emits nothing, because the property is declared constant. It has to be called before QML
    // reads the arguments, as the entry point does straight after construction.
    void setArguments(QStringList arguments) { _arguments = std::move(arguments); }

    // First use of the stores, when the root is built.
    Q_INVOKABLE void start();
    // The local path of a file URL; empty for anything else.
    Q_INVOKABLE static QString localFilePath(const QUrl &url) { return url.isLocalFile() ? url.toLocalFile() : QString(); }
    Q_INVOKABLE static QUrl fileUrl(const QString &path) { return QUrl::fromLocalFile(path); }
    // Hands a web address to the default browser.
    Q_INVOKABLE bool openExternalUrl(const QUrl &url) const { return _urlOpener->open(url); }

signals:
    void stringsChanged();

private:
    void _applyToolkitLocale();

    // Members are initialised in the order they are declared here, whatever order an initialiser
    // list uses. An object that needs another one during construction must therefore stay below
    // it.
    SettingsController *_settings;
    WorkspaceController *_workspace;
    LibraryState *_library;
    LibraryController *_libraryController;
    TasksState *_tasks;
    LedgerController *_ledger;
    TariffsController *_tariffs;
    CleanerController *_cleaner;
    // The adapters are held by value, so they are destroyed before the QObject base class deletes
    // the container's children. A child must not use an adapter from its own destructor.
    LibraryAccessAdapter _libraryAccess;
    TaskAccessAdapter _taskAccess;
    LedgerAccessAdapter _ledgerAccess;
    FeeAccessAdapter _feeAccess;
    MetadataCleaningAdapter _cleaningAccess;
    AssistantConfigController *_assistantConfig;
    LlmClientSource *_assistantClients;
    AssistantChatController *_assistantChat;
    // openExternalUrl() calls through this pointer without a test, so it must not be null.
    std::shared_ptr<UrlOpener> _urlOpener;
    EditMode *_editMode;
    Router *_router;
    ResellerSpace *_reseller;
    // Owned directly, unlike the raw pointers around it, and so also gone before the base class
    // deletes the children.
    std::unique_ptr<ResellerPush> _resellerPush;
    ResellerLinkHandler *_resellerLinks;
    // The empty braces set the three entries to null; without them the pointers would start with
    // indeterminate values.
    std::array<AppStrings *, 3> _strings{};
    QStringList _arguments;
    QString _language;
    // The engine that took the container, for the singletons it makes (the share service).
    QPointer<QQmlEngine> _engine;
};
