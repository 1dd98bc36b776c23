#pragma once

#include "features/cleaner/domain/clean_report.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <qqmlintegration.h>

#include <memory>
#include <optional>

class AppStrings;
class CleanerController;
class MetadataCleanerService;

// The clean dialog opened from the library: cleans `paths` one after the other and, for each,
// lets the user keep a cleaned copy beside the original, replace the original, or skip it.
// Every cleaned copy it receives is deleted once stored, skipped, or when the flow is closed;
// a clean that ends after the close is thrown away with its copy.
class CleanFlowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CleanerController *controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(AppStrings *strings READ strings WRITE setStrings NOTIFY stringsChanged)
    // The library folder whose listing is refreshed after storing.
    Q_PROPERTY(QString folder READ folder WRITE setFolder NOTIFY folderChanged)
    Q_PROPERTY(QStringList paths READ paths WRITE setPaths NOTIFY pathsChanged)

    Q_PROPERTY(int index READ index NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY pathsChanged)
    Q_PROPERTY(int copied READ copied NOTIFY changed)
    Q_PROPERTY(int replaced READ replaced NOTIFY changed)
    Q_PROPERTY(bool cleaning READ cleaning NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY changed)
    // The current file's report as the report card reads it; empty while there is none.
    Q_PROPERTY(QVariantMap report READ report NOTIFY changed)
    Q_PROPERTY(bool disposed READ disposed NOTIFY changed)

    Q_PROPERTY(QString currentPath READ currentPath NOTIFY changed)
    Q_PROPERTY(QString currentName READ currentName NOTIFY changed)
    // Whether the image decoders can draw the current file.
    Q_PROPERTY(bool previewable READ previewable NOTIFY changed)
    Q_PROPERTY(bool hasCleanedCopy READ hasCleanedCopy NOTIFY changed)
    Q_PROPERTY(bool canStore READ canStore NOTIFY changed)
    Q_PROPERTY(bool canSkip READ canSkip NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    // "Skip" while more files follow or a cleaned copy would be dropped, else "Cancel".
    Q_PROPERTY(QString skipLabel READ skipLabel NOTIFY textsChanged)

public:
    explicit CleanFlowModel(QObject *parent = nullptr);
    ~CleanFlowModel() override;

    CleanerController *controller() const { return _controller; }
    void setController(CleanerController *controller);
    AppStrings *strings() const { return _strings; }
    void setStrings(AppStrings *strings);
    QString folder() const { return _folder; }
    void setFolder(const QString &folder);
    QStringList paths() const { return _paths; }
    void setPaths(const QStringList &paths);

    int index() const { return _index; }
    int count() const { return int(_paths.size()); }
    int copied() const { return _copied; }
    int replaced() const { return _replaced; }
    bool cleaning() const { return _cleaning; }
    bool saving() const { return _saving; }
    bool expanded() const { return _expanded; }
    void setExpanded(bool expanded);
    QVariantMap report() const;
    bool disposed() const { return _disposed; }

    QString currentPath() const;
    QString currentName() const;
    bool previewable() const;
    bool hasCleanedCopy() const { return _report && _report->outputPath.has_value(); }
    bool canStore() const { return hasCleanedCopy() && !_saving && !_cleaning && !_disposed; }
    bool canSkip() const { return !_saving && !_cleaning && !_disposed; }
    bool skipIsCancel() const { return _index + 1 >= count() && !hasCleanedCopy(); }
    QString title() const;
    QString skipLabel() const;

    // Cleans the first file; once only.
    Q_INVOKABLE void start();
    Q_INVOKABLE void keepCopy() { _store(false); }
    Q_INVOKABLE void replaceOriginal() { _store(true); }
    // Drops the current cleaned copy and goes on; also what "Cancel" does on the last file.
    Q_INVOKABLE void skip();
    Q_INVOKABLE void toggleExpanded() { setExpanded(!_expanded); }
    // Ends the flow from any path (also Escape): the current cleaned copy is deleted and what
    // arrives later is discarded. Returns the outcome, as `finished` gives it.
    Q_INVOKABLE QVariant close();
    // {copied, replaced} when something was saved, else undefined.
    QVariant outcome() const;

signals:
    void controllerChanged();
    void stringsChanged();
    void folderChanged();
    void pathsChanged();
    void changed();
    void textsChanged();
    // A failure to show, already in the interface language.
    void message(const QString &text);
    // The last file is done: the dialog closes with `outcome`.
    void finished(const QVariant &outcome);

private:
    void _cleanCurrent();
    void _cleaned(blanqo::CleanReport report);
    void _store(bool replace);
    void _stored(bool ok, bool replace);
    void _next();
    void _discardCurrentCopy();
    void _changed();
    // Plain values in: the model may be gone when they resume.
    static QCoro::Task<void> _runClean(QPointer<CleanFlowModel> self,
                                       std::shared_ptr<MetadataCleanerService> service, QString path);
    static QCoro::Task<void> _runStore(QPointer<CleanFlowModel> self, QPointer<CleanerController> controller,
                                       QString original, QString cleaned, bool replace, QString folder);

    QPointer<CleanerController> _controller;
    QPointer<AppStrings> _strings;
    QString _folder;
    QStringList _paths;
    int _index = 0;
    int _copied = 0;
    int _replaced = 0;
    bool _started = false;
    bool _cleaning = false;
    bool _saving = false;
    bool _expanded = false;
    bool _disposed = false;
    std::optional<blanqo::CleanReport> _report;
};
