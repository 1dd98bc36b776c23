#pragma once

#include <QAbstractListModel>
#include <QCoroTask>
#include <QSet>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>
#include <vector>

// "1023 B", "2 KB" (whole kilobytes), "1.5 MB", "1.0 GB"; multiples of 1024; empty when unknown.
QString formatFileSize(std::optional<qint64> bytes);

struct BrowserShortcut {
    QString key;   // "home", "desktop", "documents", "downloads" or a drive such as "C:"
    QString path;
};

// The browser's shortcuts, each only when its folder exists: the profile folder, its Desktop,
// Documents and Downloads, then every drive root (Windows) or the file-system root (elsewhere).
std::vector<BrowserShortcut> browserShortcuts(const QString &profileDir,
                                              const std::function<bool(const QString &)> &isDir);

// The one spelling of a folder the browser shows and compares: "/" separators (backslashes read as
// separators on Windows), no "." or "..", no trailing separator but on a root, an upper-case drive letter.
QString cleanBrowserPath(const QString &path);

// The user's profile folder: USERPROFILE where it is set (Windows), else the home folder.
QString userProfileDir();

struct BrowserRow {
    QString name;
    QString path;
    bool isDir = false;
    std::optional<qint64> size;
};

// Lower-case name extensions the media chooser offers: images, and images with videos and PDFs.
const QStringList &browserImageExtensions();
const QStringList &browserMediaExtensions();

// Direct children of `folder`, links not followed, hidden names left out, folders first then
// files, each by lower-cased name; files only when asked, and then only those whose extension
// is in `fileExtensions` when it is not empty. Nothing when the folder is unreadable.
std::optional<std::vector<BrowserRow>> listBrowserFolder(const QString &folder, bool includeFiles,
                                                         const QStringList &fileExtensions = {});

// State of the in-app file browser: current folder, its rows, history, selection. Modes:
// "directory" (folders only), "files" (everything), "imageFiles" and "mediaFiles" (folders and
// the files of those kinds).
class FileBrowserModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(QString currentFolder READ currentFolder NOTIFY folderChanged)
    Q_PROPERTY(bool hasParent READ hasParent NOTIFY folderChanged)
    Q_PROPERTY(bool loading READ isLoading NOTIFY stateChanged)
    Q_PROPERTY(bool failed READ hasFailed NOTIFY stateChanged)
    Q_PROPERTY(bool multipleSelection READ multipleSelection WRITE setMultipleSelection NOTIFY selectionChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    Q_PROPERTY(QStringList selectedPaths READ selectedPaths NOTIFY selectionChanged)
    Q_PROPERTY(QVariantList shortcuts READ shortcuts CONSTANT)
    Q_PROPERTY(int historyDepth READ historyDepth NOTIFY folderChanged)

public:
    enum Role { NameRole = Qt::UserRole + 1, PathRole, IsDirRole, SizeLabelRole, KindRole, ThumbnailRole, SelectedRole };

    explicit FileBrowserModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString mode() const { return _mode; }
    void setMode(const QString &mode);
    QString currentFolder() const { return _folder; }
    bool hasParent() const;
    bool isLoading() const { return _loading; }
    bool hasFailed() const { return _failed; }
    bool multipleSelection() const { return _multiple; }
    void setMultipleSelection(bool on);
    int selectedCount() const { return int(_selected.size()); }
    QStringList selectedPaths() const;
    QVariantList shortcuts() const;
    int historyDepth() const { return int(_history.size()); }

    // The first folder: `initial` when it exists, else the profile folder, else the root.
    Q_INVOKABLE void start(const QString &initial = QString());
    Q_INVOKABLE void openFolder(const QString &folder);
    Q_INVOKABLE void goUp();
    // Back to the previous folder; false when the history is empty (the page should close).
    Q_INVOKABLE bool goBack();
    Q_INVOKABLE void toggle(const QString &path);
    Q_INVOKABLE void reload();
    // Creates a folder named `name` (trimmed) in the current folder. Returns "" on success,
    // "exists" when it is already there, "blank" for a blank name, "error" on failure.
    Q_INVOKABLE QString createFolder(const QString &name);

signals:
    void modeChanged();
    void folderChanged();
    void stateChanged();
    void selectionChanged();

private:
    void _show(const QString &folder, bool pushHistory);
    QCoro::Task<void> _load(QString folder, quint64 generation);

    QString _mode = QStringLiteral("directory");
    bool _files = false;
    QStringList _extensions;
    bool _multiple = false;
    bool _loading = false;
    bool _failed = false;
    QString _folder;
    QStringList _history;
    std::vector<BrowserRow> _rows;
    QSet<QString> _selected;
    quint64 _generation = 0;
    std::vector<BrowserShortcut> _shortcuts;
};
