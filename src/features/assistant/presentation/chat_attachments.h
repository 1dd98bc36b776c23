#pragma once

#include <QAbstractListModel>
#include <QQmlEngine>
#include <QStringList>
#include <QUrl>

// The files waiting to go with the next message: absolute paths, each once.
class ChatAttachments : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QStringList paths READ paths NOTIFY countChanged)

public:
    enum Role { PathRole = Qt::UserRole + 1, NameRole, DrawableRole, KindRole };

    explicit ChatAttachments(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(_paths.size()); }
    QStringList paths() const { return _paths; }

    // Empty paths and paths already pending are ignored.
    Q_INVOKABLE void add(const QStringList &paths);
    Q_INVOKABLE void addUrls(const QList<QUrl> &urls);
    Q_INVOKABLE void remove(const QString &path);
    Q_INVOKABLE void removeAll(const QStringList &paths);

    // {name, drawable, kind} of any path, kind as kindOf() gives it.
    static QVariantMap describe(const QString &path);
    // "folder", "image", "video", "note", "table" or "other", from the name alone.
    static QString kindOf(const QString &path, bool isDir = false);

signals:
    void countChanged();

private:
    QStringList _paths;
};
